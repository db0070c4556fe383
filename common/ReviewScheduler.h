// SPDX-License-Identifier: MIT
#pragma once

#include "common/Clock.h"
#include "common/Fsrs.h"
#include "common/UserProgress.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace HarunamiCommon {

// How the review of one character went, over all of its pages.
struct ReviewAnswer
{
    // Every page was answered right in the end.
    bool right = false;
    // Some answer on the way was wrong (a stroke rejected, a wrong reading picked).
    bool mistakes = false;
    // The learner had the character shown (a hint, a look-up) before answering.
    bool lookedAtCharacter = false;
};

// The grade an answer earns: right at the first try is Good, right after mistakes Hard, wrong or with the
// character looked at Again.
ReviewGrade GradeOf(const ReviewAnswer& answer);

// A learned character whose review is due.
struct DueReview
{
    std::uint16_t categoryId = 0;
    std::uint16_t characterId = 0;
    TimePoint due{};
    friend bool operator==(const DueReview&, const DueReview&) = default;
};

// What a review changed.
struct ReviewOutcome
{
    ReviewGrade grade = ReviewGrade::Good;
    // Days until the next review, and when it is; 0 and now when the character went back to be learned.
    int intervalDays = 0;
    TimePoint due{};
    std::uint16_t lapses = 0;
    // The answer was the character's LapsesToRelearn-th Again: it left the learned list and its review is
    // gone; the session's summary tells the learner.
    bool returnedToLearn = false;
};

// Spaced repetition of the learned characters of one learner: each has a review (ReviewSchedule, kept in
// its category's progress and saved with it), due one day after its test was passed and then as the
// scheduler's model says. A review session asks the DueReviews, most overdue first, applies each answer
// with Review, and the progress is saved as usual. Every "now" comes from the clock given here.
class ReviewScheduler
{
public:
    // Reviews a session asks at most unless the learner's setting says otherwise.
    static constexpr std::size_t DefaultSessionSize = 20;
    // Lapses after which a character goes back to the characters to be learned.
    static constexpr std::uint16_t LapsesToRelearn = 4;
    // Learned characters found without a review are first due over this many days.
    static constexpr int SpreadDays = 7;

    explicit ReviewScheduler(Clock clock = SystemClock());

    // The clock's time.
    TimePoint Now() const;

    // A passed test (in place of CategoryProgress::MarkLearned): the character moves to the learned list
    // and, unless it kept a review through a retest, is first due one day from now.
    void MarkLearned(CategoryProgress& category, std::uint16_t characterId) const;
    // Gives every learned character without a review in the categories below the count one, due over the
    // next SpreadDays days in turn, from the day after today; a file from before reviews existed loads
    // with none, and the store calls this when it saves.
    void ScheduleUnreviewed(UserProgress& progress, std::uint16_t categoryCount) const;

    // Whether the learned character's review is due now (the mark in the grid; for a whole grid at once,
    // DueReviews of the category without a limit).
    bool IsDue(const CategoryProgress& category, std::uint16_t characterId) const;
    // Learned characters due now, in the category or in all categories below the count.
    std::size_t DueCount(const CategoryProgress& category) const;
    std::size_t DueCount(const UserProgress& progress, std::uint16_t categoryCount) const;
    // What a session asks: at most limit due characters, most overdue first (then by category and
    // character id), of one category or of all categories below the count.
    std::vector<DueReview> DueReviews(const CategoryProgress& category, std::size_t limit) const;
    std::vector<DueReview> DueReviews(const UserProgress& progress, std::uint16_t categoryCount,
                                      std::size_t limit) const;

    // Applies the grade of a learned character's review now: its next review, its lapses, the user's
    // review log; after the LapsesToRelearn-th lapse the character goes back to be learned. The model counts
    // whole days since the last review, and a clock that went back counts as none. Nothing when the
    // character is not learned or has no review.
    std::optional<ReviewOutcome> Review(UserProgress& progress, std::uint16_t categoryId,
                                        std::uint16_t characterId, ReviewGrade grade) const;

private:
    Clock m_clock;
};

// Calls visit with each review of a learned character of the category, in character id order.
template <typename Visit> void ForEachLearnedReview(const CategoryProgress& category, Visit visit)
{
    if (category.GetReviews().Count() == 0) {
        return;
    }
    CharacterIdSet learned;
    for (std::uint16_t position = 0; position < category.GetLearnedCount(); ++position) {
        learned.Insert(category.GetLearned(position));
    }
    for (const CharacterReview& review : category.GetReviews()) {
        if (learned.Contains(review.characterId)) {
            visit(review);
        }
    }
}

} // namespace HarunamiCommon
