// SPDX-License-Identifier: MIT
#pragma once

#include "common/CategoryProgress.h"
#include "common/ReviewLog.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace HarunamiCommon {

// The progress of one user: a name and one entry per category, in the order read or created.
// References returned by GetCategory stay valid while more entries are added, so the open category
// can be lent out while the rest of the user's progress is saved.
class UserProgress
{
public:
    UserProgress() = default;

    // The user's name; none until one is set.
    const std::optional<std::string>& GetName() const { return m_name; }
    // Replaces the name; an empty text leaves it at none.
    void SetName(std::string_view name);

    // Number of category entries (at most 65535 are counted).
    std::uint16_t GetCategoryCount() const;
    // The first entry for the category, appended empty when there is none.
    CategoryProgress& GetCategory(std::uint16_t categoryId);
    // Appends a copy of the entry, even when one for its category exists.
    void AddCategory(const CategoryProgress& category);
    // The first entry for the category, or null when there is none; adds nothing.
    const CategoryProgress* FindCategory(std::uint16_t categoryId) const;
    CategoryProgress* FindCategory(std::uint16_t categoryId);

    // How many reviews the user answered on each of the last days.
    const ReviewLog& GetReviewLog() const { return m_reviewLog; }
    ReviewLog& GetReviewLog() { return m_reviewLog; }

private:
    std::deque<CategoryProgress> m_categories;
    std::optional<std::string> m_name;
    ReviewLog m_reviewLog;
};

} // namespace HarunamiCommon
