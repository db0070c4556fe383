// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 as the program reads and writes it: database texts, user names, KANJIDIC2 literals.
//
// The one leniency: a byte that does not start a well-formed sequence (a stray continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF, a sequence cut short) is not an error. It decodes as
// StrayByte + the byte's value and the decoder moves on by that one byte, so malformed text still compares
// byte for byte and never equals a real character.
namespace HarunamiCommon {

// Where decoded stray bytes start: just past the Unicode range.
inline constexpr char32_t StrayByte = 0x110000;

// Decodes the code point at position and moves past it; position must be inside text.
char32_t DecodeUtf8At(std::string_view text, std::size_t& position);

// The one code point a text holds; none for an empty, longer or malformed text.
std::optional<char32_t> DecodeSingleCodePoint(std::string_view text);

// The UTF-8 bytes of a code point; the code point must be a Unicode scalar value.
std::string EncodeUtf8(char32_t codePoint);

// The longest prefix of a UTF-8 text that fits in limit bytes without splitting a character.
std::string_view Utf8Prefix(std::string_view text, std::size_t limit);

// Whether two UTF-8 texts are the same ignoring letter case (letters folded by the C library's current
// locale; stray bytes match only themselves).
bool Utf8EqualIgnoringCase(std::string_view first, std::string_view second);

// Whether a UTF-8 text can be written in Latin-1 without loss: code points up to U+00FF only.
bool FitsLatin1(std::string_view text);

// Whether bytes start with a byte order mark: UTF-8, UTF-16 in either order, UTF-32 in either order.
bool HasByteOrderMark(std::string_view bytes);

} // namespace HarunamiCommon
