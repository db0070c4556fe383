// SPDX-License-Identifier: MIT
#include "common/ReviewScheduler.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace HarunamiCommon;
using namespace std::chrono_literals;

namespace {
// Checks how the review scheduler decides when a learned character is due, which reviews a session
// asks and when a character goes back to be learned. Progress is built in memory with no file, and
// where time matters the scheduler reads it through a lambda over a local ManualClock, so
// assigning clock.now changes its next answer. MarkLearned moves an untested character into the
// learned list and schedules it, DueCount and DueReviews read the schedule, and Review records an
// answer in both the schedule and the log. Expected times are written as offsets from this fixed
// start, which keeps them exact.
const TimePoint Start = std::chrono::sys_days{2026y / 12 / 1} + 9h;

// A clock the test moves by hand.
struct ManualClock
{
    TimePoint now = Start;
    // The returned function holds a pointer to this object, so the clock must outlive the
    // scheduler and stay where it is. The tests declare the clock before the scheduler, which
    // destroys it after.
    Clock AsClock()
    {
        return [this] { return now; };
    }
};

// A review as a file would hold it, due at the given time.
CharacterReview ReviewDue(std::uint16_t id, TimePoint due, std::uint16_t lapses = 0)
{
    CharacterReview review;
    review.characterId = id;
    review.memory = {5.0, 5.0};
    review.due = due;
    // The gap of five days equals the stability of 5.0 set above.
    review.lastReview = due - std::chrono::days{5};
    review.lapses = lapses;
    return review;
}

// Learns the ids in the category and gives each the review due at its time.
void AddLearned(CategoryProgress& category, const std::vector<std::pair<std::uint16_t, TimePoint>>& dues)
{
    for (const auto& [id, due] : dues) {
        category.AddLearned(id);
        // Learning through the category alone creates no review, as ids 3 and 23 in later tests
        // show, so the review is added by hand.
        category.GetReviews().Add(ReviewDue(id, due));
    }
}
} // namespace

TEST(ReviewSchedulerTest, PassedTestIsFirstDueADayLaterAndARetestKeepsTheReview)
{
    ManualClock clock;
    const ReviewScheduler scheduler(clock.AsClock());
    CategoryProgress category;
    category.SetCategoryId(2);
    // The character has to wait for a test first: MarkLearned leaves one that does not, like 41 at
    // the end, without a review.
    category.AddUntested(40);

    scheduler.MarkLearned(category, 40);
    ASSERT_TRUE(category.IsLearned(40));
    const CharacterReview* review = category.GetReviews().Find(40);
    ASSERT_NE(review, nullptr);
    // The first review comes 24 hours after the test, at 2 December 09:00 UTC, and the test itself
    // does not count as a review.
    EXPECT_EQ(review->due, Start + 24h);
    EXPECT_EQ(review->lastReview, Start);
    EXPECT_EQ(review->reviews, 0u);
    EXPECT_EQ(review->lapses, 0);
    EXPECT_FALSE(scheduler.IsDue(category, 40));
    // The limit is inclusive: one second before the due time nothing is due, and at the due time
    // itself the character is.
    clock.now = Start + 24h - 1s;
    EXPECT_EQ(scheduler.DueCount(category), 0u);
    clock.now = Start + 24h;
    EXPECT_TRUE(scheduler.IsDue(category, 40));
    EXPECT_EQ(scheduler.DueCount(category), 1u);

    // Sent back to a test, the character is no review to ask; passing the test keeps the schedule.
    category.Retest(40);
    // A copy is needed here. A pointer into the schedule would later compare the review with
    // itself and hide a change made by MarkLearned.
    const CharacterReview kept = *category.GetReviews().Find(40);
    EXPECT_EQ(scheduler.DueCount(category), 0u);
    EXPECT_FALSE(scheduler.IsDue(category, 40));
    // Three days on, a newly made review would be due at Start plus four days. The kept one is
    // still due at Start plus 24 hours, so the two cannot be confused.
    clock.now = Start + std::chrono::days{3};
    scheduler.MarkLearned(category, 40);
    ASSERT_TRUE(category.IsLearned(40));
    EXPECT_EQ(category.GetReviews().Find(40)->due, kept.due);
    EXPECT_EQ(category.GetReviews().Find(40)->memory, kept.memory);

    // Marking a character that waits for no test changes nothing.
    scheduler.MarkLearned(category, 41);
    EXPECT_EQ(category.GetReviews().Find(41), nullptr);
}

namespace {
// One way for a character to leave the learned list for good. The member is a plain function
// pointer, so the lambdas given to it may not capture anything.
struct DropCase
{
    std::string name;
    void (*leave)(CategoryProgress&, std::uint16_t);
};

// GoogleTest finds this function by argument-dependent lookup and shows the name in its messages
// instead of the bytes of the struct.
void PrintTo(const DropCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReviewDropTest : public testing::TestWithParam<DropCase>
{};
} // namespace

TEST_P(ReviewDropTest, CharacterToBeLearnedAgainLosesItsReviewAndStartsAfreshWhenLearned)
{
    ManualClock clock;
    const ReviewScheduler scheduler(clock.AsClock());
    CategoryProgress category;
    category.SetCategoryId(0);
    // Both characters are a day overdue, so the due count falls from two to one when only the
    // review of 7 goes.
    AddLearned(category, {{7, Start - 24h}, {8, Start - 24h}});

    GetParam().leave(category, 7);
    EXPECT_FALSE(category.IsLearned(7));
    EXPECT_FALSE(category.IsUntested(7));
    EXPECT_EQ(category.GetReviews().Find(7), nullptr);
    EXPECT_NE(category.GetReviews().Find(8), nullptr) << "the others keep theirs";
    EXPECT_EQ(scheduler.DueCount(category), 1u);

    // Ten days later a fresh review is due at Start plus eleven days, far from the dropped one at
    // Start minus one day. An old review that had survived would show here.
    clock.now = Start + std::chrono::days{10};
    category.AddUntested(7);
    scheduler.MarkLearned(category, 7);
    ASSERT_NE(category.GetReviews().Find(7), nullptr);
    EXPECT_EQ(category.GetReviews().Find(7)->due, clock.now + 24h);
    EXPECT_EQ(category.GetReviews().Find(7)->memory, Fsrs::InitialState(ReviewGrade::Good));
}

// Forgetting drops the review at once. A failed retest takes two steps: Retest keeps the review
// while the character waits, and RemoveUntested then drops it. The names become part of the test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Ways, ReviewDropTest,
                         testing::Values(DropCase{"Forget", [](CategoryProgress& c,
                                                               std::uint16_t id) { c.RemoveLearned(id); }},
                                         DropCase{"FailedRetest",
                                                  [](CategoryProgress& c, std::uint16_t id) {
                                                      c.Retest(id);
                                                      c.RemoveUntested(id);
                                                  }}),
                         [](const testing::TestParamInfo<DropCase>& row) { return row.param.name; });

// The learned list can hold an id twice. Removing one copy leaves the other, and the review has to
// stay with it.
TEST(ReviewSchedulerTest, CharacterLearnedTwiceKeepsItsReviewWhenOneCopyIsForgotten)
{
    CategoryProgress category;
    AddLearned(category, {{7, Start}});
    category.AddLearned(7);
    category.RemoveLearned(7);
    EXPECT_NE(category.GetReviews().Find(7), nullptr);
}

TEST(ReviewSchedulerTest, SessionAsksTheMostOverdueFirstUpToTheLimit)
{
    ManualClock clock;
    const ReviewScheduler scheduler(clock.AsClock());
    UserProgress progress;
    AddLearned(progress.GetCategory(1),
               {{10, Start - 2h}, {11, Start - std::chrono::days{9}}, {12, Start + 1h}});
    AddLearned(progress.GetCategory(0), {{20, Start - 2h}, {21, Start}, {22, Start - std::chrono::days{3}}});
    AddLearned(progress.GetCategory(2), {{30, Start - std::chrono::days{4}}});
    // Waiting for a retest: asked by the test, not by the review.
    progress.GetCategory(2).Retest(30);
    // Past the database's categories: never saved, never asked.
    AddLearned(progress.GetCategory(5), {{50, Start - std::chrono::days{30}}});
    // Learned without a review yet (an old file before its first save).
    progress.GetCategory(0).AddLearned(23);

    // The second argument is the number of categories, so 3 covers the ids 0 to 2 and leaves out
    // category 5 although it is held.
    const std::vector<DueReview> all = scheduler.DueReviews(progress, 3, ReviewScheduler::DefaultSessionSize);
    // The order is by due time, oldest first. At Start minus two hours there is a tie, and the
    // lower category wins: 20 of category 0 precedes 10 of category 1 despite the larger id. 21 is
    // due exactly now and counts, while 12 is due in an hour and does not.
    const std::vector<DueReview> expected{{1, 11, Start - std::chrono::days{9}},
                                          {0, 22, Start - std::chrono::days{3}},
                                          {0, 20, Start - 2h},
                                          {1, 10, Start - 2h},
                                          {0, 21, Start}};
    EXPECT_EQ(all, expected);
    EXPECT_EQ(scheduler.DueCount(progress, 3), expected.size());

    const std::vector<DueReview> firstThree = scheduler.DueReviews(progress, 3, 3);
    EXPECT_EQ(firstThree, std::vector<DueReview>(expected.begin(), expected.begin() + 3));
    EXPECT_TRUE(scheduler.DueReviews(progress, 3, 0).empty());

    EXPECT_EQ(scheduler.DueReviews(progress.GetCategory(1), 20),
              (std::vector<DueReview>{{1, 11, Start - std::chrono::days{9}}, {1, 10, Start - 2h}}));
    EXPECT_EQ(scheduler.DueCount(progress.GetCategory(0)), 3u);
    EXPECT_EQ(scheduler.DueCount(progress.GetCategory(2)), 0u);
    // This overload gets a single category and knows no category count, so it finds the review
    // that the call over the whole progress skips.
    EXPECT_EQ(scheduler.DueCount(progress.GetCategory(5)), 1u) << "the category alone is counted as held";
    EXPECT_EQ(scheduler.DueCount(progress, 0), 0u);

    // An hour later 12 of category 1 reaches its due time, which makes six.
    clock.now = Start + 1h;
    EXPECT_EQ(scheduler.DueCount(progress, 3), expected.size() + 1);
}

TEST(ReviewSchedulerTest, LapsedCharacterStaysLearnedUntilItsFourthLapse)
{
    ManualClock clock;
    const ReviewScheduler scheduler(clock.AsClock());
    UserProgress progress;
    CategoryProgress& category = progress.GetCategory(3);
    category.AddUntested(77);
    scheduler.MarkLearned(category, 77);
    clock.now = Start + 24h;
    // One good answer comes before the lapses, so the log later has to show five reviews but four
    // lapses.
    ASSERT_TRUE(scheduler.Review(progress, 3, 77, ReviewGrade::Good));

    for (std::uint16_t lapse = 1; lapse <= 3; ++lapse) {
        SCOPED_TRACE("lapse " + std::to_string(lapse));
        // Review rewrites the entry in place, so the state before the answer must be copied.
        const CharacterReview before = *category.GetReviews().Find(77);
        clock.now = before.due;
        // Dividing by one day gives a whole number of days, which is converted so that the hard
        // interval below is computed from the same elapsed time.
        const auto elapsed = static_cast<double>((before.due - before.lastReview) / std::chrono::days{1});
        const std::optional<ReviewOutcome> outcome = scheduler.Review(progress, 3, 77, ReviewGrade::Again);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->grade, ReviewGrade::Again);
        EXPECT_EQ(outcome->lapses, lapse);
        EXPECT_FALSE(outcome->returnedToLearn);
        EXPECT_TRUE(category.IsLearned(77));
        EXPECT_EQ(outcome->due, clock.now + std::chrono::days{outcome->intervalDays});
        EXPECT_LT(category.GetReviews().Find(77)->memory.stability, before.memory.stability);
        EXPECT_LT(outcome->intervalDays, Fsrs::NextIntervalDays(before.memory, elapsed, ReviewGrade::Hard))
            << "a lapse comes back sooner than a hard answer would";
    }

    clock.now = category.GetReviews().Find(77)->due;
    const std::optional<ReviewOutcome> fourth = scheduler.Review(progress, 3, 77, ReviewGrade::Again);
    ASSERT_TRUE(fourth.has_value());
    EXPECT_TRUE(fourth->returnedToLearn);
    EXPECT_EQ(fourth->lapses, 4);
    // An interval of zero marks that no next review exists.
    EXPECT_EQ(fourth->intervalDays, 0);
    EXPECT_FALSE(category.IsLearned(77));
    EXPECT_FALSE(category.IsUntested(77));
    EXPECT_EQ(category.GetReviews().Find(77), nullptr);
    // The count is 4 here so that category 3 is included. With 3 the result would be zero whatever
    // the category held.
    EXPECT_EQ(scheduler.DueCount(progress, 4), 0u);
    EXPECT_FALSE(scheduler.Review(progress, 3, 77, ReviewGrade::Good).has_value());
    // The answers fall on several days, so the log's entries are summed instead of reading one of
    // them.
    std::uint32_t reviews = 0;
    std::uint32_t lapses = 0;
    for (const ReviewDay& day : progress.GetReviewLog().Days()) {
        reviews += day.reviews;
        lapses += day.lapses;
    }
    EXPECT_EQ(reviews, 5u);
    EXPECT_EQ(lapses, 4u);
}

TEST(ReviewSchedulerTest, ReviewCountsInTheLogAndNothingHappensWithoutAReview)
{
    ManualClock clock;
    const ReviewScheduler scheduler(clock.AsClock());
    UserProgress progress;
    CategoryProgress& category = progress.GetCategory(0);
    AddLearned(category, {{1, Start}, {2, Start}});
    category.AddLearned(3);
    category.AddUntested(4);
    // This review exists although its character is untested, so the refusal below comes from the
    // list the character is in and not from a missing review.
    category.GetReviews().Add(ReviewDue(4, Start));

    EXPECT_FALSE(scheduler.Review(progress, 0, 3, ReviewGrade::Good)) << "learned, no review";
    EXPECT_FALSE(scheduler.Review(progress, 0, 4, ReviewGrade::Good)) << "untested";
    EXPECT_FALSE(scheduler.Review(progress, 0, 9, ReviewGrade::Good)) << "not held";
    EXPECT_FALSE(scheduler.Review(progress, 6, 1, ReviewGrade::Good)) << "no such category";
    EXPECT_TRUE(progress.GetReviewLog().Days().empty());
    // FindCategory reports a missing category as null, where GetCategory hands out a reference and
    // could not show the absence.
    EXPECT_EQ(progress.FindCategory(6), nullptr) << "a review creates no category";

    ASSERT_TRUE(scheduler.Review(progress, 0, 1, ReviewGrade::Good));
    ASSERT_TRUE(scheduler.Review(progress, 0, 2, ReviewGrade::Again));
    clock.now = Start + 24h;
    ASSERT_TRUE(scheduler.Review(progress, 0, 1, ReviewGrade::Hard));
    // The first day has two answers, one of them Again, which makes {2, 1}. The Hard answer a day
    // later counts as a review but not as a lapse. LocalDay on the expected side keeps this
    // independent of the machine's time zone.
    EXPECT_EQ(progress.GetReviewLog().Days(),
              (std::vector<ReviewDay>{{LocalDay(Start), 2, 1}, {LocalDay(Start + 24h), 1, 0}}));
    EXPECT_EQ(category.GetReviews().Find(1)->reviews, 2u);
    EXPECT_EQ(category.GetReviews().Find(2)->lapses, 1);
}
