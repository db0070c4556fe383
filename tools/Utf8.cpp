// SPDX-License-Identifier: MIT
#include "tools/Utf8.h"

#include <cstdint>
#include <cstdio>

namespace HarunamiBuilder {

namespace {
bool IsContinuation(unsigned char byte)
{
    // Continuation bytes have 10 as their top two bits: 0xA5 & 0xC0 is 0x80.
    return (byte & 0xC0u) == 0x80u;
}

// Length of the sequence a lead byte opens, 0 for a byte that cannot lead one.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80u) {
        return 1;
    }
    if ((lead & 0xE0u) == 0xC0u) {
        return 2;
    }
    if ((lead & 0xF0u) == 0xE0u) {
        return 3;
    }
    if ((lead & 0xF8u) == 0xF0u) {
        return 4;
    }
    // Reached by continuation bytes (0x80 to 0xBF) and by 0xF8 to 0xFF.
    return 0;
}
} // namespace

std::optional<char32_t> DecodeSingleCodePoint(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = SequenceLength(lead);
    // The exact size match refuses both a cut sequence and a second character, and keeps the
    // loop's index within the text.
    if (length == 0 || text.size() != length) {
        return std::nullopt;
    }
    static constexpr unsigned char LeadMask[] = {0, 0x7Fu, 0x1Fu, 0x0Fu, 0x07u};
    // The mask, indexed by length, drops the lead byte's length bits. For E6 97 A5 the value goes
    // 0x6, 0x197, 0x65E5.
    char32_t value = lead & LeadMask[length];
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte)) {
            return std::nullopt;
        }
        value = (value << 6) | (byte & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is refused.
    if (value < Smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return value;
}

// The range is not checked here. U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are
// 0x29.
std::string EncodeUtf8(char32_t codePoint)
{
    std::string out;
    const auto byte = [&out](char32_t value) {
        out.push_back(static_cast<char>(static_cast<unsigned char>(value)));
    };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    } else {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
    return out;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) {
        return text;
    }
    // text[end] is the first byte left out, and it exists because the text is longer than limit.
    // For "a日" with limit 3, end steps from 3 to 1 and leaves "a"; for "日" with limit 2 the result
    // is empty.
    std::size_t end = limit;
    // Step back over continuation bytes so the cut falls before a lead byte.
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end]))) {
        --end;
    }
    return text.substr(0, end);
}

std::string DescribeCodePoint(char32_t codePoint)
{
    // Enough for "U+", up to eight hex digits, the space and the terminator, 12 bytes in all.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X ", static_cast<unsigned>(codePoint));
    return buffer + EncodeUtf8(codePoint);
}

} // namespace HarunamiBuilder
