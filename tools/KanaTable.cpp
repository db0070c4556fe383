// SPDX-License-Identifier: MIT
#include "tools/KanaTable.h"

#include <array>

namespace HarunamiBuilder {

namespace {
// Katakana sit 0x60 above their hiragana in Unicode.
constexpr char32_t KatakanaOffset = 0x60;

constexpr std::array<Kana, 46> Hiragana = {{
    {U'あ', "a"},  {U'い', "i"},  {U'う', "u"},  {U'え', "e"},  {U'お', "o"},   {U'か', "ka"},
    {U'き', "ki"}, {U'く', "ku"}, {U'け', "ke"}, {U'こ', "ko"}, {U'さ', "sa"},  {U'し', "shi"},
    {U'す', "su"}, {U'せ', "se"}, {U'そ', "so"}, {U'た', "ta"}, {U'ち', "chi"}, {U'つ', "tsu"},
    {U'て', "te"}, {U'と', "to"}, {U'な', "na"}, {U'に', "ni"}, {U'ぬ', "nu"},  {U'ね', "ne"},
    {U'の', "no"}, {U'は', "ha"}, {U'ひ', "hi"}, {U'ふ', "fu"}, {U'へ', "he"},  {U'ほ', "ho"},
    {U'ま', "ma"}, {U'み', "mi"}, {U'む', "mu"}, {U'め', "me"}, {U'も', "mo"},  {U'や', "ya"},
    {U'ゆ', "yu"}, {U'よ', "yo"}, {U'ら', "ra"}, {U'り', "ri"}, {U'る', "ru"},  {U'れ', "re"},
    {U'ろ', "ro"}, {U'わ', "wa"}, {U'を', "wo"}, {U'ん', "n"},
}};

constexpr std::array<Kana, 46> MakeKatakana()
{
    std::array<Kana, 46> table{};
    for (std::size_t i = 0; i < Hiragana.size(); ++i) {
        table[i] = {Hiragana[i].codePoint + KatakanaOffset, Hiragana[i].romaji};
    }
    return table;
}

constexpr std::array<Kana, 46> Katakana = MakeKatakana();
static_assert(Katakana[0].codePoint == U'ア' && Katakana[45].codePoint == U'ン');
} // namespace

std::span<const Kana> BasicHiragana()
{
    return Hiragana;
}

std::span<const Kana> BasicKatakana()
{
    return Katakana;
}

} // namespace HarunamiBuilder
