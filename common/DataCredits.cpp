// SPDX-License-Identifier: MIT
#include "common/DataCredits.h"

#include <array>

namespace HarunamiCommon {

namespace {
// Keeps the credits in a table built at compile time and hands out a read-only view of it, with
// the licence texts that two entries share named once.
constexpr std::string_view EdrdgLicence = "EDRDG licence, CC BY-SA 4.0";
constexpr std::string_view EdrdgLicenceLink = "https://www.edrdg.org/edrdg/licence.html";

// Values are matched to DataCredit's fields by position, and all are string views, so two swapped
// ones would still compile. The size must follow the entries: too small fails to compile, too
// large adds empty credits at the end.
constexpr std::array<DataCredit, 4> Credits = {{
    {"Stroke data", "KanjiVG", "https://kanjivg.tagaini.net/", "Ulrich Apel and contributors", "CC BY-SA 3.0",
     "https://creativecommons.org/licenses/by-sa/3.0/"},
    {"Readings, meanings, grades, frequency ranks, radicals and variants", "KANJIDIC2",
     "https://www.edrdg.org/wiki/index.php/KANJIDIC_Project",
     "the Electronic Dictionary Research and Development Group", EdrdgLicence, EdrdgLicenceLink},
    {"Example words", "EDICT", "https://www.edrdg.org/wiki/index.php/JMdict-EDICT_Dictionary_Project",
     "the Electronic Dictionary Research and Development Group", EdrdgLicence, EdrdgLicenceLink},
    {"JLPT N5 to N1 kanji lists",
     "the npm package kanji, after Jonathan Waller's JLPT kanji lists and Peter "
     "van der Woude's JLPT Study",
     "https://www.npmjs.com/package/kanji", "Ezzat Chamudi", "MPL-2.0",
     "https://www.mozilla.org/en-US/MPL/2.0/"},
}};
} // namespace

std::span<const DataCredit> DataCredits()
{
    // The table has static storage, so the span stays valid after the return.
    return Credits;
}

} // namespace HarunamiCommon
