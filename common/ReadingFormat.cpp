// SPDX-License-Identifier: MIT
#include "common/ReadingFormat.h"

namespace HarunamiCommon {

namespace {
// Splits a stored text at "、", and each reading at its dashes and its first dot, into typed parts
// in display order. FormatReading walks the text and hands each non-empty piece to AppendReading,
// which appends to the same vector. ReadingAsPlainText joins those parts, so both forms follow one
// set of rules.
constexpr std::string_view StoredSeparator = "、";
constexpr std::string_view JoinMark = "～";

// One reading: a leading or trailing '-', a '.' before the okurigana (later dots are dropped).
void AppendReading(std::string_view reading, std::vector<ReadingPart>& parts)
{
    const bool joinsBefore = reading.starts_with('-');
    if (joinsBefore) {
        reading.remove_prefix(1);
    }
    const bool joinsAfter = reading.ends_with('-');
    if (joinsAfter) {
        reading.remove_suffix(1);
    }
    // Both dashes are off by now, so only the kana and dots remain: "-おお.いに" gives Mark, Reading
    // "おお", Okurigana "いに".
    if (joinsBefore) {
        parts.push_back({ReadingPartKind::Mark, std::string(JoinMark)});
    }
    const std::size_t dot = reading.find('.');
    // Without a dot, find gives npos and substr takes the whole reading.
    if (const std::string_view main = reading.substr(0, dot); !main.empty()) {
        parts.push_back({ReadingPartKind::Reading, std::string(main)});
    }
    if (dot != std::string_view::npos) {
        std::string okurigana;
        for (const char c : reading.substr(dot + 1)) {
            if (c != '.') {
                okurigana += c;
            }
        }
        if (!okurigana.empty()) {
            parts.push_back({ReadingPartKind::Okurigana, std::move(okurigana)});
        }
    }
    if (joinsAfter) {
        parts.push_back({ReadingPartKind::Mark, std::string(JoinMark)});
    }
}
} // namespace

std::vector<ReadingPart> FormatReading(std::string_view stored)
{
    std::vector<ReadingPart> parts;
    for (;;) {
        const std::size_t separator = stored.find(StoredSeparator);
        const std::string_view reading = stored.substr(0, separator);
        if (!reading.empty()) {
            // Tested against the parts already written, so empty pieces at the start, as in "、ひと",
            // put no separator in front.
            if (!parts.empty()) {
                parts.push_back({ReadingPartKind::Separator, std::string(StoredSeparator)});
            }
            AppendReading(reading, parts);
        }
        if (separator == std::string_view::npos) {
            return parts;
        }
        // After a trailing separator the view is empty; the next pass finds no separator and
        // returns.
        stored.remove_prefix(separator + StoredSeparator.size());
    }
}

std::string ReadingAsPlainText(std::string_view stored)
{
    std::string text;
    for (const ReadingPart& part : FormatReading(stored)) {
        if (part.kind == ReadingPartKind::Okurigana) {
            text += "(" + part.text + ")";
        } else {
            text += part.text;
        }
    }
    return text;
}

} // namespace HarunamiCommon
