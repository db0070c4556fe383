// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace HarunamiBuilder {

// "U+65E5 日": how the builder's messages name a character.
std::string DescribeCodePoint(char32_t codePoint);

} // namespace HarunamiBuilder
