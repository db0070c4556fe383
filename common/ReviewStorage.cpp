// SPDX-License-Identifier: MIT
#include "common/ReviewStorage.h"

#include "common/ReviewScheduler.h"
#include "common/ReviewXml.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace HarunamiCommon {

namespace {
// The log's earlier node goes before it is written anew; everything else stays where it is.
void RemoveChildren(pugi::xml_node parent, const char* name)
{
    while (parent.remove_child(name)) {
    }
}
} // namespace

void ReviewStorage::ReadCategory(pugi::xml_node progress, CategoryProgress& category) const
{
    std::optional<ReviewSchedule>& written = m_written[progress.internal_object()];
    if (ReviewXml::ReadReviews(progress, category, m_clock())) {
        written = category.GetReviews();
    } else {
        written.reset();
    }
}

void ReviewStorage::ReadUser(pugi::xml_node user, UserProgress& progress) const
{
    ReviewXml::ReadLog(user, progress.GetReviewLog());
    // A second Progress of a category brings its entries into the first at the next save: what either
    // holds is not known then.
    std::vector<std::pair<std::uint16_t, pugi::xml_node>> seen;
    for (const pugi::xml_node node : user.children("Progress")) {
        const pugi::xml_attribute category = node.attribute("categoryId");
        const std::optional<std::uint16_t> id =
            node.type() == pugi::node_element && category ? ReadId(category.value()) : std::nullopt;
        if (!id) {
            continue;
        }
        const auto first =
            std::find_if(seen.begin(), seen.end(), [&id](const auto& entry) { return entry.first == *id; });
        if (first != seen.end()) {
            m_written[first->second.internal_object()].reset();
            m_written[node.internal_object()].reset();
        } else {
            seen.emplace_back(*id, node);
        }
    }
}

void ReviewStorage::WriteUser(pugi::xml_node user, UserProgress& progress, std::uint16_t categoryCount) const
{
    ReviewScheduler(m_clock).ScheduleUnreviewed(progress, categoryCount);
    RemoveChildren(user, ReviewXml::LogElement);
    if (!ReviewXml::WriteLog(user, progress.GetReviewLog())) {
        throw std::bad_alloc();
    }
}

void ReviewStorage::WriteCategory(pugi::xml_node progress, const CategoryProgress& category) const
{
    // Until this element has been read exactly or written once, every entry in it is looked at.
    if (!ReviewXml::WriteReviews(progress, category, m_written[progress.internal_object()])) {
        throw std::bad_alloc();
    }
}

} // namespace HarunamiCommon
