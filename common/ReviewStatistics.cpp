// SPDX-License-Identifier: MIT
#include "common/ReviewStatistics.h"

#include "common/ReviewScheduler.h"

#include <algorithm>

namespace HarunamiCommon::ReviewStatistics {

// Works out the numbers for the statistics from a learner's progress, without changing it. Past
// answers come from the review log, coming ones from the due times of learned characters, and the
// category counts from the sizes of its lists. The caller passes in the time, which is turned into
// a local day.
std::vector<std::uint32_t> ReviewsPerDay(const UserProgress& progress, TimePoint now, int days)
{
    return progress.GetReviewLog().ReviewsPerDay(LocalDay(now), days);
}

std::vector<std::uint32_t> DueForecast(const UserProgress& progress, std::uint16_t categoryCount,
                                       TimePoint now, int days)
{
    std::vector<std::uint32_t> forecast(static_cast<std::size_t>(std::max(days, 0)), 0);
    if (forecast.empty()) {
        return forecast;
    }
    // Where each coming day begins, so that a due time finds its day without a time zone look-up.
    const std::chrono::sys_days today = LocalDay(now);
    std::vector<TimePoint> starts;
    for (int offset = 1; offset <= days; ++offset) {
        // For 14 days this holds the starts of tomorrow up to the day after the forecast's last,
        // so the final entry marks its end.
        starts.push_back(LocalDayStart(today + std::chrono::days{offset}));
    }
    for (std::uint16_t categoryId = 0; categoryId < categoryCount; ++categoryId) {
        const CategoryProgress* category = progress.FindCategory(categoryId);
        if (category == nullptr) {
            continue;
        }
        ForEachLearnedReview(*category, [&](const CharacterReview& review) {
            // Counts the starts at or before the due time: overdue or later today gives 0,
            // tomorrow's first moment 1. A result of 14 in a 14-day forecast lies beyond it.
            const auto day = std::upper_bound(starts.begin(), starts.end(), review.due) - starts.begin();
            if (day < days) {
                ++forecast[static_cast<std::size_t>(day)];
            }
        });
    }
    return forecast;
}

CategoryCounts CountCategory(const CategoryProgress& category, std::uint16_t characterCount)
{
    const std::uint16_t learned = category.GetLearnedCount();
    const std::uint16_t untested = category.GetUntestedCount();
    // Signed, so that lists longer than characterCount give a negative rest, shown as 0; 80
    // characters with 30 learned and 10 untested leave 40.
    const int rest = static_cast<int>(characterCount) - learned - untested;
    return {learned, untested, static_cast<std::uint16_t>(std::max(rest, 0))};
}

} // namespace HarunamiCommon::ReviewStatistics
