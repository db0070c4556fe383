// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace HarunamiBuilder {

// The one code point a UTF-8 text holds; none for an empty, longer or malformed text.
std::optional<char32_t> DecodeSingleCodePoint(std::string_view text);

// The UTF-8 bytes of a code point; the code point must be a Unicode scalar value.
std::string EncodeUtf8(char32_t codePoint);

// The longest prefix of a UTF-8 text that fits in limit bytes without splitting a character.
std::string_view Utf8Prefix(std::string_view text, std::size_t limit);

// "U+65E5 日": how messages name a character.
std::string DescribeCodePoint(char32_t codePoint);

} // namespace HarunamiBuilder
