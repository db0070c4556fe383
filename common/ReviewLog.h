// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace HarunamiCommon {

// The answers a learner gave in reviews on one local day.
struct ReviewDay
{
    std::chrono::sys_days day{};
    std::uint32_t reviews = 0;
    // Of those, the ones answered Again.
    std::uint32_t lapses = 0;
    friend bool operator==(const ReviewDay&, const ReviewDay&) = default;
};

// How many reviews a learner answered per day, for the last KeptDays days that have any: enough for the
// statistics and small enough to save with every progress.
class ReviewLog
{
public:
    static constexpr int KeptDays = 30;

    // Counts one answer on the day.
    void Record(std::chrono::sys_days day, bool lapse);
    // Takes a day as the file holds it; a day already present keeps its first counts.
    void Add(const ReviewDay& day);
    // The days with answers, oldest first; none older than KeptDays - 1 days before the newest.
    const std::vector<ReviewDay>& Days() const { return m_days; }
    // Answers on each of the count days that end with the last one, oldest first.
    std::vector<std::uint32_t> ReviewsPerDay(std::chrono::sys_days last, int count) const;

private:
    std::vector<ReviewDay>::iterator Place(std::chrono::sys_days day);
    void DropOldDays();

    std::vector<ReviewDay> m_days;
};

} // namespace HarunamiCommon
