// SPDX-License-Identifier: MIT
#pragma once

#include "common/Clock.h"
#include "common/ProgressXml.h"
#include "common/ReviewSchedule.h"

#include <optional>
#include <unordered_map>

namespace HarunamiCommon {

// The reviews kept with a user's progress in config.xml (ReviewXml): each category's inside its Progress
// element, the review log in the user's element. Read as the store reads the progress; written from memory
// at each save, which first schedules the learned characters that have no review yet.
//
// It remembers what each Progress element holds, as read or as last written, so that a save updates only
// the entries whose reviews changed since. One storage therefore serves one document, whose Progress
// elements only the store's progress reading and writing add, move and remove: a removed element's memory
// comes back only as a new element without reviews, which is written whole.
class ReviewStorage final : public IProgressExtension
{
public:
    // Reviews are read against the time clock gives; the clock must outlive the storage.
    explicit ReviewStorage(const Clock& clock) : m_clock(clock) {}

    void ReadCategory(pugi::xml_node progress, CategoryProgress& category) const override;
    void ReadUser(pugi::xml_node user, UserProgress& progress) const override;
    void WriteUser(pugi::xml_node user, UserProgress& progress, std::uint16_t categoryCount) const override;
    void WriteCategory(pugi::xml_node progress, const CategoryProgress& category) const override;

private:
    const Clock& m_clock;
    // What each Progress element holds, by the element's node; none where it is not known.
    mutable std::unordered_map<pugi::xml_node_struct*, std::optional<ReviewSchedule>> m_written;
};

} // namespace HarunamiCommon
