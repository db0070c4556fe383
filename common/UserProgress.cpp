// SPDX-License-Identifier: MIT
#include "common/UserProgress.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace HarunamiCommon {

// Finds a user's category entries by scanning from the front for the id, so the earliest duplicate
// wins, and GetCategory appends only when that scan finds nothing.
void UserProgress::SetName(std::string_view name)
{
    if (name.empty()) {
        m_name.reset();
    } else {
        m_name.emplace(name);
    }
}

std::uint16_t UserProgress::GetCategoryCount() const
{
    // Clamping keeps 65536 entries from wrapping to a count of 0.
    return static_cast<std::uint16_t>(
        std::min<std::size_t>(m_categories.size(), std::numeric_limits<std::uint16_t>::max()));
}

CategoryProgress& UserProgress::GetCategory(std::uint16_t categoryId)
{
    if (CategoryProgress* found = FindCategory(categoryId)) {
        return *found;
    }
    // Growing a deque at its end leaves references to existing entries valid.
    CategoryProgress& added = m_categories.emplace_back();
    added.SetCategoryId(categoryId);
    return added;
}

void UserProgress::AddCategory(const CategoryProgress& category)
{
    m_categories.push_back(category);
}

const CategoryProgress* UserProgress::FindCategory(std::uint16_t categoryId) const
{
    const auto found =
        std::find_if(m_categories.begin(), m_categories.end(),
                     [categoryId](const CategoryProgress& c) { return c.GetCategoryId() == categoryId; });
    return found != m_categories.end() ? &*found : nullptr;
}

CategoryProgress* UserProgress::FindCategory(std::uint16_t categoryId)
{
    // The cast only takes off the const that as_const added, since this overload runs on a
    // non-const object.
    return const_cast<CategoryProgress*>(std::as_const(*this).FindCategory(categoryId));
}

} // namespace HarunamiCommon
