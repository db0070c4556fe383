// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace HarunamiCommon {

// A character record: its drawing's element id, readings and meaning.
// Texts are 8-bit bytes as stored; an empty text is kept as none.
class Character
{
public:
    Character() = default;

    std::uint16_t GetId() const { return m_id; }
    void SetId(std::uint16_t id) { m_id = id; }
    std::uint16_t GetElementId() const { return m_elementId; }
    void SetElementId(std::uint16_t id) { m_elementId = id; }

    const std::optional<std::string>& GetOnReading() const { return m_onReading; }
    const std::optional<std::string>& GetKunReading() const { return m_kunReading; }
    const std::optional<std::string>& GetMeaning() const { return m_meaning; }
    // Text up to its first zero byte; an empty text leaves the field at none.
    void SetOnReading(std::string_view text);
    void SetKunReading(std::string_view text);
    void SetMeaning(std::string_view text);

private:
    std::uint16_t m_id = 0xFFFF;
    std::uint16_t m_elementId = 0;
    std::optional<std::string> m_meaning;
    std::optional<std::string> m_onReading;
    std::optional<std::string> m_kunReading;
};

} // namespace HarunamiCommon
