// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Readings as learners read them. The database keeps KANJIDIC2's notation: readings joined by "、", a '.'
// before the okurigana (the kana that follow the kanji: "ひと.つ" is ひと written with the kanji, then つ)
// and a '-' where the reading joins another word ("-おお.いに" follows one, "つ.ける-" is followed by one).
// The stored texts stay as they are; these parts are for display only.
namespace HarunamiCommon {

enum class ReadingPartKind
{
    Reading,   // what the kanji itself reads
    Okurigana, // the kana written after the kanji
    Mark,      // "～" where another word joins
    Separator, // "、" between two readings
};

struct ReadingPart
{
    ReadingPartKind kind;
    std::string text;

    bool operator==(const ReadingPart&) const = default;
};

// The display parts of a stored reading text; empty readings between separators are dropped.
std::vector<ReadingPart> FormatReading(std::string_view stored);

// The same as plain text, okurigana in brackets: "ひと.つ、-おお.いに" gives "ひと(つ)、～おお(いに)".
std::string ReadingAsPlainText(std::string_view stored);

} // namespace HarunamiCommon
