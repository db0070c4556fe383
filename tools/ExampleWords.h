// SPDX-License-Identifier: MIT
#pragma once

#include "common/CharacterDetails.h"
#include "tools/EdictReader.h"
#include "tools/KanjidicReader.h"

#include <map>
#include <set>
#include <vector>

namespace HarunamiBuilder {

// For each of the characters, up to MaxExampleWords common words written in kanji and kana only that
// contain it (not the character alone), commonest and shortest first. EDICT ranks no words, so a word
// counts as the commoner the more other common words contain it (学生 stands in 大学生, 中学生, …); then
// as common as the rarest of its other kanji by KANJIDIC2's frequency rank (kana count as the most
// common); then fewer characters come first, then EDICT's order.
std::map<char32_t, std::vector<HarunamiCommon::ExampleWord>>
ChooseExampleWords(const std::vector<EdictWord>& words, const std::map<char32_t, KanjidicEntry>& dictionary,
                   const std::set<char32_t>& characters);

} // namespace HarunamiBuilder
