// SPDX-License-Identifier: MIT
#pragma once

#include "common/Clock.h"
#include "common/UserProgress.h"

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace HarunamiCommon {

// The reviews in config.xml. Each "Progress" element holds, after its "Learned" and "Untested" lists, one
// "Review" element per scheduled character of that category:
//   <Review id="12" due="2026-12-19T08:00:00Z" last="2026-12-12T08:00:00Z" s="7.3153" d="2.1112"
//           reps="2" lapses="0"/>
// Kept beside the lists whose characters they schedule, a review needs no category id of its own, and a
// version that reads only the lists reads the file as before. Each "User" holds one "ReviewLog" with a
// "Day" per local day on which reviews were answered: <Day date="2026-12-12" reviews="20" lapses="3"/>.
// Both are the store's own content, written from memory by every save; elements and attributes that a
// newer version adds inside a Review stay.
namespace ReviewXml {
inline constexpr const char* ReviewElement = "Review";
inline constexpr const char* LogElement = "ReviewLog";
inline constexpr const char* DayElement = "Day";

// "2026-12-19T08:00:00Z": UTC, to the second.
std::string FormatTime(TimePoint moment);
// That form only, with a valid date and time; anything else is none.
std::optional<TimePoint> ParseTime(std::string_view text);

// Reads the "Review" children of a "Progress" element into the category's schedule, whose lists must be
// read already. An entry is skipped, with nothing else lost, when its id, due time, stability or
// difficulty is missing or does not parse, when the stability or difficulty is not a finite number, when
// its character is neither learned nor untested in the category, or when an earlier entry has the id.
// Values out of range are clamped: stability and difficulty to the model's bounds, due and last review
// times to within the longest interval of now. A missing last review is taken as one interval before due.
// Tells whether the element holds just the category's schedule as read: every entry read and taken with
// every field once and within its bounds, so that WriteReviews may leave the entries of unchanged reviews
// as they are.
bool ReadReviews(pugi::xml_node progress, CategoryProgress& category, TimePoint now);
// Makes the "Review" children of a "Progress" element hold the category's schedule: one per scheduled
// character that is learned or untested in the category. An entry that holds its review already is left
// as it is, one whose values changed is updated where it stands, a missing one is appended, and entries of
// characters without a review and second entries for an id are removed. False when memory ran out.
// written is what the element holds, as the last call wrote it or an exact read found it, else none: an
// entry whose review has not changed since is taken to hold it without a look at its attributes, and when
// none changed the element is not looked at further. Afterwards it is what this call wrote; none when
// memory ran out.
bool WriteReviews(pugi::xml_node progress, const CategoryProgress& category,
                  std::optional<ReviewSchedule>& written);

// Reads the first "ReviewLog" child of a "User" element; days that do not parse are skipped.
void ReadLog(pugi::xml_node user, ReviewLog& log);
// Appends the "ReviewLog" of a user who has answered reviews; false when memory ran out.
bool WriteLog(pugi::xml_node user, const ReviewLog& log);
} // namespace ReviewXml

} // namespace HarunamiCommon
