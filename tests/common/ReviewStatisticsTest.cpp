// SPDX-License-Identifier: MIT
#include "common/ReviewStatistics.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace HarunamiCommon;
using namespace std::chrono_literals;

namespace {
// Checks the figures for the statistics view: reviews per day over the last 30 days, due reviews
// over the coming 14 days, and how a category splits into learned, untested and the rest. The
// functions that depend on time take the moment as an argument, so one fixed time serves instead
// of a clock. They group by local day, so those tests pin the time zone first and build their
// progress in memory afterwards. The limit of the review log itself is checked here too.
const TimePoint Now = std::chrono::sys_days{2026y / 12 / 8} + 10h;

// Runs the test in a local time zone of its own, given as a TZ setting.
class ScopedTimeZone
{
public:
    // The old value is copied into a string before the change, because setenv may invalidate the
    // pointer that getenv returned. tzset makes the C library take up the new zone. The setting
    // belongs to the whole process, so no other thread should work with local time meanwhile.
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* previous = std::getenv("TZ")) {
            m_previous = previous;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // A variable that was unset is removed again and not set to an empty text, since those are
    // different settings.
    ~ScopedTimeZone()
    {
        if (m_previous) {
            ::setenv("TZ", m_previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // A copy would restore the old zone a second time, possibly while the other object still needs
    // its own.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_previous;
};

CharacterReview DueAt(std::uint16_t id, TimePoint due)
{
    CharacterReview review;
    review.characterId = id;
    review.memory = {3.0, 5.0};
    review.due = due;
    review.lastReview = due - std::chrono::days{3};
    return review;
}
} // namespace

TEST(ReviewStatisticsTest, ReviewsPerDayCoverTheLastThirtyDaysTodayLast)
{
    const ScopedTimeZone zone("UTC0");
    UserProgress progress;
    ReviewLog& log = progress.GetReviewLog();
    const std::chrono::sys_days today = LocalDay(Now);
    // The window is today and the 29 days before it, so this entry lies one day outside and has to
    // disappear.
    log.Add({today - std::chrono::days{30}, 9, 0});
    log.Add({today - std::chrono::days{29}, 4, 1});
    log.Add({today - std::chrono::days{5}, 7, 2});
    // The flag tells whether the answer was a lapse. Both calls add to the same day, which gives
    // two reviews and one lapse.
    log.Record(today, false);
    log.Record(today, true);

    // The index is 29 minus the age in days: 29 days ago is index 0, five days ago is 24 and today
    // is 29. Days without an entry stay zero.
    std::vector<std::uint32_t> expected(30, 0);
    expected[0] = 4;
    expected[24] = 7;
    expected[29] = 2;
    EXPECT_EQ(ReviewStatistics::ReviewsPerDay(progress, Now), expected);
    EXPECT_EQ(log.Days().front().day, today - std::chrono::days{29}) << "older days leave the log";
    EXPECT_EQ(log.Days().back(), (ReviewDay{today, 2, 1}));
}

TEST(ReviewStatisticsTest, ReviewLogHoldsThirtyDaysAtMostWhateverTheClockDoes)
{
    ReviewLog log;
    const std::chrono::sys_days first{2026y / 1 / 1};
    // Days 0 to 44 are recorded and the newest 30 remain, so the oldest one kept is day 15.
    for (int day = 0; day < 45; ++day) {
        log.Record(first + std::chrono::days{day}, day % 2 == 0);
    }
    ASSERT_EQ(log.Days().size(), 30u);
    EXPECT_EQ(log.Days().front().day, first + std::chrono::days{15});
    // Day 0 is already older than the window. Day 400 then moves the window to days 371 to 400,
    // which leaves none of the earlier ones.
    log.Record(first, false);
    log.Record(first + std::chrono::days{400}, false);
    EXPECT_EQ(log.Days().size(), 1u) << "a clock far ahead leaves only its own day";
}

namespace {
struct ForecastCase
{
    std::string name;
    const char* zone;
    // Counts from today on. The test fills them up to 14 days with zeros and sets the last day
    // itself.
    std::vector<std::uint32_t> firstDays;
};

void PrintTo(const ForecastCase& c, std::ostream* out)
{
    *out << c.name;
}

class DueForecastTest : public testing::TestWithParam<ForecastCase>
{};
} // namespace

// Now is 10:00 UTC, 19:00 in Tokyo: the reviews due at 14:59:59 and at 15:00 UTC fall on two local days
// there and on one day in UTC.
TEST_P(DueForecastTest, CountsTheComingLocalDaysWithTheOverdueToday)
{
    const ScopedTimeZone zone(GetParam().zone);
    UserProgress progress;
    CategoryProgress& zero = progress.GetCategory(0);
    // In UTC, 1 to 4 fall on today: overdue, due now, and two due this afternoon. In Tokyo 4 falls
    // on midnight and moves to tomorrow. 5 is on the last of the 14 days, index 13, while 6 and 7
    // lie beyond it.
    const std::vector<CharacterReview> reviews{
        DueAt(1, Now - std::chrono::days{40}), DueAt(2, Now),
        DueAt(3, Now + 4h + 59min + 59s),      DueAt(4, Now + 5h),
        DueAt(5, Now + std::chrono::days{13}), DueAt(6, Now + std::chrono::days{14} + 14h),
        DueAt(7, Now + std::chrono::days{200})};
    for (const CharacterReview& review : reviews) {
        zero.AddLearned(review.characterId);
        zero.GetReviews().Add(review);
    }
    // An untested character with a review due now must not be counted.
    zero.AddUntested(8);
    zero.GetReviews().Add(DueAt(8, Now));
    CategoryProgress& two = progress.GetCategory(2);
    two.AddLearned(20);
    two.GetReviews().Add(DueAt(20, Now + 24h));
    // The forecast is asked for 3 categories, ids 0 to 2, so this one stays out.
    CategoryProgress& beyond = progress.GetCategory(3);
    beyond.AddLearned(30);
    beyond.GetReviews().Add(DueAt(30, Now));

    const std::vector<std::uint32_t> forecast = ReviewStatistics::DueForecast(progress, 3, Now);
    ASSERT_EQ(forecast.size(), 14u);
    std::vector<std::uint32_t> expected = GetParam().firstDays;
    expected.resize(14, 0);
    expected[13] = 1;
    EXPECT_EQ(forecast, expected);
}

// A TZ setting gives the offset to the west as positive, so JST-9 means nine hours ahead of UTC.
// The review of category 2 adds one to tomorrow in both zones.
INSTANTIATE_TEST_SUITE_P(Zones, DueForecastTest,
                         testing::Values(ForecastCase{"Utc", "UTC0", {4, 1}},
                                         ForecastCase{"Tokyo", "JST-9", {3, 2}}),
                         [](const testing::TestParamInfo<ForecastCase>& row) { return row.param.name; });

TEST(ReviewStatisticsTest, CategoryBarCountsLearnedUntestedAndTheRest)
{
    CategoryProgress category;
    for (const std::uint16_t id : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{3}}) {
        category.AddLearned(id);
    }
    category.AddUntested(4);
    category.AddUntested(5);
    // The rest is 10 - 3 - 2 = 5. With a total of 4 the subtraction would go below zero, and an
    // unsigned count would wrap.
    EXPECT_EQ(ReviewStatistics::CountCategory(category, 10), (ReviewStatistics::CategoryCounts{3, 2, 5}));
    EXPECT_EQ(ReviewStatistics::CountCategory(category, 5), (ReviewStatistics::CategoryCounts{3, 2, 0}));
    EXPECT_EQ(ReviewStatistics::CountCategory(category, 4), (ReviewStatistics::CategoryCounts{3, 2, 0}))
        << "lists longer than the category leave nothing to learn, never a wrapped count";
    EXPECT_EQ(ReviewStatistics::CountCategory(CategoryProgress{}, 80),
              (ReviewStatistics::CategoryCounts{0, 0, 80}));
}
