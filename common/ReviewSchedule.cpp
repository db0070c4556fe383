// SPDX-License-Identifier: MIT
#include "common/ReviewSchedule.h"

#include <algorithm>

namespace HarunamiCommon {

namespace {
// Keeps the reviews in a vector sorted by character id, with one binary search behind lookup,
// insertion and removal. LowerBound is a template so that it serves the const and the mutable
// vector alike. For an absent id it gives the next larger one or the end, so callers compare the
// id before using the result. Pointers from Find point into the vector, and an Add or Remove can
// invalidate them.
template <typename Reviews> auto LowerBound(Reviews& reviews, std::uint16_t characterId)
{
    return std::lower_bound(
        reviews.begin(), reviews.end(), characterId,
        [](const CharacterReview& review, std::uint16_t id) { return review.characterId < id; });
}
} // namespace

const CharacterReview* ReviewSchedule::Find(std::uint16_t characterId) const
{
    const auto found = LowerBound(m_reviews, characterId);
    return found != m_reviews.end() && found->characterId == characterId ? &*found : nullptr;
}

CharacterReview* ReviewSchedule::Find(std::uint16_t characterId)
{
    const auto found = LowerBound(m_reviews, characterId);
    return found != m_reviews.end() && found->characterId == characterId ? &*found : nullptr;
}

bool ReviewSchedule::Add(CharacterReview review)
{
    // A file lists the reviews in id order, so appending is the usual case.
    if (m_reviews.empty() || m_reviews.back().characterId < review.characterId) {
        m_reviews.push_back(std::move(review));
        return true;
    }
    const auto place = LowerBound(m_reviews, review.characterId);
    // No end check is needed: the last id is at least the new one here. With 3 and 7 present, 5
    // finds 7 and goes in before it.
    if (place->characterId == review.characterId) {
        return false;
    }
    m_reviews.insert(place, std::move(review));
    return true;
}

void ReviewSchedule::Remove(std::uint16_t characterId)
{
    const auto found = LowerBound(m_reviews, characterId);
    if (found != m_reviews.end() && found->characterId == characterId) {
        m_reviews.erase(found);
    }
}

} // namespace HarunamiCommon
