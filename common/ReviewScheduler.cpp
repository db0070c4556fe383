// SPDX-License-Identifier: MIT
#include "common/ReviewScheduler.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace HarunamiCommon {

namespace {
// Creates the first review of learned characters, picks out the reviews that are due and applies
// the answers to them. The reviews live in each category's progress; the scheduler itself holds
// only the clock. MarkLearned and ScheduleUnreviewed add reviews, the due queries read those of
// characters still on the learned list, and Review moves a review on by a grade such as GradeOf
// gives. Fsrs supplies the memory state and the interval.
constexpr std::chrono::days OneDay{1};

CharacterReview FirstReview(std::uint16_t characterId, TimePoint now, std::chrono::days wait)
{
    CharacterReview review;
    review.characterId = characterId;
    // Passing the test is the first answer, and a right one.
    review.memory = Fsrs::InitialState(ReviewGrade::Good);
    // The wait shifts only the due time; Review counts the elapsed days from this moment.
    review.lastReview = now;
    review.due = now + wait;
    return review;
}

// Appends to the list it is given, so that several categories can share one. A review due exactly
// now counts as due.
void CollectDue(const CategoryProgress& category, TimePoint now, std::vector<DueReview>& due)
{
    ForEachLearnedReview(category, [&](const CharacterReview& review) {
        if (review.due <= now) {
            due.push_back({category.GetCategoryId(), review.characterId, review.due});
        }
    });
}

std::vector<DueReview> MostOverdue(std::vector<DueReview> due, std::size_t limit)
{
    const auto earlier = [](const DueReview& a, const DueReview& b) {
        // Category and character id break ties, since partial_sort does not keep the order of
        // equal elements.
        return std::tie(a.due, a.categoryId, a.characterId) < std::tie(b.due, b.categoryId, b.characterId);
    };
    // The sort's middle must not lie past the end. With 50 due and a limit of 20, only the first
    // 20 are put in order and the rest are cut off.
    const std::size_t kept = std::min(limit, due.size());
    std::partial_sort(due.begin(), due.begin() + static_cast<std::ptrdiff_t>(kept), due.end(), earlier);
    due.resize(kept);
    return due;
}
} // namespace

ReviewGrade GradeOf(const ReviewAnswer& answer)
{
    // Looking at the character outweighs a right answer, so this comes before the mistakes are
    // considered.
    if (!answer.right || answer.lookedAtCharacter) {
        return ReviewGrade::Again;
    }
    return answer.mistakes ? ReviewGrade::Hard : ReviewGrade::Good;
}

ReviewScheduler::ReviewScheduler(Clock clock) : m_clock(std::move(clock)) {}

TimePoint ReviewScheduler::Now() const
{
    return m_clock();
}

void ReviewScheduler::MarkLearned(CategoryProgress& category, std::uint16_t characterId) const
{
    category.MarkLearned(characterId);
    // Asked after the call, so only a character that really is on the learned list gets a review.
    // One that already has a review keeps its memory state and due time.
    if (category.IsLearned(characterId) && category.GetReviews().Find(characterId) == nullptr) {
        category.GetReviews().Add(FirstReview(characterId, Now(), OneDay));
    }
}

void ReviewScheduler::ScheduleUnreviewed(UserProgress& progress, std::uint16_t categoryCount) const
{
    // One time for the whole pass, so the due times differ by whole days.
    const TimePoint now = Now();
    int spread = 0;
    for (std::uint16_t categoryId = 0; categoryId < categoryCount; ++categoryId) {
        CategoryProgress* category = progress.FindCategory(categoryId);
        if (category == nullptr) {
            continue;
        }
        // Every save passes here: one look at each learned character, without a search.
        CharacterIdSet reviewed;
        for (const CharacterReview& review : category->GetReviews()) {
            reviewed.Insert(review.characterId);
        }
        for (std::uint16_t position = 0; position < category->GetLearnedCount(); ++position) {
            const std::uint16_t id = category->GetLearned(position);
            if (!reviewed.Contains(id)) {
                // An id listed twice would otherwise use up a second day of the spread, although
                // Add refuses the duplicate.
                reviewed.Insert(id);
                category->GetReviews().Add(FirstReview(id, now, OneDay * (1 + spread)));
                // Ten characters get waits of 1 to 7 days, then 1 to 3. The counter runs on from
                // one category to the next, so small categories do not all start on the same day.
                spread = (spread + 1) % SpreadDays;
            }
        }
    }
}

bool ReviewScheduler::IsDue(const CategoryProgress& category, std::uint16_t characterId) const
{
    const CharacterReview* review = category.GetReviews().Find(characterId);
    // A review alone is not enough: it can belong to a character that is not on the learned list.
    return review != nullptr && review->due <= Now() && category.IsLearned(characterId);
}

std::size_t ReviewScheduler::DueCount(const CategoryProgress& category) const
{
    const TimePoint now = Now();
    std::size_t count = 0;
    ForEachLearnedReview(category,
                         [&](const CharacterReview& review) { count += review.due <= now ? 1 : 0; });
    return count;
}

std::size_t ReviewScheduler::DueCount(const UserProgress& progress, std::uint16_t categoryCount) const
{
    std::size_t count = 0;
    for (std::uint16_t categoryId = 0; categoryId < categoryCount; ++categoryId) {
        if (const CategoryProgress* category = progress.FindCategory(categoryId)) {
            count += DueCount(*category);
        }
    }
    return count;
}

std::vector<DueReview> ReviewScheduler::DueReviews(const CategoryProgress& category, std::size_t limit) const
{
    std::vector<DueReview> due;
    CollectDue(category, Now(), due);
    return MostOverdue(std::move(due), limit);
}

std::vector<DueReview> ReviewScheduler::DueReviews(const UserProgress& progress, std::uint16_t categoryCount,
                                                   std::size_t limit) const
{
    const TimePoint now = Now();
    std::vector<DueReview> due;
    for (std::uint16_t categoryId = 0; categoryId < categoryCount; ++categoryId) {
        if (const CategoryProgress* category = progress.FindCategory(categoryId)) {
            CollectDue(*category, now, due);
        }
    }
    // The limit applies to the merged list, so one category with long overdue reviews can fill the
    // whole session.
    return MostOverdue(std::move(due), limit);
}

std::optional<ReviewOutcome> ReviewScheduler::Review(UserProgress& progress, std::uint16_t categoryId,
                                                     std::uint16_t characterId, ReviewGrade grade) const
{
    CategoryProgress* category = progress.FindCategory(categoryId);
    if (category == nullptr || !category->IsLearned(characterId)) {
        return std::nullopt;
    }
    CharacterReview* review = category->GetReviews().Find(characterId);
    if (review == nullptr) {
        return std::nullopt;
    }
    const TimePoint now = Now();
    // 36 hours count as 1 day. A clock set back by an hour floors to -1, which becomes 0.
    const auto elapsed = std::max(std::chrono::floor<std::chrono::days>(now - review->lastReview).count(),
                                  std::chrono::days::rep{0});
    // Both model calls need the memory state from before this answer, so the interval is worked
    // out before the state is replaced.
    const int interval = Fsrs::NextIntervalDays(review->memory, static_cast<double>(elapsed), grade);
    review->memory = Fsrs::NextState(review->memory, static_cast<double>(elapsed), grade);
    review->lastReview = now;
    review->due = now + OneDay * interval;
    if (review->reviews < std::numeric_limits<std::uint32_t>::max()) {
        ++review->reviews;
    }
    // The count stops at its maximum; wrapping to 0 would put it below LapsesToRelearn again.
    if (grade == ReviewGrade::Again && review->lapses < std::numeric_limits<std::uint16_t>::max()) {
        ++review->lapses;
    }
    progress.GetReviewLog().Record(LocalDay(now), grade == ReviewGrade::Again);

    // Copied while the review is still there, because RemoveLearned below may leave the pointer
    // dangling.
    ReviewOutcome outcome{grade, interval, review->due, review->lapses, false};
    // Lapses add up over the review's life and need not be consecutive. The comparison also
    // catches a count that is already above the limit.
    if (grade == ReviewGrade::Again && review->lapses >= LapsesToRelearn) {
        category->RemoveLearned(characterId);
        outcome.intervalDays = 0;
        outcome.due = now;
        outcome.returnedToLearn = true;
    }
    return outcome;
}

} // namespace HarunamiCommon
