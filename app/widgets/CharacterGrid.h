// SPDX-License-Identifier: MIT
#pragma once

#include "app/widgets/CharacterGridModel.h"
#include "common/Geometry.h"

#include <QAbstractScrollArea>
#include <QAction>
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
// menu per group and an explanatory text while empty. A double click runs the default action of the
// selected item's group menu; the context menu runs the action chosen in it. The cells can follow the
// font (zoom), and are drawn in device pixels.
class CharacterGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Group index of an item added without a group.
    static constexpr std::uint32_t NoGroup = CharacterGridModel::NoGroup;
    // The font the cells, headers and empty text are designed in is this many points; a grid whose cells
    // follow its font draws them larger in proportion to a larger font.
    static constexpr qreal DesignedPointSize = 8.0;

    // Takes the wheel setting, creates the drawing resources and lays out for the current size.
    explicit CharacterGrid(QWidget* parent = nullptr);
    ~CharacterGrid() override;

    // Cell size in pixels (32 × 32 unless set); lays out again. A fixed size does not follow the font.
    void SetCellSize(int width, int height);
    // Square cells of this many horizontal dialog units of the grid's font, made again when it changes.
    void SetCellDialogUnits(int units);
    // The rows of cells the grid asks for (its size hint) and the fewest it keeps (its minimum).
    void SetRowsShown(int preferred, int minimum);
    // Cell size in pixels.
    QSize CellSize() const { return m_model.CellSize(); }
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
    // Selects the item at position, makes it the focus item, scrolls it into view and notifies the change;
    // nothing for a position outside the items.
    void Select(int position);
    // Menu of a group; null beyond the groups.
    QMenu* GroupMenu(std::uint32_t index) const { return m_model.GroupMenu(index); }
    // Sets whether an item's cell shows the mark (a dot in its top right corner); repaints the cell.
    void SetMarked(int position, bool marked);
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The selection changed (or was set again by a click); emitted synchronously.
    void selectionChanged();
    // A double click ran action, the default action of the selected item's group menu.
    void defaultCommandTriggered(QAction* action);
    // The learner chose action in the context menu of the selected item, which ran it.
    void contextCommandTriggered(QAction* action);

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
    // The item the focus frame is drawn on: the focus item, else the first item.
    std::optional<int> ShownFocusItem() const;
    void RepaintItem(std::optional<int> position);
    void ScrollIntoView(int position, bool partlyAllowed);
    void ApplyPageStep(int action);
    void Notify();
    int ScrollOffset() const;

    void PaintEmpty(QPainter& painter);
    void PaintGroup(QPainter& painter, const CharacterGridGroup& group, const QRect& update);
    void PaintHeader(QPainter& painter, const CharacterGridGroup& group);
    void ComposeCell(int position);
    void DrawGlyph(QImage& target, const QRect& rect, const HarunamiCommon::ElementVariant& glyph,
                   const QColor& colour) const;
    const QImage& CachedGlyph(int position);
    void UpdateFonts();
    void FitCellsToFont();
    // The cell image and glyph caches for the cell size and the screen's pixel ratio.
    void MakeCellImage();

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
    int m_cellDialogUnits = 0;
    int m_preferredRows = 3;
    int m_minimumRows = 1;
};

} // namespace Harunami
