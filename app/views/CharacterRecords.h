// SPDX-License-Identifier: MIT
#pragma once

#include "common/Character.h"
#include "common/Geometry.h"
#include "common/IDatabase.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Harunami {

// How the views read a character for display, and how they show its texts: the lesson, the test pages, the
// information dialog and the category view all go through here. Failures are DatabaseLoadException with the
// reader's messages; a record the database hands out as none is a damaged file like any other.

// The character record with this id; throws "Unable to load character" when the database gives none.
std::unique_ptr<HarunamiCommon::Character> LoadCharacterRecord(HarunamiCommon::IDatabase& database,
                                                               std::uint16_t id);

// The element record with this id; throws "Unable to load element" when the database gives none.
std::unique_ptr<HarunamiCommon::Element> LoadElementRecord(HarunamiCommon::IDatabase& database,
                                                           std::uint16_t id);

// The element with this id with at least the variant a view draws, traces and judges; throws "Unable to load
// element" when it has none.
std::unique_ptr<HarunamiCommon::Element> LoadDrawnElement(HarunamiCommon::IDatabase& database,
                                                          std::uint16_t id);

// The variant a character is drawn, hinted and matched with: variant 1 (the first); null without one.
const HarunamiCommon::ElementVariant* DrawnVariant(const HarunamiCommon::Element* element);

// What an absent reading or meaning shows: "N/A".
QString NotAvailableText();

// A database text as the learner sees it: its bytes in the local 8-bit encoding (UTF-8 in our database).
QString DisplayText(const std::string& text);

// A reading or meaning as a label shows it: the text, or "N/A" when it is absent or empty.
QString FactText(const std::optional<std::string>& text);

// A stored reading text as learners read it: okurigana in brackets, join marks as "～" ("ひと.つ" shows
// "ひと(つ)"); "N/A" when it is absent or empty. For display only: readings are compared as stored.
QString ReadingFactText(const std::optional<std::string>& stored);

} // namespace Harunami
