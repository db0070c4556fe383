// SPDX-License-Identifier: MIT
#include "tools/KanaTable.h"

#include <array>

namespace HarunamiBuilder {

namespace {
// Katakana sit 0x60 above their hiragana in Unicode.
constexpr char32_t KatakanaOffset = 0x60;

// The katakana table is derived from this one entry by entry, so a change of order or content here
// changes both scripts.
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

// Hepburn writes ぢ and づ as じ and ず are written.
constexpr std::array<Kana, 25> VoicedHiragana = {{
    {U'が', "ga"}, {U'ぎ', "gi"}, {U'ぐ', "gu"}, {U'げ', "ge"}, {U'ご', "go"}, {U'ざ', "za"}, {U'じ', "ji"},
    {U'ず', "zu"}, {U'ぜ', "ze"}, {U'ぞ', "zo"}, {U'だ', "da"}, {U'ぢ', "ji"}, {U'づ', "zu"}, {U'で', "de"},
    {U'ど', "do"}, {U'ば', "ba"}, {U'び', "bi"}, {U'ぶ', "bu"}, {U'べ', "be"}, {U'ぼ', "bo"}, {U'ぱ', "pa"},
    {U'ぴ', "pi"}, {U'ぷ', "pu"}, {U'ぺ', "pe"}, {U'ぽ', "po"},
}};

// The order is relied on below: the katakana table picks these entries by index and puts ヵ and ヶ
// between index 4 (ぉ) and index 5 (っ).
constexpr std::array<Kana, 10> SmallHiragana = {{
    {U'ぁ', "a", true},
    {U'ぃ', "i", true},
    {U'ぅ', "u", true},
    {U'ぇ', "e", true},
    {U'ぉ', "o", true},
    {U'っ', "tsu", true},
    {U'ゃ', "ya", true},
    {U'ゅ', "yu", true},
    {U'ょ', "yo", true},
    {U'ゎ', "wa", true},
}};

// Shifts the code points and keeps the romanisation and the small flag. For example, あ (U+3042)
// plus 0x60 gives ア (U+30A2). The romaji views point at string literals, so the copies stay valid.
template <std::size_t N> constexpr std::array<Kana, N> InKatakana(const std::array<Kana, N>& hiragana)
{
    std::array<Kana, N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        table[i] = {hiragana[i].codePoint + KatakanaOffset, hiragana[i].romaji, hiragana[i].small};
    }
    return table;
}

// Puts the second table after the first, so entry i of the second is found at N + i. The sizes are
// part of the types, which lets the tables be built at compile time.
template <std::size_t N, std::size_t M>
constexpr std::array<Kana, N + M> Joined(const std::array<Kana, N>& first, const std::array<Kana, M>& second)
{
    std::array<Kana, N + M> table{};
    for (std::size_t i = 0; i < N; ++i) {
        table[i] = first[i];
    }
    for (std::size_t i = 0; i < M; ++i) {
        table[N + i] = second[i];
    }
    return table;
}

constexpr std::array<Kana, 46> Katakana = InKatakana(Hiragana);
// Checks both ends of the shifted table at compile time, so a wrong offset or a short hiragana
// table stops the build.
static_assert(Katakana[0].codePoint == U'ア' && Katakana[45].codePoint == U'ン');

// 35 entries: the voiced ones at 0 to 24 and the small ones at 25 to 34.
constexpr auto VoicedAndSmallHiraganaTable = Joined(VoicedHiragana, SmallHiragana);

// Kept apart because the hiragana tables hold no counterpart from which it could be shifted.
constexpr std::array<Kana, 1> Vu = {{{U'ヴ', "vu"}}};
constexpr auto SmallKatakana = InKatakana(SmallHiragana);
// Small ka and ke, as in ヵ月 and ヶ所, come after small o in gojūon order.
constexpr std::array<Kana, 12> SmallKatakanaTable = {{
    SmallKatakana[0],
    SmallKatakana[1],
    SmallKatakana[2],
    SmallKatakana[3],
    SmallKatakana[4],
    {U'ヵ', "ka", true},
    {U'ヶ', "ke", true},
    SmallKatakana[5],
    SmallKatakana[6],
    SmallKatakana[7],
    SmallKatakana[8],
    SmallKatakana[9],
}};
// 38 entries: 25 voiced, ヴ at 25, then the 12 small ones from 26. ヵ stands sixth among those, at
// 26 + 5 = 31, and ヮ comes last at 37.
constexpr auto VoicedAndSmallKatakanaTable =
    Joined(Joined(InKatakana(VoicedHiragana), Vu), SmallKatakanaTable);
// These positions are the seams between the joined parts, so a part of the wrong length or in the
// wrong place fails the build.
static_assert(VoicedAndSmallKatakanaTable[0].codePoint == U'ガ' &&
              VoicedAndSmallKatakanaTable[24].codePoint == U'ポ' &&
              VoicedAndSmallKatakanaTable[25].codePoint == U'ヴ' &&
              VoicedAndSmallKatakanaTable[31].codePoint == U'ヵ' &&
              VoicedAndSmallKatakanaTable[37].codePoint == U'ヮ');
} // namespace

// The span refers to a table with static storage, so callers may keep it for as long as the
// program runs. The same holds for the three functions below.
std::span<const Kana> BasicHiragana()
{
    return Hiragana;
}

std::span<const Kana> BasicKatakana()
{
    return Katakana;
}

std::span<const Kana> VoicedAndSmallHiragana()
{
    return VoicedAndSmallHiraganaTable;
}

std::span<const Kana> VoicedAndSmallKatakana()
{
    return VoicedAndSmallKatakanaTable;
}

} // namespace HarunamiBuilder
