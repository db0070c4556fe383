// SPDX-License-Identifier: MIT
#include "app/widgets/CharacterGrid.h"

#include "app/render/DrawingSurface.h"
#include "app/render/StrokeRenderer.h"
#include "app/shell/DialogUnits.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace Harunami {

namespace {

// Shows characters in a scrolling grid of equal cells, optionally under group headers. The model
// holds the items, selection, focus item and layout in content coordinates; the widget subtracts
// the scroll offset to paint and adds it to read the mouse. Item changes end in AfterItemChange,
// which lays out again unless BeginUpdate has suspended that. Clicks and keys select through
// SelectItem, which repaints the cells concerned and emits selectionChanged. Painting composes one
// cell after another in the shared m_cellImage, with unselected glyphs coming from a cache in the
// model.
constexpr int HeaderTextX = 13;
constexpr int GradientWidth = 300;
constexpr QRgb GradientStart = 0xFF3D95FF; // RGB(61, 149, 255)
constexpr int WheelNotch = 120;
constexpr double EmptyTextPlacement = 0.383;
constexpr int EmptyTextMarginDialogUnits = 7;
// Between the cell's edge and the glyph, and the glyph side its 1-pixel pen is made for.
constexpr int GlyphMargin = 10;
constexpr qreal GlyphSideForThinPen = 34.0;
// The focus frame round a cell, in pixels.
constexpr int FocusFrameWidth = 2;

// Rounds towards minus infinity, for rows above the update area.
int FloorDiv(int a, int b)
{
    // Needs a positive b. FloorDiv(-1, 32) is -(32 / 32) = -1, where plain division would give 0.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int CeilDiv(int a, int b)
{
    // Needs a positive b. CeilDiv(65, 32) is 96 / 32 = 3, and CeilDiv(-33, 32) is -(33 / 32) = -1.
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

QImage MakeGradient(QColor end)
{
    QImage row(GradientWidth, 1, QImage::Format_RGB32);
    const QColor start = QColor::fromRgb(GradientStart);
    // Starts exactly at from and stops just short of to: from 61 to 255 the last pixel, x = 299,
    // gets 61 + 58006 / 300 = 254.
    const auto channel = [](int from, int to, int x) { return from + (to - from) * x / GradientWidth; };
    for (int x = 0; x < GradientWidth; ++x) {
        row.setPixel(x, 0,
                     qRgb(channel(start.red(), end.red(), x), channel(start.green(), end.green(), x),
                          channel(start.blue(), end.blue(), x)));
    }
    return row;
}

// A dotted rectangle outline that inverts every other device pixel, so it shows on any fill; rect is in
// logical pixels of the image.
void DrawDottedFocusRect(QImage& image, const QRect& logical)
{
    // Reading and setting single pixels of an image ignores its pixel ratio, so the rectangle is
    // converted first: at a ratio of 1.5, logical 4 becomes device pixel 6.
    const qreal ratio = image.devicePixelRatio();
    const QRect rect(QPoint(qRound(logical.left() * ratio), qRound(logical.top() * ratio)),
                     QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
    if (rect.isEmpty()) {
        return;
    }
    const auto invert = [&image](int x, int y) {
        // The sum keeps the dots alternating along rows and columns alike. The mask flips red,
        // green and blue and leaves the top byte alone.
        if ((x + y) % 2 == 0) {
            image.setPixel(x, y, image.pixel(x, y) ^ 0x00FFFFFFu);
        }
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        invert(x, rect.top());
        // A rectangle one pixel high has the same top and bottom row; inverting it twice would
        // bring back the old pixels. The columns below are guarded the same way.
        if (rect.bottom() != rect.top()) {
            invert(x, rect.bottom());
        }
    }
    // The corners were already inverted with the top and bottom rows, so the columns leave them
    // out.
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        invert(rect.left(), y);
        if (rect.right() != rect.left()) {
            invert(rect.right(), y);
        }
    }
}

} // namespace

CharacterGrid::CharacterGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // The window colour is the grid's background, as for the glyphs and the header gradient.
    viewport()->setBackgroundRole(QPalette::Base);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &CharacterGrid::ApplyPageStep);
    MakeCellImage();
    // Must run before Layout, which takes the header height from the font measured here.
    UpdateFonts();
    m_gradient = MakeGradient(palette().color(QPalette::Base));
    Layout();
}

CharacterGrid::~CharacterGrid() = default;

void CharacterGrid::SetCellSize(int width, int height)
{
    // Zero stands for cells of a fixed pixel size: FitCellsToFont then leaves them alone and
    // UpdateFonts does not scale. So it is set before UpdateFonts reads it.
    m_cellDialogUnits = 0;
    UpdateFonts();
    // Never below 1, as painting divides by the cell size.
    m_model.SetCellSize(QSize(std::max(1, width), std::max(1, height)));
    MakeCellImage();
    updateGeometry();
    Layout();
}

void CharacterGrid::SetCellDialogUnits(int units)
{
    // Set first, since both calls below read it: UpdateFonts to decide whether to scale,
    // FitCellsToFont for the side.
    m_cellDialogUnits = units;
    UpdateFonts();
    FitCellsToFont();
    // FitCellsToFont returns early when the size stays the same, but the header height may still
    // have changed.
    Layout();
}

void CharacterGrid::FitCellsToFont()
{
    if (m_cellDialogUnits <= 0) {
        return;
    }
    const int side = std::max(1, DialogXToPixels(m_cellDialogUnits, BaseUnitsOf(QFontMetrics(font()))));
    // An unchanged size keeps the cached glyphs, which MakeCellImage would throw away.
    if (m_model.CellSize() == QSize(side, side)) {
        return;
    }
    m_model.SetCellSize(QSize(side, side));
    MakeCellImage();
    updateGeometry();
    Layout();
}

void CharacterGrid::SetRowsShown(int preferred, int minimum)
{
    // The preferred count is settled first because it is the upper bound of the other: (3, 5)
    // becomes 3 and 3, (0, 0) becomes 1 and 1.
    m_preferredRows = std::max(1, preferred);
    m_minimumRows = std::clamp(minimum, 1, m_preferredRows);
    updateGeometry();
}

QSize CharacterGrid::sizeHint() const
{
    const QSize cell = m_model.CellSize();
    const int frame = 2 * frameWidth();
    // Room for the scroll bar is counted even while it is hidden, so five columns still fit once
    // it appears.
    const int bar = verticalScrollBar()->sizeHint().width();
    return {5 * cell.width() + frame + bar, m_preferredRows * cell.height() + frame};
}

QSize CharacterGrid::minimumSizeHint() const
{
    const QSize cell = m_model.CellSize();
    const int frame = 2 * frameWidth();
    const int bar = verticalScrollBar()->sizeHint().width();
    return {cell.width() + frame + bar, m_minimumRows * cell.height() + frame};
}

void CharacterGrid::MakeCellImage()
{
    const qreal ratio = devicePixelRatioF();
    const QSize cell = m_model.CellSize();
    // Held in device pixels: a cell 33 wide at a ratio of 1.5 gets qRound(49.5) = 50.
    m_cellImage =
        QImage(QSize(qRound(cell.width() * ratio), qRound(cell.height() * ratio)), QImage::Format_RGB32);
    m_cellImage.setDevicePixelRatio(ratio);
    // Cached glyphs were drawn for the former cell size or pixel ratio.
    m_model.ClearGlyphCaches();
}

void CharacterGrid::SetMenu(QMenu* menu)
{
    m_model.SetImplicitMenu(menu);
}

void CharacterGrid::AddGroup(const QString& name, QMenu* menu)
{
    m_model.AddGroup(name, menu);
    AfterItemChange();
}

void CharacterGrid::AddItem(std::uint32_t value, const HarunamiCommon::ElementVariant& glyph,
                            std::string text, std::uint32_t group)
{
    m_model.AddItem(value, glyph, std::move(text), group);
    AfterItemChange();
}

void CharacterGrid::InsertItemFirst(std::uint32_t value, const HarunamiCommon::ElementVariant& glyph,
                                    std::string text, std::uint32_t group)
{
    m_model.InsertItemFirst(value, glyph, std::move(text), group);
    AfterItemChange();
}

void CharacterGrid::RemoveItem(int position)
{
    m_model.RemoveItem(position);
    // Told after the neighbour is selected, so that the owner reads the selection as it stays.
    Notify();
    AfterItemChange();
}

void CharacterGrid::Select(int position)
{
    if (position < 0 || position >= m_model.ItemCount()) {
        return;
    }
    // An item already selected causes no signal here, but is still scrolled into view below.
    SelectItem(position);
    ScrollIntoView(position, false);
}

void CharacterGrid::RemoveAll()
{
    m_model.RemoveAll();
    AfterItemChange();
}

void CharacterGrid::SetMarked(int position, bool marked)
{
    m_model.SetMarked(position, marked);
    // A mark does not move any cell, so no new layout is needed.
    RepaintItem(position);
}

void CharacterGrid::SetEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

void CharacterGrid::BeginUpdate()
{
    // A flag, not a count: calls do not nest, and the first EndUpdate resumes the layout. A resize
    // or font change still lays out in between.
    m_autoLayout = false;
}

void CharacterGrid::EndUpdate()
{
    m_autoLayout = true;
    // Lays out even when nothing was changed since BeginUpdate.
    Layout();
}

void CharacterGrid::AfterItemChange()
{
    if (m_autoLayout) {
        Layout();
    }
}

void CharacterGrid::Layout()
{
    // The six extra pixels are what PaintHeader uses: one above the text and five below it, the
    // last of them for the gradient line.
    m_model.SetHeaderHeight(m_headerFontHeight + 6);
    m_model.Layout(viewport()->width());
    // After the model's layout, because the range comes from the new content height.
    UpdateScrollRange();
    viewport()->update();
}

void CharacterGrid::UpdateScrollRange()
{
    const int clientHeight = viewport()->height();
    // At least the client height, so the range below never turns negative. Content of 1000 in a
    // client of 300 gives the range 0 to 700 and a page step of 100; content of 200 gives 0 to 0
    // and a step of 30.
    const int rangeHeight = std::max(m_model.ContentHeight(), clientHeight);
    m_pageStep = std::max(1, rangeHeight / 10);
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(m_model.CellSize().height());
    // The bar's own page step sizes the thumb to the client; page clicks use m_pageStep.
    bar->setPageStep(std::max(1, clientHeight));
    // Last: a change of range may show or hide the bar, and the resize that follows lays out again.
    bar->setRange(0, rangeHeight - clientHeight);
}

void CharacterGrid::ApplyPageStep(int action)
{
    // The bar reports the action after moving its slider position but before changing its value.
    // So value() is still the old one, and setting the position here replaces the bar's own step:
    // from 200 with a step of 100 to 300. Other actions keep what the bar chose.
    QScrollBar* bar = verticalScrollBar();
    if (action == QAbstractSlider::SliderPageStepAdd) {
        bar->setSliderPosition(bar->value() + m_pageStep);
    } else if (action == QAbstractSlider::SliderPageStepSub) {
        bar->setSliderPosition(bar->value() - m_pageStep);
    }
}

std::optional<QRect> CharacterGrid::ItemRect(int position) const
{
    // The rectangle is in viewport coordinates and may lie outside the visible part.
    if (const auto cell = m_model.ItemCell(position)) {
        return cell->translated(0, -ScrollOffset());
    }
    return std::nullopt;
}

int CharacterGrid::ScrollOffset() const
{
    return verticalScrollBar()->value();
}

void CharacterGrid::Notify()
{
    emit selectionChanged();
}

void CharacterGrid::RepaintItem(std::optional<int> position)
{
    if (!position) {
        return;
    }
    // A position without a cell is skipped, so callers need not check.
    if (const auto cell = m_model.ItemCell(*position)) {
        viewport()->update(cell->translated(0, -ScrollOffset()));
    }
}

void CharacterGrid::SelectItem(int position)
{
    // Returns without a signal and without moving the focus item. The position must be valid, as
    // nothing here checks it.
    if (m_model.Item(position).selected) {
        return;
    }
    // The old focus and selection cells are marked for repainting before the model changes, as it
    // can no longer name them afterwards.
    RepaintItem(ShownFocusItem());
    RepaintItem(m_model.FirstSelected());
    m_model.SetFocusItem(position);
    m_model.DeselectAll();
    m_model.SetSelected(position, true);
    RepaintItem(position);
    // Last, so that a handler already finds the new selection and focus item in the model.
    Notify();
}

void CharacterGrid::ScrollIntoView(int position, bool partlyAllowed)
{
    const auto cell = m_model.ItemCell(position);
    if (!cell) {
        return;
    }
    const QSize client = viewport()->size();
    const QRect visible(QPoint(0, ScrollOffset()), client);
    const bool topLeft = visible.contains(cell->topLeft());
    const bool bottomRight = visible.contains(cell->bottomRight());
    // The mouse and menu paths accept a cell with one of these two corners in view, which keeps
    // the grid from jumping under the pointer. Select and the arrow keys want both corners.
    if (partlyAllowed ? (topLeft || bottomRight) : (topLeft && bottomRight)) {
        return;
    }
    // Centred; the bar clamps to its range.
    const int centreY = cell->top() + cell->height() / 2;
    // A cell at 400, 50 high, in a client of 300 has its centre at 425 and scrolls to 275.
    verticalScrollBar()->setValue(centreY - client.height() / 2);
}

void CharacterGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The columns follow from the viewport's width, which also changes when the scroll bar comes
    // or goes.
    Layout();
}

void CharacterGrid::scrollContentsBy(int dx, int dy)
{
    // Moves the pixels already drawn, so only the uncovered strip is painted again.
    viewport()->scroll(dx, dy);
}

void CharacterGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint() + QPoint(0, ScrollOffset());
    const CharacterGridHit hit = m_model.HitTest(point);
    if (hit.item) {
        SelectItem(*hit.item);
    } else {
        m_model.DeselectAll(); // the focus item stays
    }
    // The whole viewport, because the branch that only deselects marks no cell for repainting.
    viewport()->update();
    // Sent for every left or right press, also when the selection stays. A press on an unselected
    // item emits twice, once from SelectItem, so handlers must bear repeats.
    Notify();
}

void CharacterGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The press did the work; the release only ends it.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CharacterGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // The first press of the double click has set the selection; beside the cells it has cleared
    // it, and nothing happens.
    const auto selected = m_model.FirstSelected();
    if (!selected) {
        return;
    }
    ScrollIntoView(*selected, true);
    const QMenu* menu = m_model.MenuOf(*selected);
    QAction* action = menu != nullptr ? menu->defaultAction() : nullptr;
    // A double click runs the menu's default action, so an item without a menu, or whose menu has
    // no enabled default, does nothing.
    if (action == nullptr || !action->isEnabled()) {
        return;
    }
    // The action may open a modal dialog, in whose loop anything may go; the grid may not come back.
    const QPointer<CharacterGrid> self(this);
    const QPointer<QAction> guarded(action);
    action->trigger();
    // Owners hear of the command only after the action has run.
    if (self && guarded) {
        emit defaultCommandTriggered(guarded);
    }
}

void CharacterGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // A right press beside the cells has just cleared the selection, so no menu opens there.
    const auto selected = m_model.FirstSelected();
    if (!selected) {
        return;
    }
    // Before the menu's place is worked out, since scrolling moves the cell.
    ScrollIntoView(*selected, true);
    QMenu* menu = m_model.MenuOf(*selected);
    if (menu == nullptr) {
        return;
    }
    QPoint at = event->globalPos();
    // A menu called by key has no meaningful pointer position, so it opens at the centre of the
    // selected cell.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        if (const auto cell = m_model.ItemCell(*selected)) {
            const QPoint centre(cell->left() + cell->width() / 2, cell->top() + cell->height() / 2);
            at = viewport()->mapToGlobal(centre - QPoint(0, ScrollOffset()));
        }
    }
    // The menu runs its own event loop and the chosen action in it; the grid or the action may be gone when
    // it returns.
    const QPointer<CharacterGrid> self(this);
    // Null when the menu is closed without a choice, in which case no signal follows.
    const QPointer<QAction> chosen(menu->exec(at));
    if (self && chosen) {
        emit contextCommandTriggered(chosen);
    }
}

void CharacterGrid::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // These keep their meaning for the dialog around the grid.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
        key == Qt::Key_Escape || key == Qt::Key_Menu) {
        // Ignoring the event passes it on to the parent widget.
        event->ignore();
        return;
    }
    // Other keys stop at the grid even if they do nothing, so the parent does not act on them.
    event->accept();
    if (m_model.ItemCount() == 0) {
        return;
    }
    // While there is no focus item, the first key, whichever it is, selects the first item instead
    // of moving.
    if (!m_model.FocusItem()) {
        SelectItem(0);
        ScrollIntoView(0, false);
        return;
    }
    std::optional<CharacterGridModel::Move> move;
    switch (key) {
    case Qt::Key_Home:
        move = CharacterGridModel::Move::Home;
        break;
    case Qt::Key_End:
        move = CharacterGridModel::Move::End;
        break;
    case Qt::Key_Left:
        move = CharacterGridModel::Move::Left;
        break;
    case Qt::Key_Right:
        move = CharacterGridModel::Move::Right;
        break;
    case Qt::Key_Up:
        move = CharacterGridModel::Move::Up;
        break;
    case Qt::Key_Down:
        move = CharacterGridModel::Move::Down;
        break;
    default:
        return;
    }
    const auto target = m_model.MoveTarget(*move);
    // No target means the selection and the scroll position stay.
    if (!target) {
        return;
    }
    // Marked for repainting while the model still knows the selected item. Deselecting then makes
    // SelectItem go through even if the target was the selected item, as it returns early for one
    // that is selected.
    RepaintItem(m_model.FirstSelected());
    m_model.DeselectAll();
    RepaintItem(ShownFocusItem());
    SelectItem(*target);
    ScrollIntoView(*target, false);
}

void CharacterGrid::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Whole notches only; the rest waits for the next event of a fine-grained wheel.
    m_wheelRemainder += event->angleDelta().y();
    // Three events of 50 add up to 150, which gives one notch and leaves 30. Division towards zero
    // treats the other direction alike: -150 gives -1 and leaves -30.
    const int notches = m_wheelRemainder / WheelNotch;
    m_wheelRemainder -= notches * WheelNotch;
    if (notches == 0) {
        return;
    }
    const int lines = QApplication::wheelScrollLines();
    QScrollBar* bar = verticalScrollBar();
    // A positive turn scrolls up, hence the minus. With three lines a notch and cells 50 high, one
    // notch moves 150 pixels; the bar clamps the result.
    bar->setValue(bar->value() - notches * lines * m_model.CellSize().height());
}

void CharacterGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Only this cell looks different with the keyboard focus: its frame and its selection fill
    // depend on it.
    RepaintItem(ShownFocusItem());
}

void CharacterGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    RepaintItem(ShownFocusItem());
}

void CharacterGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The gradient ends in the background colour and the cached glyphs were drawn with the old
        // palette, so both are made anew.
        m_gradient = MakeGradient(palette().color(QPalette::Base));
        m_model.ClearGlyphCaches();
        viewport()->update();
    } else if (event->type() == QEvent::FontChange) {
        // Measures the header font first, as the layouts that follow use its height.
        UpdateFonts();
        FitCellsToFont();
        updateGeometry();
        Layout();
    }
}

void CharacterGrid::UpdateFonts()
{
    // The header and empty-text fonts keep their designed size; a grid whose cells follow its font grows them
    // with it.
    const qreal points = font().pointSizeF();
    // A font set in pixels reports a point size of -1 and is not scaled. At 1.5 times
    // DesignedPointSize the two fonts get 13.5 and 12 points.
    const qreal scale = m_cellDialogUnits > 0 && points > 0 ? points / DesignedPointSize : 1.0;
    m_headerFont = QFont(QStringLiteral("Verdana"), 9, QFont::Bold);
    m_headerFont.setPointSizeF(9.0 * scale);
    m_emptyFont = QFont(QStringLiteral("Tahoma"), 8, QFont::Normal);
    m_emptyFont.setPointSizeF(8.0 * scale);
    m_headerFontHeight = QFontMetrics(m_headerFont, viewport()).height();
}

void CharacterGrid::paintEvent(QPaintEvent* event)
{
    // The window may have moved to a screen of another pixel ratio.
    if (m_cellImage.devicePixelRatio() != devicePixelRatioF()) {
        // This also drops the cached glyphs, which were drawn at the old ratio.
        MakeCellImage();
    }
    // The viewport has already filled the update area with the background.
    QPainter painter(viewport());
    if (m_model.ItemCount() == 0) {
        PaintEmpty(painter);
        return;
    }
    // Into content coordinates, in which the model keeps the header and item rectangles.
    const QRect update = event->rect().translated(0, ScrollOffset());
    if (!m_model.Grouped()) {
        PaintGroup(painter, m_model.ImplicitGroup(), update);
        return;
    }
    for (int g = 0; g < m_model.GroupCount(); ++g) {
        const CharacterGridGroup& group = m_model.Group(g);
        if (group.visible) {
            PaintGroup(painter, group, update);
        }
    }
}

void CharacterGrid::PaintEmpty(QPainter& painter)
{
    if (m_emptyText.isEmpty()) {
        return;
    }
    const DialogBaseUnits base = BaseUnitsOf(QFontMetrics(font()));
    // A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the
    // base height: with 6 by 13 the margins are 42 / 4 = 10 and 91 / 8 = 11.
    const int marginX = EmptyTextMarginDialogUnits * base.x / 4;
    const int marginY = EmptyTextMarginDialogUnits * base.y / 8;
    const QRect area = viewport()->rect().adjusted(marginX, marginY, -marginX, -marginY);
    const int flags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop;
    // Measured with practically unlimited height, to learn how tall the text becomes when wrapped
    // to the area's width.
    const QRect needed = QFontMetrics(m_emptyFont, viewport())
                             .boundingRect(QRect(0, 0, area.width(), INT_MAX), flags, m_emptyText);
    // Puts this share of the spare height above the text: an area of 300 and a text of 50 leave
    // 250, of which floor(95.75) = 95 go on top.
    const int top =
        area.top() + static_cast<int>(std::floor((area.height() - needed.height()) * EmptyTextPlacement));
    painter.setFont(m_emptyFont);
    painter.setPen(Qt::black);
    painter.drawText(QRect(area.left(), top, area.width(), needed.height()), flags, m_emptyText);
}

void CharacterGrid::PaintGroup(QPainter& painter, const CharacterGridGroup& group, const QRect& update)
{
    const int offset = ScrollOffset();
    if (m_model.Grouped() && group.headerRect.intersects(update)) {
        PaintHeader(painter, group);
    }
    if (!group.itemsRect.intersects(update)) {
        return;
    }
    const QSize cell = m_model.CellSize();
    const int columns = m_model.Columns();
    const int updateBottom = update.top() + update.height();
    const int updateRight = update.left() + update.width();
    // Only rows and columns touching the update area are drawn, with exclusive ends. With items
    // from 100, cells 50 high and an update from 180 to 260, the first row is 80 / 50 = 1 and the
    // end is 160 / 50 rounded up, 4, so rows 1 to 3.
    const int firstRow = std::max(0, FloorDiv(update.top() - group.itemsRect.top(), cell.height()));
    const int endRow = std::min(group.rows, CeilDiv(updateBottom - group.itemsRect.top(), cell.height()));
    const int firstColumn = std::max(0, FloorDiv(update.left(), cell.width()));
    const int endColumn = std::min(columns, CeilDiv(updateRight, cell.width()));
    for (int row = firstRow; row < endRow; ++row) {
        for (int column = firstColumn; column < endColumn; ++column) {
            const int k = row * columns + column;
            // The last row may be partly filled. The index only grows from here, so nothing
            // further is left to draw: of seven items in three columns, 6 is the last.
            if (k >= group.count) {
                return;
            }
            // The one cell image is overwritten for each item, so it has to be copied to the
            // viewport before the next is composed.
            ComposeCell(group.first + k);
            const QPoint at(column * cell.width(), group.itemsRect.top() + row * cell.height() - offset);
            painter.drawImage(at, m_cellImage);
        }
    }
}

void CharacterGrid::PaintHeader(QPainter& painter, const CharacterGridGroup& group)
{
    const QRect header = group.headerRect.translated(0, -ScrollOffset());
    const int headerBottom = header.top() + header.height();
    painter.fillRect(header, palette().color(QPalette::Base));
    painter.setFont(m_headerFont);
    painter.setPen(Qt::black);
    const int top = headerBottom - m_headerFontHeight - 5;
    // Text drawn at a point stands on its baseline, so the ascent is added to the top.
    painter.drawText(QPoint(HeaderTextX, top + QFontMetrics(m_headerFont, viewport()).ascent()), group.name);
    // The gradient is one pixel high and fills the header's last row.
    painter.drawImage(QPoint(0, headerBottom - 1), m_gradient);
}

void CharacterGrid::ComposeCell(int position)
{
    const CharacterGridItem& item = m_model.Item(position);
    const QSize size = m_model.CellSize();
    const bool focusShown = hasFocus() && ShownFocusItem() == position;
    const QPalette& colours = palette();
    // Wipes what the previous cell left in the shared image.
    m_cellImage.fill(colours.color(QPalette::Base));
    const QRect glyphRect(GlyphMargin, GlyphMargin, size.width() - 2 * GlyphMargin,
                          size.height() - 2 * GlyphMargin);
    if (item.selected) {
        // The highlight colour only while this cell shows the keyboard focus; otherwise the greyed
        // text colour.
        const QColor fill = focusShown ? colours.color(QPalette::Highlight)
                                       : colours.color(QPalette::Disabled, QPalette::Text);
        const QRect inner(5, 5, size.width() - 10, size.height() - 10);
        if (!inner.isEmpty()) {
            // The temporary painter ends with this statement, so none is active on the image when
            // the glyph is drawn.
            QPainter(&m_cellImage).fillRect(inner, fill);
        }
        // Drawn afresh, because the cache holds glyphs in the normal text and background colours.
        DrawGlyph(m_cellImage, glyphRect, item.glyph, colours.color(QPalette::HighlightedText));
    } else if (!glyphRect.isEmpty()) {
        QPainter(&m_cellImage).drawImage(glyphRect.topLeft(), CachedGlyph(position));
    }
    if (item.marked) {
        // A dot in the corner, outside the glyph's strokes, in a colour that reads on either background.
        const int diameter = std::max(4, size.width() / 6);
        QPainter painter(&m_cellImage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xE0, 0x6C, 0x00));
        // Three pixels from the top and right edges: in a cell 48 wide the dot is 8 across and
        // starts at 48 - 8 - 3 = 37.
        painter.drawEllipse(QRect(size.width() - diameter - 3, 3, diameter, diameter));
    }
    if (focusShown) {
        // A frame in the highlight colour round the cell, plainly visible whether it is selected or not.
        QPainter painter(&m_cellImage);
        const QColor frame = colours.color(QPalette::Highlight);
        const int w = size.width();
        const int h = size.height();
        painter.fillRect(0, 0, w, FocusFrameWidth, frame);
        painter.fillRect(0, h - FocusFrameWidth, w, FocusFrameWidth, frame);
        painter.fillRect(0, 0, FocusFrameWidth, h, frame);
        painter.fillRect(w - FocusFrameWidth, 0, FocusFrameWidth, h, frame);
        // Ended before the pixels are changed directly below.
        painter.end();
        // One pixel outside the selection fill, which starts at 5.
        DrawDottedFocusRect(m_cellImage, QRect(4, 4, size.width() - 8, size.height() - 8));
    }
}

std::optional<int> CharacterGrid::ShownFocusItem() const
{
    // Before the first move the focus stands on the first item, where the first key goes.
    if (const std::optional<int> focus = m_model.FocusItem()) {
        return focus;
    }
    return m_model.ItemCount() > 0 ? std::optional<int>(0) : std::nullopt;
}

const QImage& CharacterGrid::CachedGlyph(int position)
{
    const QColor background = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    // The cached glyphs share one pair of colours, so a change of either discards them all.
    if (background != m_cacheBackground || text != m_cacheText) {
        m_model.ClearGlyphCaches();
        m_cacheBackground = background;
        m_cacheText = text;
    }
    const QSize size = m_model.CellSize() - QSize(2 * GlyphMargin, 2 * GlyphMargin);
    const qreal ratio = m_cellImage.devicePixelRatio();
    const QSize pixels(qRound(size.width() * ratio), qRound(size.height() * ratio));
    // Fetched after the clearing above, as the reference points into the model's cache.
    QImage& cached = m_model.GlyphCache(position);
    // A null image has no size and is therefore drawn here on first use.
    if (cached.size() != pixels || cached.devicePixelRatio() != ratio) {
        // Drawn on the same background as the cell, so the copy shows what drawing in place would.
        cached = QImage(pixels, QImage::Format_RGB32);
        cached.setDevicePixelRatio(ratio);
        cached.fill(background);
        DrawGlyph(cached, QRect(QPoint(0, 0), size), m_model.Item(position).glyph, text);
    }
    return cached;
}

void CharacterGrid::DrawGlyph(QImage& target, const QRect& rect, const HarunamiCommon::ElementVariant& glyph,
                              const QColor& colour) const
{
    DrawingSurface surface(target);
    // The pen grows with the shorter side but never gets thinner than one pixel: 68 gives 2.0,
    // while 17 would give 0.5 and is raised to 1.0.
    RenderVariantSmooth(surface, rect, glyph, colour,
                        std::max<qreal>(1.0, std::min(rect.width(), rect.height()) / GlyphSideForThinPen));
}

} // namespace Harunami
