// SPDX-License-Identifier: MIT
#include "tools/CodePointName.h"

#include "common/TextEncoding.h"

#include <cstdio>

namespace HarunamiBuilder {

// Formats a code point as U+ with at least four uppercase hex digits, a space, then the character
// in UTF-8.
std::string DescribeCodePoint(char32_t codePoint)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X ", static_cast<unsigned>(codePoint));
    return buffer + HarunamiCommon::EncodeUtf8(codePoint);
}

} // namespace HarunamiBuilder
