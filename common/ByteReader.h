// SPDX-License-Identifier: MIT
#pragma once

#include "common/Exceptions.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace HarunamiCommon::Detail {

// Little-endian fields read from one record block. Reading past the block throws
// DatabaseLoadException with the record kind's message, so damaged counts never reach other memory.
class ByteReader
{
public:
    ByteReader(std::span<const std::uint8_t> bytes, const char* failureMessage)
        : m_bytes(bytes), m_failureMessage(failureMessage)
    {}

    std::uint8_t U8() { return Take(1)[0]; }

    std::uint16_t U16()
    {
        const auto b = Take(2);
        return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    }

    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }

    std::uint32_t U32()
    {
        const auto b = Take(4);
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }

    float F32() { return std::bit_cast<float>(U32()); }

    // A length byte and that many bytes of text.
    std::string_view PString()
    {
        const std::uint8_t length = U8();
        const auto text = Take(length);
        return {reinterpret_cast<const char*>(text.data()), text.size()};
    }

    void Skip(std::size_t count) { Take(count); }

    // The next count bytes, all there, for fields read from them at once.
    std::span<const std::uint8_t> Block(std::size_t count) { return Take(count); }

    std::size_t Remaining() const { return m_bytes.size() - m_position; }

    [[noreturn]] void Fail() const { throw DatabaseLoadException(m_failureMessage); }

private:
    std::span<const std::uint8_t> Take(std::size_t count)
    {
        if (count > Remaining()) {
            Fail();
        }
        const auto taken = m_bytes.subspan(m_position, count);
        m_position += count;
        return taken;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    const char* m_failureMessage;
};

} // namespace HarunamiCommon::Detail
