// SPDX-License-Identifier: MIT
#pragma once

#include "common/Clock.h"
#include "common/UserProgress.h"

#include <cstdint>
#include <vector>

namespace HarunamiCommon {

// What the statistics pictures show of a learner; now is the ReviewScheduler's Now(), days are local days.
namespace ReviewStatistics {
inline constexpr int HistoryDays = 30;
inline constexpr int ForecastDays = 14;

// Reviews answered on each of the last days, today last (for the last 30 days).
std::vector<std::uint32_t> ReviewsPerDay(const UserProgress& progress, TimePoint now, int days = HistoryDays);
// Learned characters falling due on each of the coming days in the categories below the count, today first;
// today's count holds everything overdue as well (for the next 14 days).
std::vector<std::uint32_t> DueForecast(const UserProgress& progress, std::uint16_t categoryCount,
                                       TimePoint now, int days = ForecastDays);

// One category's bar.
struct CategoryCounts
{
    std::uint16_t learned = 0;
    std::uint16_t untested = 0;
    // The category's characters that are neither learned nor untested.
    std::uint16_t toLearn = 0;
    friend bool operator==(const CategoryCounts&, const CategoryCounts&) = default;
};
// The counts of a category that has characterCount characters (Category::GetCharacterCount).
CategoryCounts CountCategory(const CategoryProgress& category, std::uint16_t characterCount);
} // namespace ReviewStatistics

} // namespace HarunamiCommon
