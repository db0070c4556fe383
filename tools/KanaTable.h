// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

namespace HarunamiBuilder {

// One basic kana with its Hepburn romanisation.
struct Kana
{
    char32_t codePoint;
    std::string_view romaji;
};

// The 46 basic hiragana in gojūon order (a, i, u, e, o, ka, …, wa, wo, n).
std::span<const Kana> BasicHiragana();

// The 46 basic katakana in the same order and with the same romanisation.
std::span<const Kana> BasicKatakana();

} // namespace HarunamiBuilder
