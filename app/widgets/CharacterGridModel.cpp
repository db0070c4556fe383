// SPDX-License-Identifier: MIT
#include "app/widgets/CharacterGridModel.h"

#include <QMenu>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Harunami {

// Keeps the items as one flat sequence that is cut into consecutive runs, one half-open range from
// first to end per group, with items outside any group before or after them. Inserting and
// removing shift these ranges together with the sequence and carry the focus along. Layout turns
// the counts, the cell size and a width into columns, rows and rectangles, which the cell lookup,
// the hit test and the keyboard moves then read, so it has to run again after such a change before
// they are used. Until a first group is added, one implicit group stands for the entire sequence.
CharacterGridModel::CharacterGridModel()
{
    m_implicit.name = QString::fromLatin1(ImplicitGroupName);
}

void CharacterGridModel::AddGroup(const QString& name, QMenu* menu)
{
    CharacterGridGroup group;
    group.name = name;
    group.menu = menu;
    // A new group's run starts after every grouped item, before items without a group.
    const int start = m_groups.empty() ? 0 : m_groups.back().end;
    group.first = start;
    group.end = start;
    m_groups.push_back(std::move(group));
    m_grouped = true;
}

void CharacterGridModel::SetImplicitMenu(QMenu* menu)
{
    m_implicit.menu = menu;
}

// Inserting at the end of the run keeps each group contiguous. With runs 0 to 3 and 3 to 5, an
// item added to the first group lands at position 3, and the runs become 0 to 4 and 4 to 6.
int CharacterGridModel::AddItem(std::uint32_t value, const HarunamiCommon::ElementVariant& glyph,
                                std::string text, std::uint32_t group)
{
    CharacterGridItem item{value, glyph, std::move(text), false, group, false, {}};
    const auto index = GroupIndexOf(item);
    const int position = index ? m_groups[*index].end : ItemCount();
    return Insert(position, std::move(item));
}

int CharacterGridModel::InsertItemFirst(std::uint32_t value, const HarunamiCommon::ElementVariant& glyph,
                                        std::string text, std::uint32_t group)
{
    CharacterGridItem item{value, glyph, std::move(text), false, group, false, {}};
    const auto index = GroupIndexOf(item);
    const int position = index ? m_groups[*index].first : 0;
    return Insert(position, std::move(item));
}

int CharacterGridModel::Insert(int position, CharacterGridItem item)
{
    // The runs are shifted before the item goes in, because the shift compares position with the
    // old item count to tell an insertion at the front from an append. The item is also moved from
    // on the next line.
    ShiftRunsAfterInsert(position, item);
    m_items.insert(m_items.begin() + position, std::move(item));
    // The implicit group spans the entire sequence, grouped items included.
    m_implicit.count = ItemCount();
    m_implicit.end = ItemCount();
    // The focus stays on the same item, not on the same position: with the focus at 4, an
    // insertion at 4 moves it to 5 and one at 5 leaves it.
    if (m_focus && *m_focus >= position) {
        m_focus = *m_focus + 1;
    }
    return position;
}

void CharacterGridModel::ShiftRunsAfterInsert(int position, const CharacterGridItem& item)
{
    if (const auto index = GroupIndexOf(item)) {
        // Later groups move by index, not by position: an empty group shares its position with
        // its neighbours, and only the order of the groups says which side of the new item it is on.
        CharacterGridGroup& own = m_groups[*index];
        ++own.end;
        ++own.count;
        for (std::size_t g = *index + 1; g < m_groups.size(); ++g) {
            ++m_groups[g].first;
            ++m_groups[g].end;
        }
        return;
    }
    // An item without a group goes before every run (position 0) or after all of them.
    if (position < ItemCount()) {
        for (auto& group : m_groups) {
            ++group.first;
            ++group.end;
        }
    }
}

// Expects the item to be still in the sequence. The comparison is strict so that a run starting at
// the removed position keeps its start and only shrinks at its end: with runs 0 to 2 and 2 to 5,
// removing 2 gives 2 to 4 for the second, while removing 1 gives 0 to 1 and 1 to 4.
void CharacterGridModel::ShiftRunsAfterRemove(int position, const CharacterGridItem& item)
{
    if (const auto index = GroupIndexOf(item)) {
        --m_groups[*index].end;
        --m_groups[*index].count;
    }
    for (auto& group : m_groups) {
        if (group.first > position) {
            --group.first;
            --group.end;
        }
    }
}

void CharacterGridModel::RemoveItem(int position)
{
    if (position < 0 || position >= ItemCount()) {
        throw std::out_of_range("CharacterGridModel::RemoveItem: no such item");
    }
    const auto removed = static_cast<std::size_t>(position);
    // Read before the erase, as the neighbours are compared with it afterwards. Two items without
    // a group compare equal here, so they count as sharing one.
    const auto group = GroupIndexOf(m_items[removed]);
    ShiftRunsAfterRemove(position, m_items[removed]);
    m_items.erase(m_items.begin() + position);
    m_implicit.count = ItemCount();
    m_implicit.end = ItemCount();
    // The selection and focus are set anew below, whichever item held them before. Once the erase
    // is done, the following item sits at position itself.
    DeselectAll();

    // The neighbour in the removed item's group takes the focus, the following one first. When the item
    // was alone in its group, the preceding item does, or the following one at the start.
    const std::optional<int> next = position < ItemCount() ? std::optional<int>(position) : std::nullopt;
    const std::optional<int> previous = position > 0 ? std::optional<int>(position - 1) : std::nullopt;
    const auto groupAt = [this](int at) { return GroupIndexOf(m_items[static_cast<std::size_t>(at)]); };
    if (next && groupAt(*next) == group) {
        m_focus = next;
    } else if (previous && groupAt(*previous) == group) {
        m_focus = previous;
    } else {
        // With the sequence now empty both are null, which leaves no focus and nothing selected.
        m_focus = previous ? previous : next;
    }
    if (m_focus) {
        SetSelected(*m_focus, true);
    }
}

void CharacterGridModel::RemoveAll()
{
    m_items.clear();
    // The groups keep their names and menus; their runs collapse to the start.
    for (auto& group : m_groups) {
        group.first = 0;
        group.end = 0;
        group.count = 0;
    }
    m_implicit.count = 0;
    m_implicit.end = 0;
    m_focus.reset();
}

const CharacterGridItem& CharacterGridModel::Item(int position) const
{
    if (position < 0 || position >= ItemCount()) {
        throw std::out_of_range("CharacterGridModel::Item: no such item");
    }
    return m_items[static_cast<std::size_t>(position)];
}

// Gives write access through a const model, so a cached image can be filled in without a mutable
// item. The reference must not be kept across insertions or removals, which can move the items.
QImage& CharacterGridModel::GlyphCache(int position) const
{
    return Item(position).glyphCache;
}

void CharacterGridModel::ClearGlyphCaches()
{
    for (auto& item : m_items) {
        item.glyphCache = QImage();
    }
}

int CharacterGridModel::SelectedCount() const
{
    return static_cast<int>(
        std::count_if(m_items.begin(), m_items.end(), [](const CharacterGridItem& i) { return i.selected; }));
}

std::optional<int> CharacterGridModel::FirstSelected() const
{
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [](const CharacterGridItem& i) { return i.selected; });
    if (it == m_items.end()) {
        return std::nullopt;
    }
    return static_cast<int>(it - m_items.begin());
}

void CharacterGridModel::SetMarked(int position, bool marked)
{
    if (position < 0 || position >= ItemCount()) {
        throw std::out_of_range("CharacterGridModel::SetMarked: no such item");
    }
    m_items[static_cast<std::size_t>(position)].marked = marked;
}

// Leaves the other items' flags alone; a caller that wants a single selection calls DeselectAll
// first.
void CharacterGridModel::SetSelected(int position, bool selected)
{
    // Called only for its range check, which throws before the flag is touched.
    Item(position);
    m_items[static_cast<std::size_t>(position)].selected = selected;
}

void CharacterGridModel::DeselectAll()
{
    for (auto& item : m_items) {
        item.selected = false;
    }
}

// Null clears the focus. The selection is not changed here.
void CharacterGridModel::SetFocusItem(std::optional<int> position)
{
    if (position) {
        Item(*position);
    }
    m_focus = position;
}

const CharacterGridGroup& CharacterGridModel::Group(int index) const
{
    if (index < 0 || index >= GroupCount()) {
        throw std::out_of_range("CharacterGridModel::Group: no such group");
    }
    return m_groups[static_cast<std::size_t>(index)];
}

// An index at or beyond the number of groups counts as no group, so callers can index m_groups
// with the result unchecked.
std::optional<std::size_t> CharacterGridModel::GroupIndexOf(const CharacterGridItem& item) const
{
    if (item.group < m_groups.size()) {
        return item.group;
    }
    return std::nullopt;
}

const CharacterGridGroup& CharacterGridModel::GroupOf(int position) const
{
    const auto index = GroupIndexOf(Item(position));
    return index ? m_groups[*index] : m_implicit;
}

QMenu* CharacterGridModel::GroupMenu(std::uint32_t index) const
{
    return index < m_groups.size() ? m_groups[index].menu.data() : nullptr;
}

QMenu* CharacterGridModel::MenuOf(int position) const
{
    return GroupOf(position).menu.data();
}

void CharacterGridModel::Layout(int clientWidth)
{
    const int cw = std::max(1, m_cell.width());
    const int ch = std::max(1, m_cell.height());
    // A control narrower than one cell still shows one column.
    m_columns = std::max(1, clientWidth / cw);
    m_headerWidth = clientWidth;
    // Rounds up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, and no items give none.
    const auto rowsFor = [this](int count) { return (count + m_columns - 1) / m_columns; };

    if (!m_grouped) {
        m_implicit.rows = rowsFor(m_implicit.count);
        m_implicit.visible = m_implicit.count > 0;
        m_implicit.itemsRect = QRect(0, 0, m_columns * cw, m_implicit.rows * ch);
        m_contentHeight = m_implicit.rows * ch;
        return;
    }
    int y = 0;
    for (auto& group : m_groups) {
        group.visible = group.count > 0;
        // An empty group takes no height, not even for its header.
        if (!group.visible) {
            group.rows = 0;
            group.headerRect = QRect();
            group.itemsRect = QRect();
            continue;
        }
        // Blocks are stacked from the top in content coordinates. With a header of 20, cells of 32
        // and 3 columns, a group of 4 items has its header at 0 and two rows from 20, and the next
        // header comes at 84.
        group.headerRect = QRect(0, y, m_headerWidth, m_headerHeight);
        y += m_headerHeight;
        group.rows = rowsFor(group.count);
        group.itemsRect = QRect(0, y, m_columns * cw, group.rows * ch);
        y += group.rows * ch;
    }
    m_contentHeight = y;
}

std::optional<QRect> CharacterGridModel::ItemCell(int position) const
{
    if (position < 0 || position >= ItemCount()) {
        return std::nullopt;
    }
    const auto index = GroupIndexOf(Item(position));
    if (m_grouped && !index) {
        return std::nullopt; // items without a group are not laid out once groups exist
    }
    const CharacterGridGroup& group = index ? m_groups[*index] : m_implicit;
    const int k = position - group.first;
    // The visible flag dates from the last Layout, so the first item put into an empty group has
    // no cell until the next one.
    if (!group.visible || k < 0 || k >= group.count) {
        return std::nullopt;
    }
    // With 3 columns and a run starting at 5, position 9 is the item k = 4, in column 1 of row 1.
    const int column = k % m_columns;
    const int row = k / m_columns;
    return QRect(column * m_cell.width(), group.itemsRect.top() + row * m_cell.height(), m_cell.width(),
                 m_cell.height());
}

// Expects a point inside the group's itemsRect, which keeps row and column within the grid. Blank
// cells after the last item give null: with 4 items in 3 columns, row 1 and column 2 make k = 5.
std::optional<int> CharacterGridModel::HitCell(const CharacterGridGroup& group, QPoint point) const
{
    const int row = (point.y() - group.itemsRect.top()) / std::max(1, m_cell.height());
    const int column = point.x() / std::max(1, m_cell.width());
    const int k = row * m_columns + column;
    if (k < group.count) {
        return group.first + k;
    }
    return std::nullopt;
}

// Takes content coordinates, as Layout produces them. The flag is true only on a header, which
// spans the full width; the strip right of the last column belongs to no item.
CharacterGridHit CharacterGridModel::HitTest(QPoint point) const
{
    if (!m_grouped) {
        if (m_implicit.itemsRect.contains(point)) {
            return {HitCell(m_implicit, point), false};
        }
        return {};
    }
    for (const auto& group : m_groups) {
        if (!group.visible) {
            continue;
        }
        if (group.headerRect.contains(point)) {
            return {std::nullopt, true};
        }
        if (group.itemsRect.contains(point)) {
            return {HitCell(group, point), false};
        }
    }
    return {};
}

// Only computes the target and leaves the focus where it is; null means there is nowhere to go.
// Left and Right stay within their row, while Up and Down may cross into another group.
std::optional<int> CharacterGridModel::MoveTarget(Move move) const
{
    if (!m_focus || m_items.empty()) {
        return std::nullopt;
    }
    const int focus = *m_focus;
    if (move == Move::Home) {
        return 0;
    }
    if (move == Move::End) {
        return ItemCount() - 1;
    }
    const auto index = GroupIndexOf(Item(focus));
    const CharacterGridGroup& group = index ? m_groups[*index] : m_implicit;
    const int k = focus - group.first;
    const int c = k % m_columns;

    switch (move) {
    case Move::Left:
        return c > 0 ? std::optional<int>(focus - 1) : std::nullopt;
    case Move::Right:
        return (k != group.count - 1 && c < m_columns - 1) ? std::optional<int>(focus + 1) : std::nullopt;
    case Move::Up: {
        if (k >= m_columns) {
            return focus - m_columns;
        }
        if (!index || *index == 0) {
            return std::nullopt;
        }
        // Only the group directly before is looked at, even when it is empty.
        const CharacterGridGroup& previous = m_groups[*index - 1];
        if (previous.count == 0) {
            return std::nullopt;
        }
        // Number of items in the previous group's last row, which is a full row when the count
        // divides evenly. For a run 0 to 8 in 3 columns it is 2, so column 1 leads to 8 - 2 + 1 =
        // 7 and column 2 has no target.
        const int lastRow = previous.count % m_columns == 0 ? m_columns : previous.count % m_columns;
        return c < lastRow ? std::optional<int>(previous.end - lastRow + c) : std::nullopt;
    }
    case Move::Down: {
        if (k + m_columns < group.count) {
            return focus + m_columns;
        }
        // Only the group's last row leads on to another group. With 4 items in 3 columns, Down
        // from k = 1 finds no cell below it but is still in row 0, so it stays.
        if (!index || k / m_columns != (group.count - 1) / m_columns) {
            return std::nullopt;
        }
        // Empty groups are passed over; the first one with items decides, and its first row must
        // reach column c.
        for (std::size_t g = *index + 1; g < m_groups.size(); ++g) {
            const CharacterGridGroup& next = m_groups[g];
            if (next.count > 0) {
                return c < std::min(m_columns, next.count) ? std::optional<int>(next.first + c)
                                                           : std::nullopt;
            }
        }
        return std::nullopt;
    }
    case Move::Home:
    case Move::End:
        break;
    }
    return std::nullopt;
}

} // namespace Harunami
