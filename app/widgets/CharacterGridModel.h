// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace Harunami {

// One character shown by a grid.
struct CharacterGridItem
{
    // The owner's value; the category view keeps the character id here.
    std::uint32_t value = 0;
    // Drawn in the cell; copied when the item is added.
    HarunamiCommon::ElementVariant glyph;
    // The owner's text, kept as stored and never drawn.
    std::string text;
    // Whether the item is selected.
    bool selected = false;
    // Index of the item's group; at or beyond the group count for an item without a group.
    std::uint32_t group = 0;
    // Whether the cell carries the owner's mark (a due review in the category view).
    bool marked = false;
    // The glyph as last drawn on the unselected background; null until drawn. Not part of the item's value.
    mutable QImage glyphCache;
};

// A named run of items with its header and menu.
struct CharacterGridGroup
{
    // Text drawn in the header.
    QString name;
    // The group's items are positions [first, end) of the item sequence.
    int first = 0;
    // One past the group's last item.
    int end = 0;
    // Number of items in the group.
    int count = 0;
    // Content coordinates; empty while the group has no items.
    QRect headerRect;
    // Content coordinates; empty while the group has no items.
    QRect itemsRect;
    // Whether the group takes any space: count > 0.
    bool visible = false;
    // Rows of cells the group takes.
    int rows = 0;
    // Shown for the group's items; may be none. Owned by the grid's owner.
    QPointer<QMenu> menu;
};

// What a content point hits.
struct CharacterGridHit
{
    // Item hit, if any.
    std::optional<int> item;
    // Whether the point is on a group header.
    bool header = false;
};

// Items and groups of a character grid with their layout, hit testing and keyboard moves.
// Positions are indices into the item sequence; coordinates are content coordinates.
class CharacterGridModel
{
public:
    // Group index of an item added without a group.
    static constexpr std::uint32_t NoGroup = std::numeric_limits<std::uint32_t>::max();
    // Name of the group that holds every item while no group has been added.
    static constexpr const char* ImplicitGroupName = "Dummy group for all items";

    // A move of the focus by a key.
    enum class Move
    {
        Home,
        End,
        Left,
        Right,
        Up,
        Down,
    };

    CharacterGridModel();

    // Appends an empty group; from now on the model is grouped.
    void AddGroup(const QString& name, QMenu* menu);
    // Menu of the items without a group.
    void SetImplicitMenu(QMenu* menu);
    // Appends an item to its group's run (to the sequence without such a group); returns its position.
    int AddItem(std::uint32_t value, const HarunamiCommon::ElementVariant& glyph, std::string text,
                std::uint32_t group);
    // Puts an item at the start of its group's run (of the sequence without such a group); returns it.
    int InsertItemFirst(std::uint32_t value, const HarunamiCommon::ElementVariant& glyph, std::string text,
                        std::uint32_t group);
    // Removes the item, clears the selection and selects the new focus item (the neighbour in the same
    // group, the following before the preceding one).
    void RemoveItem(int position);
    // Removes every item; groups stay, empty; no focus item.
    void RemoveAll();

    // Number of items.
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    // The item at a position; throws std::out_of_range outside the sequence.
    const CharacterGridItem& Item(int position) const;
    // Cached drawing of an item; the cache may change on a const model.
    QImage& GlyphCache(int position) const;
    // Drops every cached drawing.
    void ClearGlyphCaches();
    // Number of selected items (0 or 1).
    int SelectedCount() const;
    // First selected item in sequence order.
    std::optional<int> FirstSelected() const;
    // Marks one item selected or not.
    void SetSelected(int position, bool selected);
    // Sets whether an item carries the owner's mark; throws std::out_of_range outside the sequence.
    void SetMarked(int position, bool marked);
    // Clears the selection.
    void DeselectAll();
    // The focus item.
    std::optional<int> FocusItem() const { return m_focus; }
    // Sets or clears the focus item.
    void SetFocusItem(std::optional<int> position);

    // Whether a group has been added.
    bool Grouped() const { return m_grouped; }
    // Number of groups added.
    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    // A group added by AddGroup.
    const CharacterGridGroup& Group(int index) const;
    // The group that holds every item.
    const CharacterGridGroup& ImplicitGroup() const { return m_implicit; }
    // The group an item is laid out and navigated in: its own, or the implicit one without groups.
    const CharacterGridGroup& GroupOf(int position) const;
    // Menu of a group; none for an index beyond the groups.
    QMenu* GroupMenu(std::uint32_t index) const;
    // Menu for an item: its group's, or the implicit group's.
    QMenu* MenuOf(int position) const;

    // Cell size in pixels.
    QSize CellSize() const { return m_cell; }
    // Sets the cell size; takes effect at the next layout.
    void SetCellSize(QSize size) { m_cell = size; }
    // Header height in pixels.
    int HeaderHeight() const { return m_headerHeight; }
    // Sets the header height; takes effect at the next layout.
    void SetHeaderHeight(int height) { m_headerHeight = height; }

    // Computes columns, group rectangles and the content height for a client width.
    void Layout(int clientWidth);
    // Columns of the last layout (at least one).
    int Columns() const { return m_columns; }
    // Content height of the last layout.
    int ContentHeight() const { return m_contentHeight; }
    // Cell of an item in content coordinates; none for an item that is not laid out.
    std::optional<QRect> ItemCell(int position) const;
    // What a content point hits.
    CharacterGridHit HitTest(QPoint point) const;
    // Target of a keyboard move from the focus item; none when the move goes nowhere.
    std::optional<int> MoveTarget(Move move) const;

private:
    // Index into m_groups of an item's group; none for an item laid out in the implicit group.
    std::optional<std::size_t> GroupIndexOf(const CharacterGridItem& item) const;
    int Insert(int position, CharacterGridItem item);
    void ShiftRunsAfterInsert(int position, const CharacterGridItem& item);
    void ShiftRunsAfterRemove(int position, const CharacterGridItem& item);
    std::optional<int> HitCell(const CharacterGridGroup& group, QPoint point) const;

    std::vector<CharacterGridItem> m_items;
    std::vector<CharacterGridGroup> m_groups;
    CharacterGridGroup m_implicit;
    bool m_grouped = false;
    std::optional<int> m_focus;
    QSize m_cell{32, 32};
    int m_columns = 1;
    int m_headerHeight = 0;
    int m_headerWidth = 0;
    int m_contentHeight = 0;
};

} // namespace Harunami
