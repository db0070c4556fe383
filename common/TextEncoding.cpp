// SPDX-License-Identifier: MIT
#include "common/TextEncoding.h"

#include <cwctype>

namespace HarunamiCommon {

namespace {
// Reads and writes UTF-8 one character at a time. DecodeUtf8At carries the rules: it takes a byte
// position, advances it past what it consumed and returns either a character or a value from
// StrayByte upwards. The comparison, Latin-1 and single-character checks step through text with
// it, so they treat malformed bytes alike. Utf8Prefix instead looks only at byte kinds and decodes
// nothing.
bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0u) == 0x80u;
}

// Number of continuation bytes after a lead byte; none for a byte that leads no well-formed sequence
// (C0 and C1 lead only overlong forms, F5 and above only values past U+10FFFF).
std::size_t ContinuationCount(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 3;
    }
    return 0;
}

char32_t FoldCase(char32_t point)
{
    // Values from StrayByte upwards bypass towlower, so a malformed byte keeps its exact value and
    // cannot fold into a letter.
    return point < StrayByte ? static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(point))) : point;
}
} // namespace

char32_t DecodeUtf8At(std::string_view text, std::size_t& position)
{
    // The position moves past the lead byte at once, so every early return below consumes exactly
    // one byte and a caller's loop advances even on malformed text.
    const auto lead = static_cast<unsigned char>(text[position++]);
    if (lead < 0x80) {
        return lead;
    }
    const std::size_t count = ContinuationCount(lead);
    if (count == 0 || text.size() - position < count) {
        return StrayByte + lead;
    }
    // The shift leaves just the lead's payload: 5, 4 or 3 bits for 1, 2 or 3 continuation bytes.
    // For E3 81 82 this gives 3, then 0xC1, then 0x3042.
    char32_t point = lead & (0x3Fu >> count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto next = static_cast<unsigned char>(text[position + i]);
        if (!IsContinuation(next)) {
            return StrayByte + lead;
        }
        point = (point << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
    if (point < Smallest[count] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return StrayByte + lead;
    }
    position += count;
    return point;
}

std::optional<char32_t> DecodeSingleCodePoint(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    std::size_t position = 0;
    const char32_t point = DecodeUtf8At(text, position);
    // A leftover byte means a second character or trailing rubbish, so both conditions are needed.
    if (point >= StrayByte || position != text.size()) {
        return std::nullopt;
    }
    return point;
}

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
    // The text is longer than limit here, so text[limit] exists. With two 3-byte characters and
    // limit 4, byte 4 is a continuation and the cut moves back to 3.
    std::size_t end = limit;
    // Step back over continuation bytes so the cut falls before a lead byte.
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end]))) {
        --end;
    }
    return text.substr(0, end);
}

bool Utf8EqualIgnoringCase(std::string_view first, std::string_view second)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < first.size() && j < second.size()) {
        // Each text has its own position because letters that fold together may take different
        // numbers of bytes.
        if (FoldCase(DecodeUtf8At(first, i)) != FoldCase(DecodeUtf8At(second, j))) {
            return false;
        }
    }
    return i == first.size() && j == second.size();
}

bool FitsLatin1(std::string_view text)
{
    for (std::size_t position = 0; position < text.size();) {
        // Stray bytes decode far above 0xFF, so malformed text fails too; empty text passes.
        if (DecodeUtf8At(text, position) > 0xFF) {
            return false;
        }
    }
    return true;
}

bool HasByteOrderMark(std::string_view bytes)
{
    using namespace std::string_view_literals;
    // UTF-16 little-endian's mark also starts little-endian UTF-32's.
    return bytes.starts_with("\xEF\xBB\xBF"sv) || bytes.starts_with("\xFE\xFF"sv) ||
           bytes.starts_with("\xFF\xFE"sv) || bytes.starts_with("\0\0\xFE\xFF"sv);
}

} // namespace HarunamiCommon
