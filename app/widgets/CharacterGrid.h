// SPDX-License-Identifier: MIT
#pragma once

#include "app/widgets/CharacterGridModel.h"
#include "common/Geometry.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class QMenu;

namespace Harunami {

// The program's list of characters: square cells with glyphs drawn from their strokes, optionally in
// named groups with headers, scrolled vertically, with one selected item, keyboard moves, a context
// menu per group and an explanatory text while empty.
class CharacterGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Group index of an item added without a group.
    static constexpr std::uint32_t NoGroup = CharacterGridModel::NoGroup;
    // Notification code sent when the selection changed.
    static constexpr int SelectionChanged = 0;

    // Takes the wheel setting, creates the drawing resources and lays out for the current size.
    explicit CharacterGrid(QWidget* parent = nullptr);
    ~CharacterGrid() override;

    // Cell size in pixels (32 × 32 unless set); lays out again.
    void SetCellSize(int width, int height);
    // Menu of the items without a group; not owned.
    void SetMenu(QMenu* menu);
    // Appends an empty group with its header name and item menu (not owned; may be null).
    void AddGroup(const QString& name, QMenu* menu);
    // Appends an item at the end of its group's run (of the sequence without such a group).
    void AddItem(std::uint32_t value, const HarunamiCommon::ElementVariant& glyph, std::string text,
                 std::uint32_t group = NoGroup);
    // Puts an item at the start of its group's run (of the sequence without such a group).
    void InsertItemFirst(std::uint32_t value, const HarunamiCommon::ElementVariant& glyph, std::string text,
                         std::uint32_t group = NoGroup);
    // Removes an item, notifies the selection change and selects the neighbour that takes the focus.
    void RemoveItem(int position);
    // Removes every item; groups stay; no notification.
    void RemoveAll();
    // Number of items.
    int ItemCount() const { return m_model.ItemCount(); }
    // The item at a position of the sequence; throws std::out_of_range outside it.
    const CharacterGridItem& Item(int position) const { return m_model.Item(position); }
    // Number of selected items (0 or 1).
    int SelectedCount() const { return m_model.SelectedCount(); }
    // Position of the first selected item.
    std::optional<int> FirstSelected() const { return m_model.FirstSelected(); }
    // Position of the focus item.
    std::optional<int> FocusItem() const { return m_model.FocusItem(); }
    // Menu of a group; null beyond the groups.
    QMenu* GroupMenu(std::uint32_t index) const { return m_model.GroupMenu(index); }
    // Text shown centred while there are no items; repaints.
    void SetEmptyText(const QString& text);
    // The text shown while there are no items.
    const QString& EmptyText() const { return m_emptyText; }
    // Stops laying out and repainting on item changes until EndUpdate.
    void BeginUpdate();
    // Lays out and repaints once after a BeginUpdate.
    void EndUpdate();
    // Columns of the current layout.
    int Columns() const { return m_model.Columns(); }
    // An item's cell in viewport coordinates; none for an item that is not laid out.
    std::optional<QRect> ItemRect(int position) const;

signals:
    // Sent synchronously to the owner; code is SelectionChanged.
    void Notification(Harunami::CharacterGrid* grid, int code);
    // A menu command (the chosen or default action's data as an int) for the owner.
    void Command(int commandId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void AfterItemChange();
    void Layout();
    void UpdateScrollRange();
    void SelectItem(int position);
    void RepaintItem(std::optional<int> position);
    void ScrollIntoView(int position, bool partlyAllowed);
    void ApplyPageStep(int action);
    void Notify();
    void SendCommand(const QMenu* menu, const QAction* action);
    int ScrollOffset() const;

    void PaintEmpty(QPainter& painter);
    void PaintGroup(QPainter& painter, const CharacterGridGroup& group, const QRect& update);
    void PaintHeader(QPainter& painter, const CharacterGridGroup& group);
    void ComposeCell(int position);
    void DrawGlyph(QImage& target, const QRect& rect, const HarunamiCommon::ElementVariant& glyph,
                   const QColor& colour) const;
    const QImage& CachedGlyph(int position);
    void UpdateFonts();

    CharacterGridModel m_model;
    bool m_autoLayout = true;
    QString m_emptyText;
    QFont m_headerFont;
    QFont m_emptyFont;
    int m_headerFontHeight = 0;
    QImage m_cellImage;
    QImage m_gradient;
    QColor m_cacheBackground;
    QColor m_cacheText;
    int m_pageStep = 1;
    int m_wheelRemainder = 0;
};

} // namespace Harunami
