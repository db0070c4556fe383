// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace HarunamiCommon {

// A category record: a name and its characters in teaching order.
class Category
{
public:
    Category() = default;

    std::uint16_t GetId() const { return m_id; }
    void SetId(std::uint16_t id) { m_id = id; }
    const std::optional<std::string>& GetName() const { return m_name; }
    // Text up to its first zero byte; an empty text leaves the name at none.
    void SetName(std::string_view text);

    std::uint16_t GetCharacterCount() const;
    // Throws std::out_of_range for an index at or past the count.
    std::uint16_t GetCharacterId(std::uint16_t index) const;
    void AddCharacterId(std::uint16_t id);

private:
    std::uint16_t m_id = 0;
    std::optional<std::string> m_name;
    std::vector<std::uint16_t> m_characterIds;
};

} // namespace HarunamiCommon
