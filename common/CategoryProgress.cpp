// SPDX-License-Identifier: MIT
#include "common/CategoryProgress.h"

#include "common/Geometry.h"

#include <algorithm>
#include <limits>

namespace HarunamiCommon {

namespace {
std::uint16_t CountOf(const std::vector<std::uint16_t>& ids)
{
    // Positions are 16-bit; a damaged file may hold more entries than that, and those past the last
    // addressable position must not make the count wrap round to a small number.
    return static_cast<std::uint16_t>(
        std::min<std::size_t>(ids.size(), std::numeric_limits<std::uint16_t>::max()));
}

bool Contains(const std::vector<std::uint16_t>& ids, std::uint16_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Erases the first occurrence; tells whether there was one.
bool EraseFirst(std::vector<std::uint16_t>& ids, std::uint16_t id)
{
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) {
        return false;
    }
    ids.erase(found);
    return true;
}
} // namespace

std::uint16_t CategoryProgress::GetLearnedCount() const
{
    return CountOf(m_learned);
}

std::uint16_t CategoryProgress::GetUntestedCount() const
{
    return CountOf(m_untested);
}

std::uint16_t CategoryProgress::GetLearned(std::uint16_t position) const
{
    return Detail::CheckedAt(m_learned, position);
}

std::uint16_t CategoryProgress::GetUntested(std::uint16_t position) const
{
    return Detail::CheckedAt(m_untested, position);
}

bool CategoryProgress::IsLearned(std::uint16_t id) const
{
    return Contains(m_learned, id);
}

bool CategoryProgress::IsUntested(std::uint16_t id) const
{
    return Contains(m_untested, id);
}

void CategoryProgress::AddLearned(std::uint16_t id)
{
    m_learned.push_back(id);
}

void CategoryProgress::AddUntested(std::uint16_t id)
{
    m_untested.push_back(id);
}

void CategoryProgress::RemoveLearned(std::uint16_t id)
{
    if (EraseFirst(m_learned, id)) {
        DropReviewUnlessHeld(id);
    }
}

void CategoryProgress::RemoveUntested(std::uint16_t id)
{
    if (EraseFirst(m_untested, id)) {
        DropReviewUnlessHeld(id);
    }
}

void CategoryProgress::MarkLearned(std::uint16_t id)
{
    if (EraseFirst(m_untested, id)) {
        m_learned.push_back(id);
    }
}

void CategoryProgress::MergeFrom(const CategoryProgress& other)
{
    for (const std::uint16_t id : other.m_learned) {
        if (!IsLearned(id)) {
            m_learned.push_back(id);
        }
    }
    for (const std::uint16_t id : other.m_untested) {
        if (!IsUntested(id)) {
            m_untested.push_back(id);
        }
    }
    std::erase_if(m_untested, [this](std::uint16_t id) { return IsLearned(id); });
    for (const CharacterReview& review : other.m_reviews) {
        m_reviews.Add(review);
    }
}

void CategoryProgress::Retest(std::uint16_t id)
{
    if (EraseFirst(m_learned, id)) {
        m_untested.insert(m_untested.begin(), id);
    }
}

// A character to be learned again starts a new schedule when it is learned again.
void CategoryProgress::DropReviewUnlessHeld(std::uint16_t id)
{
    if (m_reviews.Find(id) != nullptr && !IsLearned(id) && !IsUntested(id)) {
        m_reviews.Remove(id);
    }
}

} // namespace HarunamiCommon
