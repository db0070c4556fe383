// SPDX-License-Identifier: MIT
#pragma once

#include "common/ReviewSchedule.h"

#include <cstdint>
#include <vector>

namespace HarunamiCommon {

// A user's progress in one category: the characters learned and those waiting for a test, by character id.
// Neither list rejects duplicates, and an id may stand in both; the callers keep the two apart.
class CategoryProgress
{
public:
    // Category id of a value that belongs to no category yet.
    static constexpr std::uint16_t NoCategory = 0xFFFF;

    CategoryProgress() = default;

    // The category this progress belongs to.
    std::uint16_t GetCategoryId() const { return m_categoryId; }
    // Assigns the category this progress belongs to.
    void SetCategoryId(std::uint16_t id) { m_categoryId = id; }

    // Number of learned entries (at most 65535 are counted).
    std::uint16_t GetLearnedCount() const;
    // Number of untested entries (at most 65535 are counted).
    std::uint16_t GetUntestedCount() const;
    // Learned id at a position; throws std::out_of_range at or past the count.
    std::uint16_t GetLearned(std::uint16_t position) const;
    // Untested id at a position; throws std::out_of_range at or past the count.
    std::uint16_t GetUntested(std::uint16_t position) const;
    // Whether the id is in the learned list.
    bool IsLearned(std::uint16_t id) const;
    // Whether the id is in the untested list.
    bool IsUntested(std::uint16_t id) const;

    // Appends the id to the learned list without any check.
    void AddLearned(std::uint16_t id);
    // Appends the id to the untested list without any check.
    void AddUntested(std::uint16_t id);
    // Erases the first occurrence of the id from the learned list, if any; a character then in neither list
    // loses its review (Forget).
    void RemoveLearned(std::uint16_t id);
    // Erases the first occurrence of the id from the untested list, if any; a character then in neither list
    // loses its review (a failed retest).
    void RemoveUntested(std::uint16_t id);
    // A passed test: moves the id's first untested occurrence to the end of the learned list.
    void MarkLearned(std::uint16_t id);
    // Asks for the character again: moves the id's first learned occurrence to the front of the untested
    // list. Its review stays.
    void Retest(std::uint16_t id);

    // When the learned characters are to be reviewed; ReviewScheduler keeps it.
    const ReviewSchedule& GetReviews() const { return m_reviews; }
    ReviewSchedule& GetReviews() { return m_reviews; }

    // Takes in a second entry for the same category: its ids that this one lacks are appended to each list,
    // a character learned in either entry no longer waits for a test, and its reviews of characters that
    // have none here are taken.
    void MergeFrom(const CategoryProgress& other);

private:
    std::uint16_t m_categoryId = NoCategory;
    std::vector<std::uint16_t> m_learned;
    std::vector<std::uint16_t> m_untested;
    ReviewSchedule m_reviews;

    void DropReviewUnlessHeld(std::uint16_t id);
};

} // namespace HarunamiCommon
