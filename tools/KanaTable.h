// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

namespace HarunamiBuilder {

// One kana with its Hepburn romanisation; a small kana is romanised as its full-size form.
struct Kana
{
    char32_t codePoint;
    std::string_view romaji;
    bool small = false;
};

// The 46 basic hiragana in gojūon order (a, i, u, e, o, ka, …, wa, wo, n).
std::span<const Kana> BasicHiragana();

// The 46 basic katakana in the same order and with the same romanisation.
std::span<const Kana> BasicKatakana();

// The 25 voiced and semi-voiced hiragana (ga … po), then the 10 small ones (a, i, u, e, o, tsu, ya, yu,
// yo, wa), each in gojūon order.
std::span<const Kana> VoicedAndSmallHiragana();

// The same 25 in katakana and vu, then the 12 small katakana (the small hiragana's and ka, ke).
std::span<const Kana> VoicedAndSmallKatakana();

} // namespace HarunamiBuilder
