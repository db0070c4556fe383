// SPDX-License-Identifier: MIT
#include "common/ReviewLog.h"

#include <algorithm>

namespace HarunamiCommon {

// Keeps one entry per day, sorted by date, so that Place can find a day by binary search. Record
// and Add use that position to update or insert, and trim the oldest days after an insertion.
// ReviewsPerDay spreads the entries, which skip days without answers, over a row with one number
// per day.
std::vector<ReviewDay>::iterator ReviewLog::Place(std::chrono::sys_days day)
{
    return std::lower_bound(m_days.begin(), m_days.end(), day,
                            [](const ReviewDay& entry, std::chrono::sys_days d) { return entry.day < d; });
}

// Counted from the newest day, so a clock that went back for a while costs at most the days it skipped.
void ReviewLog::DropOldDays()
{
    if (m_days.empty()) {
        return;
    }
    // If the newest day is number 100, day 71 is the oldest kept. Place also works when that day
    // has no entry: it gives the next later one.
    const std::chrono::sys_days oldestKept = m_days.back().day - std::chrono::days{KeptDays - 1};
    m_days.erase(m_days.begin(), Place(oldestKept));
}

void ReviewLog::Record(std::chrono::sys_days day, bool lapse)
{
    auto place = Place(day);
    if (place == m_days.end() || place->day != day) {
        // Inserting invalidates the old iterator, so the returned one is used for the counts
        // below.
        place = m_days.insert(place, ReviewDay{day, 0, 0});
    }
    ++place->reviews;
    place->lapses += lapse ? 1u : 0u;
    DropOldDays();
}

void ReviewLog::Add(const ReviewDay& day)
{
    const auto place = Place(day.day);
    if (place != m_days.end() && place->day == day.day) {
        return;
    }
    m_days.insert(place, day);
    DropOldDays();
}

std::vector<std::uint32_t> ReviewLog::ReviewsPerDay(std::chrono::sys_days last, int count) const
{
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(std::max(count, 0)), 0);
    const std::chrono::sys_days first = last - std::chrono::days{count - 1};
    for (const ReviewDay& entry : m_days) {
        if (entry.day >= first && entry.day <= last) {
            // With last at day 100 and count 7, first is 94 and day 96 lands at index 2; days
            // without an entry stay 0.
            counts[static_cast<std::size_t>((entry.day - first).count())] = entry.reviews;
        }
    }
    return counts;
}

} // namespace HarunamiCommon
