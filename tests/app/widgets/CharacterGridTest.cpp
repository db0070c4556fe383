// SPDX-License-Identifier: MIT
#include "app/widgets/CharacterGrid.h"

#include "app/render/DrawingSurface.h"
#include "app/render/StrokeRenderer.h"
#include "app/shell/DialogUnits.h"
#include "support/PendingWork.h"
#include "support/WidgetPictures.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>
#include <stdexcept>
#include <vector>

using Harunami::CharacterGrid;
using HarunamiCommon::ElementVariant;
using HarunamiCommon::PointF;
using HarunamiCommon::SegmentKind;
using HarunamiCommon::Stroke;
using HarunamiCommon::StrokeSegment;

namespace {

// The expected positions in the tests are worked out from these two values: item i of an ungrouped
// grid is in row i / 5 and column i % 5, at 32 pixels per step.
constexpr int Cell = 32;
constexpr int Columns = 5;

// A 100 × 100 variant with one horizontal stroke across its middle.
ElementVariant BarGlyph()
{
    // The bar runs from x = 10 to x = 90 at half the height. A line needs just its end point, so
    // the segment's other two points stay empty.
    Stroke stroke;
    stroke.SetStart({10.0f, 50.0f});
    stroke.AddSegment({SegmentKind::Line, {90.0f, 50.0f}, {}, {}});
    ElementVariant variant;
    variant.SetSize(100, 100);
    variant.AddStroke(stroke);
    return variant;
}

// A grid five cells wide; values are the items' positions at creation. With no group sizes, `ungrouped`
// items are added without groups.
std::unique_ptr<CharacterGrid> MakeGrid(const QList<int>& groupSizes, int ungrouped = 0,
                                        int clientHeight = 600)
{
    // Builds the grid inside one BeginUpdate/EndUpdate pair, so the layout is settled once after
    // the items are in. Groups are filled in order, which makes each value equal to its item's
    // position until a test inserts or removes something.
    auto grid = std::make_unique<CharacterGrid>();
    grid->SetCellSize(Cell, Cell);
    const int frame = 2 * grid->frameWidth();
    // Adding the frame on both sides leaves a viewport of 5 * 32 + 10 = 170 pixels. That is five
    // columns with 10 pixels to spare, too few for a sixth; the hit test clicks in that strip.
    grid->resize(Columns * Cell + 10 + frame, clientHeight + frame);
    grid->BeginUpdate();
    // The counter runs on across the groups. With sizes 7 and 3 the second group holds the values
    // 7, 8 and 9.
    std::uint32_t value = 0;
    for (int g = 0; g < groupSizes.size(); ++g) {
        // The null pointer gives the group no menu of its own.
        grid->AddGroup(QStringLiteral("Group %1").arg(g), nullptr);
        for (int i = 0; i < groupSizes[g]; ++i) {
            grid->AddItem(value++, BarGlyph(), "text", static_cast<std::uint32_t>(g));
        }
    }
    for (int i = 0; i < ungrouped; ++i) {
        grid->AddItem(value++, BarGlyph(), "text");
    }
    grid->EndUpdate();
    grid->show();
    return grid;
}

// 200 items in five columns of 40 rows, 100 pixels of them visible beside an always shown scroll bar.
std::unique_ptr<CharacterGrid> MakeScrolledGrid()
{
    auto grid = MakeGrid({}, 200, 100);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scroll bar would take its width from the viewport and could cost a column, so the grid
    // is widened by the same amount.
    grid->resize(grid->width() + grid->verticalScrollBar()->sizeHint().width(), grid->height());
    return grid;
}

int HeaderHeight()
{
    // Works out the header height apart from the grid's own code: one line of bold 9 point Verdana
    // plus 6 pixels. Tests that use it hold at the font's standard size; cellsFollowTheFont does
    // its own sum for other sizes.
    return QFontMetrics(QFont(QStringLiteral("Verdana"), 9, QFont::Bold)).height() + 6;
}

// Clicks the centre of an item's cell, in viewport coordinates, which ItemRect also uses. A failed
// QVERIFY in here leaves this helper and not the calling test, but the failure is still recorded.
void ClickItem(CharacterGrid& grid, int position, Qt::MouseButton button = Qt::LeftButton)
{
    const auto rect = grid.ItemRect(position);
    QVERIFY(rect.has_value());
    QTest::mouseClick(grid.viewport(), button, {}, rect->center());
}

// The data tables store positions as plain ints, with a negative number for "no item". This turns
// them into the optional that the grid returns.
std::optional<int> Opt(int position)
{
    return position < 0 ? std::nullopt : std::optional<int>(position);
}

// A menu whose actions carry the given command ids; the first is the default unless told otherwise.
std::unique_ptr<QMenu> MakeMenu(const std::vector<int>& commands, bool withDefault = true,
                                bool enabled = true)
{
    // The id travels in the action's data(), where CommandOf and Recorder read it back. The
    // enabled flag applies to the whole menu, so with it off the default action is disabled as
    // well.
    auto menu = std::make_unique<QMenu>();
    for (int id : commands) {
        QAction* action = menu->addAction(QStringLiteral("Command %1").arg(id));
        action->setData(id);
        action->setEnabled(enabled);
    }
    // The emptiness check keeps first() from being called on an empty list.
    if (withDefault && !menu->actions().isEmpty()) {
        menu->setDefaultAction(menu->actions().first());
    }
    return menu;
}

// The command id a test menu's action carries, from a grid's signal.
int CommandOf(const QList<QVariant>& signal)
{
    // The spy stores the signal's first argument as a QVariant holding the QAction pointer, so the
    // menu that owns the action must still exist when this is called.
    return signal.at(0).value<QAction*>()->data().toInt();
}

// The command ids of the test menus' actions that ran, in order.
class Recorder : public QObject
{
    Q_OBJECT

public:
    // Connects to the actions themselves rather than to the grid. A test can thus tell "the grid
    // sent its signal" from "the action ran". Passing this as the context object ends the
    // connections when the recorder is destroyed.
    void Watch(const QMenu& menu)
    {
        for (QAction* action : menu.actions()) {
            connect(action, &QAction::triggered, this,
                    [this, action] { commands.append(action->data().toInt()); });
        }
    }
    // Gets one entry per trigger, so an action that ran twice would show up as two equal ids.
    QList<int> commands;
};

// Pixels of `image` inside `area` that differ from `background`.
QRect InkBounds(const QImage& image, const QRect& area, QRgb background)
{
    // The bounds start as a null rectangle and grow by one pixel at a time. Two differing pixels
    // at (3, 4) and (10, 6) give a rectangle of 8 by 3; with no difference the result is still
    // QRect(), which emptyText compares against.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The mask drops the alpha byte, so just the colours are compared.
            if ((image.pixel(x, y) & 0xFFFFFFu) != (background & 0xFFFFFFu)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// A picture name for the current data row, in letters, digits and dashes.
QString PictureName(const char* test)
{
    // A run of other characters becomes one dash. For the test name "keys", the row "7+3: Down
    // inside a group" gives "CharacterGrid-keys-7-3-Down-inside-a-group".
    QString tag = QString::fromUtf8(QTest::currentDataTag());
    tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    return QStringLiteral("CharacterGrid-%1-%2").arg(QString::fromLatin1(test), tag);
}

// The roles get clearly different colours, so that one pixel is enough to tell which role was used
// for painting, whatever the desktop theme.
QPalette TestPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Text, QColor(20, 40, 60));
    palette.setColor(QPalette::HighlightedText, QColor(250, 240, 10));
    palette.setColor(QPalette::Highlight, QColor(0, 0, 140));
    // This has to come after the plain Text colour above: setting a role without a group writes it
    // to all colour groups and would overwrite the disabled grey.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    return palette;
}

} // namespace

// Tests a grid on real mouse, key, wheel and context menu events, and on the pixels it paints.
// Most slots start from MakeGrid, whose values equal the positions, then send input and compare
// the focus item, the selection, the scroll offset and the number of signals. Focus and selection
// are checked apart, because a click on empty space clears the selection and leaves the focus item
// where it was.
class CharacterGridTest : public QObject
{
    Q_OBJECT

private slots:
    void keyboardMoves_data();
    void keyboardMoves();
    void firstKeySelectsFirstItem();
    void removalFocus_data();
    void removalFocus();
    void removeAllClearsFocusSilently();
    void hitTest_data();
    void hitTest();
    void emptyGroupTakesNoSpace();
    void itemsKeepGroupRunsInOrder();
    void outOfRangePositionsThrow();
    void degenerateCellSizes_data();
    void degenerateCellSizes();
    void cellsFollowTheFont_data();
    void cellsFollowTheFont();
    void doubleClickSendsDefaultCommand_data();
    void doubleClickSendsDefaultCommand();
    void keyboardContextMenuAtCellCentre();
    void commandsBringTheSelectedItemIntoView();
    void scrollIntoView_data();
    void scrollIntoView();
    void userScrolling();
    void beginUpdateDefersLayout();
    void emptyText();
    void headerPainting();
    void cellPainting_data();
    void cellPainting();
    void focusFrame_data();
    void focusFrame();
    void cachedGlyphsShowWhatDrawingShows();
    void updateAreaDrawsEveryCellItMeets_data();
    void updateAreaDrawsEveryCellItMeets();
};

void CharacterGridTest::keyboardMoves_data()
{
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<int>("ungrouped");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");

    // In five columns, 7+3 is laid out as 0–4, then 5–6, then 7–9 in the second group. Up from 8
    // is in column 1 and reaches 6 in the row above; Up from 9 would need column 2, which that row
    // lacks, so the focus stays.
    const QList<int> sevenThree{7, 3};
    QTest::newRow("7+3: Up from 2nd of group 2 to 7th of group 1")
        << sevenThree << 0 << 8 << int(Qt::Key_Up) << 6;
    QTest::newRow("7+3: Up from 3rd of group 2 stays") << sevenThree << 0 << 9 << int(Qt::Key_Up) << 9;
    QTest::newRow("7+3: Down from 6th of group 1 to 1st of group 2")
        << sevenThree << 0 << 5 << int(Qt::Key_Down) << 7;
    QTest::newRow("7+3: Down from 7th of group 1 to 2nd of group 2")
        << sevenThree << 0 << 6 << int(Qt::Key_Down) << 8;
    // Position 3 is in column 3, and the row below holds just 5 and 6. The move neither falls back
    // to the last item of that row nor jumps over it into the next group.
    QTest::newRow("7+3: Down above a short last row stays") << sevenThree << 0 << 3 << int(Qt::Key_Down) << 3;
    QTest::newRow("7+3: Down inside a group") << sevenThree << 0 << 1 << int(Qt::Key_Down) << 6;
    QTest::newRow("7+3: Down in the last group's last row stays")
        << sevenThree << 0 << 8 << int(Qt::Key_Down) << 8;
    QTest::newRow("7+3: Up in the first group's first row stays")
        << sevenThree << 0 << 2 << int(Qt::Key_Up) << 2;
    QTest::newRow("7+3: Right inside a group") << sevenThree << 0 << 0 << int(Qt::Key_Right) << 1;
    // The last item of a group ends the move: Right does not lead on to position 7, although that
    // is the next item in the sequence.
    QTest::newRow("7+3: Right on a group's last item stays")
        << sevenThree << 0 << 6 << int(Qt::Key_Right) << 6;
    QTest::newRow("7+3: Left inside a group") << sevenThree << 0 << 8 << int(Qt::Key_Left) << 7;
    QTest::newRow("7+3: Left in the first column stays") << sevenThree << 0 << 5 << int(Qt::Key_Left) << 5;
    QTest::newRow("7+3: Left on a group's first item stays")
        << sevenThree << 0 << 7 << int(Qt::Key_Left) << 7;
    QTest::newRow("7+3: Home goes to the first item") << sevenThree << 0 << 9 << int(Qt::Key_Home) << 0;
    QTest::newRow("7+3: End goes to the last item") << sevenThree << 0 << 0 << int(Qt::Key_End) << 9;
    QTest::newRow("7+3: other keys do nothing") << sevenThree << 0 << 3 << int(Qt::Key_A) << 3;

    // Here the first group fills two rows, 0–4 and 5–9, and the second holds 10–13. Down from 6
    // keeps column 1 and lands on 11; Down from 9 would need a fifth item in the second group and
    // stays.
    const QList<int> tenFour{10, 4};
    QTest::newRow("10+4: Down from 7th to 2nd of next group") << tenFour << 0 << 6 << int(Qt::Key_Down) << 11;
    QTest::newRow("10+4: Up from 2nd of next group back to 7th")
        << tenFour << 0 << 11 << int(Qt::Key_Up) << 6;
    QTest::newRow("10+4: Up from 4th of next group into a full row")
        << tenFour << 0 << 13 << int(Qt::Key_Up) << 8;
    QTest::newRow("10+4: Down into a column the next group lacks stays")
        << tenFour << 0 << 9 << int(Qt::Key_Down) << 9;
    QTest::newRow("10+4: Right in the last column stays") << tenFour << 0 << 4 << int(Qt::Key_Right) << 4;

    // Positions 0–2 belong to the first group and 3–6 to the third. The two directions differ:
    // Down from 1 passes over the empty group to 4, while Up from 4 stays.
    const QList<int> withEmpty{3, 0, 4};
    QTest::newRow("3+0+4: Down skips the empty group") << withEmpty << 0 << 1 << int(Qt::Key_Down) << 4;
    QTest::newRow("3+0+4: Up stops at the empty group") << withEmpty << 0 << 4 << int(Qt::Key_Up) << 4;

    // Twelve items without groups form the rows 0–4, 5–9 and 10–11. Down from 2 gives 7; Down from
    // 8 would need column 3 of the last row and stays.
    QTest::newRow("12 ungrouped: Down") << QList<int>() << 12 << 2 << int(Qt::Key_Down) << 7;
    QTest::newRow("12 ungrouped: Down above a short last row stays")
        << QList<int>() << 12 << 8 << int(Qt::Key_Down) << 8;
    QTest::newRow("12 ungrouped: Up") << QList<int>() << 12 << 7 << int(Qt::Key_Up) << 2;
    QTest::newRow("12 ungrouped: Up in the first row stays")
        << QList<int>() << 12 << 3 << int(Qt::Key_Up) << 3;
    // Position 4 ends its row. Right does not carry on to 5 at the start of the next one.
    QTest::newRow("12 ungrouped: Right wraps to no next row")
        << QList<int>() << 12 << 4 << int(Qt::Key_Right) << 4;
    QTest::newRow("12 ungrouped: Right on the last item stays")
        << QList<int>() << 12 << 11 << int(Qt::Key_Right) << 11;
    QTest::newRow("12 ungrouped: End") << QList<int>() << 12 << 0 << int(Qt::Key_End) << 11;
}

void CharacterGridTest::keyboardMoves()
{
    QFETCH(QList<int>, groups);
    QFETCH(int, ungrouped);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);

    auto grid = MakeGrid(groups, ungrouped);
    // The expected positions hold for five columns, so the layout is checked before a key is sent.
    QCOMPARE(grid->Columns(), Columns);
    // The click gives the grid a focus item; without one the first key would just pick position 0.
    // The spy is created afterwards, so the click's own signals are not counted.
    ClickItem(*grid, start);
    QCOMPARE(grid->FocusItem(), Opt(start));
    QSignalSpy notifications(grid.get(), &CharacterGrid::selectionChanged);

    QTest::keyClick(grid.get(), static_cast<Qt::Key>(key));

    QCOMPARE(grid->FocusItem(), Opt(expected));
    QCOMPARE(grid->FirstSelected(), Opt(expected));
    QCOMPARE(grid->SelectedCount(), 1);
    // A key that leaves the focus where it is must stay silent, so owners are told just of real
    // changes.
    QCOMPARE(notifications.count(), expected == start ? 0 : 1);
    HarunamiTest::SaveWidgetPicture(*grid, PictureName("keys"));
}

void CharacterGridTest::firstKeySelectsFirstItem()
{
    // With no items there is nothing to take: the key neither sets a focus item nor sends a
    // signal.
    auto empty = MakeGrid({}, 0);
    QSignalSpy emptySpy(empty.get(), &CharacterGrid::selectionChanged);
    QTest::keyClick(empty.get(), Qt::Key_Down);
    QCOMPARE(empty->FocusItem(), std::nullopt);
    QCOMPARE(emptySpy.count(), 0);

    auto grid = MakeGrid({7, 3});
    QSignalSpy notifications(grid.get(), &CharacterGrid::selectionChanged);
    QTest::keyClick(grid.get(), Qt::Key_End); // without a focus item any key only takes the first item
    QCOMPARE(grid->FocusItem(), Opt(0));
    QCOMPARE(grid->FirstSelected(), Opt(0));
    QCOMPARE(notifications.count(), 1);
    // The same key again now moves, because the first press has set a focus item to start from.
    QTest::keyClick(grid.get(), Qt::Key_End);
    QCOMPARE(grid->FocusItem(), Opt(9));
    HarunamiTest::SaveWidgetPicture(*grid, QStringLiteral("CharacterGrid-first-key"));
}

void CharacterGridTest::removalFocus_data()
{
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<int>("ungrouped");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("focusValue"); // value of the new focus item; -1 for none

    // The rows follow one order of preference: the next item in the same group, then the previous
    // one in that group, then the next group, then the previous group. Removing 6 from 7+3
    // therefore gives 5, although 7 comes next in the sequence.
    QTest::newRow("last of a group: previous in the group") << QList<int>{7, 3} << 0 << 6 << 5;
    QTest::newRow("middle of a group: next") << QList<int>{7, 3} << 0 << 3 << 4;
    QTest::newRow("first of the second group: next in the group") << QList<int>{7, 3} << 0 << 7 << 8;
    QTest::newRow("last of the sequence: previous") << QList<int>{7, 3} << 0 << 9 << 8;
    // Once the group is empty, the choice crosses into a neighbouring one: 0 was alone, so the
    // focus goes to value 1 in the second group.
    QTest::newRow("only item of the first group: next group") << QList<int>{1, 3} << 0 << 0 << 1;
    QTest::newRow("only item of the last group: previous group") << QList<int>{3, 1} << 0 << 3 << 2;
    QTest::newRow("ungrouped middle: next") << QList<int>() << 4 << 1 << 2;
    QTest::newRow("only item: none") << QList<int>() << 1 << 0 << -1;
}

void CharacterGridTest::removalFocus()
{
    QFETCH(QList<int>, groups);
    QFETCH(int, ungrouped);
    QFETCH(int, removed);
    QFETCH(int, focusValue);

    auto grid = MakeGrid(groups, ungrouped);
    // Item 0 has the focus in each row, yet the expected focus is next to the removed item.
    // Removal thus moves the focus to the gap it leaves, even when another item held it.
    ClickItem(*grid, 0);
    // The value -2 is neither a position nor "none", so the last comparison cannot pass by chance
    // if the signal does not arrive.
    std::optional<int> selectedWhenNotified = -2;
    QSignalSpy notifications(grid.get(), &CharacterGrid::selectionChanged);
    CharacterGrid* sender = grid.get();
    // Reads the selection from inside the signal handler. This checks that RemoveItem has chosen
    // the new selection before it notifies, and does not change it afterwards.
    connect(sender, &CharacterGrid::selectionChanged, this,
            [&selectedWhenNotified, sender] { selectedWhenNotified = sender->FirstSelected(); });

    const int before = grid->ItemCount();
    grid->RemoveItem(removed);

    QCOMPARE(grid->ItemCount(), before - 1);
    QCOMPARE(notifications.count(), 1);
    if (focusValue < 0) {
        QCOMPARE(grid->FocusItem(), std::nullopt);
        QCOMPARE(grid->SelectedCount(), 0);
    } else {
        QVERIFY(grid->FocusItem().has_value());
        // Compares values because positions shift on removal: after removing 3 from 7+3, the value
        // 4 is found at position 3.
        QCOMPARE(grid->Item(*grid->FocusItem()).value, static_cast<std::uint32_t>(focusValue));
        QCOMPARE(grid->FirstSelected(), grid->FocusItem());
        QCOMPARE(grid->SelectedCount(), 1);
    }
    // The owner reads the selection as it stays.
    QCOMPARE(selectedWhenNotified, grid->FirstSelected());
    HarunamiTest::SaveWidgetPicture(*grid, PictureName("remove"));
}

void CharacterGridTest::removeAllClearsFocusSilently()
{
    auto grid = MakeGrid({7, 3});
    ClickItem(*grid, 4);
    QSignalSpy notifications(grid.get(), &CharacterGrid::selectionChanged);
    grid->RemoveAll();
    QCOMPARE(grid->ItemCount(), 0);
    QCOMPARE(grid->FocusItem(), std::nullopt);
    // Unlike RemoveItem, RemoveAll sends no selectionChanged, although the selected item is gone.
    // An owner that tracks the selection has to reset it itself.
    QCOMPARE(notifications.count(), 0);
    QCOMPARE(grid->verticalScrollBar()->maximum(), 0);

    // Groups stay: new items go into them.
    grid->AddItem(50, BarGlyph(), "", 1);
    // This item is added second but comes first, since positions follow the order of the groups
    // and not the order of the calls.
    grid->AddItem(40, BarGlyph(), "", 0);
    QCOMPARE(grid->Item(0).value, 40u);
    QCOMPARE(grid->Item(1).value, 50u);
    HarunamiTest::SaveWidgetPicture(*grid, QStringLiteral("CharacterGrid-remove-all"));
}

void CharacterGridTest::hitTest_data()
{
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<int>("ungrouped");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("notifications");

    // The points are in viewport coordinates. For 7+3 the first header covers 0 to h, two rows
    // follow, then the second header and a single row, which makes 2 * h + 3 * Cell in all.
    const int h = HeaderHeight();
    const QList<int> sevenThree{7, 3};
    QTest::newRow("first header") << sevenThree << 0 << QPoint(40, 2) << int(Qt::LeftButton) << -1 << 1;
    QTest::newRow("second header") << sevenThree << 0 << QPoint(40, h + 2 * Cell + 2) << int(Qt::LeftButton)
                                   << -1 << 1;
    // The first group's second row holds positions 5 and 6 in columns 0 and 1, so column 3 is
    // free.
    QTest::newRow("empty cell after a group's last item")
        << sevenThree << 0 << QPoint(3 * Cell + 5, h + Cell + 5) << int(Qt::LeftButton) << -1 << 1;
    // The x of 164 falls in the 10 spare pixels beside the fifth column, which ends at 160.
    QTest::newRow("right of the last column")
        << sevenThree << 0 << QPoint(Columns * Cell + 4, h + 5) << int(Qt::LeftButton) << -1 << 1;
    QTest::newRow("below the content")
        << sevenThree << 0 << QPoint(10, 2 * h + 3 * Cell + 5) << int(Qt::LeftButton) << -1 << 1;
    // One pixel inside column 1 of the second group's row, which is position 7 + 1 = 8. Going from
    // one selected item to another sends two signals; hitting empty space or the selected item
    // again sends one.
    QTest::newRow("item of the second group")
        << sevenThree << 0 << QPoint(Cell + 1, 2 * h + 2 * Cell + 1) << int(Qt::LeftButton) << 8 << 2;
    // The point (159, h + 31) is the last pixel of cell 4, which checks the far edge of the cell
    // along with the right button.
    QTest::newRow("right button selects too")
        << sevenThree << 0 << QPoint(4 * Cell + 31, h + 31) << int(Qt::RightButton) << 4 << 2;
    QTest::newRow("the selected item again")
        << sevenThree << 0 << QPoint(2 * Cell + 3, h + 3) << int(Qt::LeftButton) << 2 << 1;
    QTest::newRow("ungrouped: item") << QList<int>() << 7 << QPoint(Cell + 5, Cell + 5) << int(Qt::LeftButton)
                                     << 6 << 2;
    QTest::newRow("ungrouped: empty cell")
        << QList<int>() << 7 << QPoint(2 * Cell + 5, Cell + 5) << int(Qt::LeftButton) << -1 << 1;
    // Seven items make two rows covering y = 0 to 63, so y = 64 is the first pixel below them.
    QTest::newRow("ungrouped: below the rows")
        << QList<int>() << 7 << QPoint(5, 2 * Cell) << int(Qt::LeftButton) << -1 << 1;
}

void CharacterGridTest::hitTest()
{
    QFETCH(QList<int>, groups);
    QFETCH(int, ungrouped);
    QFETCH(QPoint, point);
    QFETCH(int, button);
    QFETCH(int, expected);
    QFETCH(int, notifications);

    auto grid = MakeGrid(groups, ungrouped);
    // Each row starts with position 2 selected, so a click that hits nothing has a selection to
    // clear and a focus item to keep.
    ClickItem(*grid, 2);
    QSignalSpy spy(grid.get(), &CharacterGrid::selectionChanged);

    QTest::mouseClick(grid->viewport(), static_cast<Qt::MouseButton>(button), {}, point);

    QCOMPARE(grid->FirstSelected(), Opt(expected));
    QCOMPARE(spy.count(), notifications);
    // The focus item stays where no item was hit.
    QCOMPARE(grid->FocusItem(), Opt(expected < 0 ? 2 : expected));
    HarunamiTest::SaveWidgetPicture(*grid, PictureName("hit"));
}

void CharacterGridTest::emptyGroupTakesNoSpace()
{
    const int h = HeaderHeight();
    // The first group is empty, so position 0 lies under the second group's header at h and not at
    // 2 * h. The six items of the last group fill one row and start another, which puts position 6
    // at the left edge again.
    auto grid = MakeGrid({0, 1, 6});
    QCOMPARE(grid->ItemRect(0), QRect(0, h, Cell, Cell));
    QCOMPARE(grid->ItemRect(1), QRect(0, 2 * h + Cell, Cell, Cell));
    QCOMPARE(grid->ItemRect(6), QRect(0, 2 * h + 2 * Cell, Cell, Cell));

    // Removing a group's only item takes its header away too.
    grid->RemoveItem(0);
    // The former position 1 has moved up to 0. Its group's header is now the first one shown, so
    // the item sits at h.
    QCOMPARE(grid->ItemRect(0), QRect(0, h, Cell, Cell));
    HarunamiTest::SaveWidgetPicture(*grid, QStringLiteral("CharacterGrid-empty-group"));
}

void CharacterGridTest::itemsKeepGroupRunsInOrder()
{
    // The two empty groups are filled out of order on purpose. The values go through 10, then 1
    // 10, then 1 9 10, then 1 2 9 10, then 0 1 2 9 10, and 11 goes at the end.
    auto grid = MakeGrid({0, 0});
    grid->AddItem(10, BarGlyph(), "", 1);
    grid->AddItem(1, BarGlyph(), "", 0);
    // Value 10 is at position 1 here and ends up at position 4. The checks below look it up by
    // value to show that focus and selection moved along with it.
    ClickItem(*grid, 1); // value 10
    grid->InsertItemFirst(9, BarGlyph(), "", 1);
    grid->AddItem(2, BarGlyph(), "", 0);
    grid->InsertItemFirst(0, BarGlyph(), "", 0);
    grid->AddItem(11, BarGlyph(), "", 1);

    const std::vector<std::uint32_t> expected{0, 1, 2, 9, 10, 11};
    QCOMPARE(grid->ItemCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < grid->ItemCount(); ++i) {
        QCOMPARE(grid->Item(i).value, expected[static_cast<std::size_t>(i)]);
    }
    // The focus and the selection follow their item as others are inserted before it.
    QCOMPARE(grid->Item(*grid->FocusItem()).value, 10u);
    QCOMPARE(grid->Item(*grid->FirstSelected()).value, 10u);
    // Position 3 holds value 9, the first of the second group. Above it are one header, one row of
    // three items and its own header.
    QCOMPARE(grid->ItemRect(3)->top(), 2 * HeaderHeight() + Cell);

    auto plain = MakeGrid({}, 0);
    plain->AddItem(1, BarGlyph(), "one");
    plain->InsertItemFirst(0, BarGlyph(), "zero");
    plain->AddItem(2, BarGlyph(), "two", 7); // no such group: the end of the sequence
    QCOMPARE(plain->Item(0).text, std::string("zero"));
    QCOMPARE(plain->Item(2).value, 2u);
    QCOMPARE(plain->ItemRect(2), QRect(2 * Cell, 0, Cell, Cell));
    HarunamiTest::SaveWidgetPicture(*grid, QStringLiteral("CharacterGrid-runs"));
}

void CharacterGridTest::outOfRangePositionsThrow()
{
    auto grid = MakeGrid({}, 3);
    // Positions are checked at both ends: 3 is one past the last of three items, -1 is below the
    // first.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid->Item(3));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid->RemoveItem(-1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid->RemoveItem(3));
    // The rejected calls must leave the grid as it was.
    QCOMPARE(grid->ItemCount(), 3);
    // Asking for the menu of a group that does not exist gives a null pointer, whereas a bad item
    // position throws.
    QCOMPARE(grid->GroupMenu(0), nullptr);
}

void CharacterGridTest::degenerateCellSizes_data()
{
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<int>("columns");

    // The expected 100 columns in 100 pixels mean that a zero width counts as one pixel, which
    // also avoids dividing by zero.
    QTest::newRow("zero") << QSize(0, 0) << 100;
    // 100 / 12 gives 8 whole columns; the remaining 4 pixels stay empty.
    QTest::newRow("smaller than the margins") << QSize(12, 7) << 8;
    // At least one column is kept, even when a cell is wider than the viewport.
    QTest::newRow("wider than the grid") << QSize(500, 40) << 1;
}

void CharacterGridTest::degenerateCellSizes()
{
    QFETCH(QSize, cell);
    QFETCH(int, columns);

    CharacterGrid grid;
    grid.SetCellSize(cell.width(), cell.height());
    grid.resize(100 + 2 * grid.frameWidth(), 100 + 2 * grid.frameWidth());
    grid.AddGroup(QStringLiteral("Group"), nullptr);
    for (std::uint32_t i = 0; i < 20; ++i) {
        grid.AddItem(i, BarGlyph(), "", 0);
    }
    // A scroll bar would narrow the 100 pixel viewport and change the column count. The range
    // still exists: in one column, 20 rows of 40 pixels are far taller than the view.
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.show();
    QCOMPARE(grid.Columns(), columns);
    // The first End just takes position 0, as there is no focus item yet; the second goes to
    // position 19.
    QTest::keyClick(&grid, Qt::Key_End);
    QTest::keyClick(&grid, Qt::Key_End);
    QCOMPARE(grid.FirstSelected(), Opt(19));
    // Grabbing the widget forces a paint, so drawing is exercised with cells that leave no room
    // for a glyph.
    QVERIFY(!grid.grab().isNull());
    HarunamiTest::SaveWidgetPicture(grid, PictureName("degenerate-cells"));
}

void CharacterGridTest::doubleClickSendsDefaultCommand_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("command"); // -1: none

    QTest::newRow("first group's default") << 0 << 32799;
    // The first group's default also appears in this menu, as its second entry. The row passes
    // just when the group's own menu decides, and its default action rather than a known id.
    QTest::newRow("second group's default") << 1 << 32809;
    // The grid has a menu of its own in this test, and still nothing is sent: an item in a group
    // without a menu does not fall back on the grid's menu.
    QTest::newRow("group without a menu") << 2 << -1;
    QTest::newRow("menu without a default") << 3 << -1;
    QTest::newRow("disabled default") << 4 << -1;
    // Number 5 is no group of the grid but a marker that makes the test build a second grid
    // without groups.
    QTest::newRow("item without a group uses the grid's menu") << 5 << 32800;
}

void CharacterGridTest::doubleClickSendsDefaultCommand()
{
    QFETCH(int, group);
    QFETCH(int, command);

    // The menus are declared before the grid and so outlive it. The grid hands back the very same
    // pointer through GroupMenu, so they have to.
    const auto learned = MakeMenu({32799, 32808, 32789});
    const auto unlearned = MakeMenu({32809, 32799});
    const auto noDefault = MakeMenu({1, 2}, false);
    const auto disabled = MakeMenu({3}, true, false);
    const auto untested = MakeMenu({32800});
    Recorder triggered;
    for (const auto* menu :
         {learned.get(), unlearned.get(), noDefault.get(), disabled.get(), untested.get()}) {
        triggered.Watch(*menu);
    }
    CharacterGrid grid;
    grid.resize(300, 400);
    grid.SetMenu(untested.get());
    grid.AddGroup(QStringLiteral("Learned Kanji"), learned.get());
    grid.AddGroup(QStringLiteral("Kanji to be Learned"), unlearned.get());
    grid.AddGroup(QStringLiteral("No menu"), nullptr);
    grid.AddGroup(QStringLiteral("No default"), noDefault.get());
    grid.AddGroup(QStringLiteral("Disabled"), disabled.get());
    // One item per group makes an item's position equal to its group number, which is why group
    // can be passed to ItemRect below.
    for (std::uint32_t g = 0; g < 5; ++g) {
        grid.AddItem(g, BarGlyph(), "", g);
    }
    grid.show();
    QCOMPARE(grid.GroupMenu(1), unlearned.get());

    std::unique_ptr<CharacterGrid> plain;
    CharacterGrid* target = &grid;
    // The ungrouped grid has a single item, so group is set to 0 to serve as its position.
    if (group == 5) {
        plain = std::make_unique<CharacterGrid>();
        plain->SetMenu(untested.get());
        plain->AddItem(7, BarGlyph(), "");
        plain->show();
        target = plain.get();
        group = 0;
    }
    QSignalSpy commands(target, &CharacterGrid::defaultCommandTriggered);
    const auto rect = target->ItemRect(group);
    QVERIFY(rect.has_value());
    // A real double click is a click followed by the double-click event.
    QTest::mouseClick(target->viewport(), Qt::LeftButton, {}, rect->center());
    QTest::mouseDClick(target->viewport(), Qt::LeftButton, {}, rect->center());

    // The double click sends one signal or none; the preceding single click must not send a
    // command itself.
    QCOMPARE(commands.count(), command < 0 ? 0 : 1);
    if (command >= 0) {
        QCOMPARE(CommandOf(commands.first()), command);
    }
    // The action itself ran, once: what its owner connected to it does the work.
    QCOMPARE(triggered.commands, command < 0 ? QList<int>{} : QList<int>{command});
    // A double click where no item is: the press clears the selection, so nothing is sent.
    commands.clear();
    const QPoint nowhere(target->viewport()->width() - 2, 2);
    QTest::mouseClick(target->viewport(), Qt::LeftButton, {}, nowhere);
    QTest::mouseDClick(target->viewport(), Qt::LeftButton, {}, nowhere);
    QCOMPARE(commands.count(), 0);
    HarunamiTest::SaveWidgetPicture(*target, PictureName("double-click"));
}

void CharacterGridTest::keyboardContextMenuAtCellCentre()
{
    const auto menu = MakeMenu({32799, 32809});
    auto grid = MakeGrid({}, 8);
    grid->SetMenu(menu.get());
    Recorder triggered;
    triggered.Watch(*menu);
    QSignalSpy commands(grid.get(), &CharacterGrid::contextCommandTriggered);

    // Without a selected item nothing is shown.
    bool shown = false;
    // The timer is set before the event because a context menu may run its own event loop, in
    // which sendEvent would not return until the menu closes. If no menu opens, RunPendingWork
    // lets the timer fire and it finds no popup.
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shown = true;
            popup->close();
        }
    });
    // The event carries the position (0, 0), far from the cell. The grid has to work out the
    // menu's place itself.
    QContextMenuEvent none(QContextMenuEvent::Keyboard, QPoint(0, 0), grid->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(grid.get(), &none);
    HarunamiTest::RunPendingWork();
    QVERIFY(!shown);

    ClickItem(*grid, 6);
    const QRect cell = *grid->ItemRect(6);
    const QPoint centre =
        grid->viewport()->mapToGlobal(QPoint(cell.left() + Cell / 2, cell.top() + Cell / 2));
    QPoint shownAt;
    // Acts as the user inside the open menu: the first Down highlights the first entry, the second
    // Down the one with id 32809, and Return runs it. If no menu appears, shownAt stays at its
    // default and the comparison below fails.
    QTimer::singleShot(0, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shownAt = popup->pos();
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), grid->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(grid.get(), &event);

    QCOMPARE(shownAt, centre);
    QCOMPARE(commands.count(), 1);
    QCOMPARE(CommandOf(commands.first()), 32809);
    // The signal and the action are checked apart, as owners may rely on either one.
    QCOMPARE(triggered.commands, QList<int>{32809});
    HarunamiTest::SaveWidgetPicture(*grid, QStringLiteral("CharacterGrid-context-menu"));
}

void CharacterGridTest::commandsBringTheSelectedItemIntoView()
{
    const auto menu = MakeMenu({32800});
    auto grid = MakeScrolledGrid();
    grid->SetMenu(menu.get());
    QScrollBar* bar = grid->verticalScrollBar();
    QSignalSpy commands(grid.get(), &CharacterGrid::defaultCommandTriggered);
    QSignalSpy chosen(grid.get(), &CharacterGrid::contextCommandTriggered);

    // Row 3 shows its top four pixels: enough for a double click.
    const QPoint partly(Cell / 2, 3 * Cell + 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, partly);
    QCOMPARE(grid->FirstSelected(), Opt(15));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, partly);
    // Neither the click nor the double click scrolls, so the cell does not move away between the
    // two presses.
    QCOMPARE(bar->value(), 0);
    QCOMPARE(commands.count(), 1);

    // Scrolled out of sight, the keyboard's menu centres it first.
    bar->setValue(10 * Cell);
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), grid->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(grid.get(), &event);
    // Row 3 has its middle at 96 + 16 = 112; less half the view of 100 pixels, that gives an
    // offset of 62.
    QCOMPARE(bar->value(), 3 * Cell + Cell / 2 - 50);
    QCOMPARE(commands.count(), 1);
    QCOMPARE(chosen.count(), 0); // closed without a choice
    HarunamiTest::SaveWidgetPicture(*grid, QStringLiteral("CharacterGrid-commands-scroll"));
}

void CharacterGridTest::scrollIntoView_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("focus");
    QTest::addColumn<int>("offset");

    // 200 items in 40 rows of 32 pixels, 100 pixels visible: the offset runs from 0 to 1180.
    const int down = Qt::Key_Down;
    QTest::newRow("first key keeps the top") << QList<int>{down} << 0 << 0;
    // The first Down takes position 0 and the next two reach 5 and 10. Row 2 ends at y = 96,
    // inside the 100 visible pixels.
    QTest::newRow("fully visible rows do not scroll") << QList<int>{down, down, down} << 10 << 0;
    // Position 15 is in row 3, at 96 to 128, which is cut off at 100. Its middle at 112 less 50
    // gives 62.
    QTest::newRow("a partly visible row is centred") << QList<int>{down, down, down, down} << 15 << 62;
    // Position 199 is in row 39, with its middle at 1248 + 16 = 1264. Centring would need 1214,
    // which is cut to the maximum of 1180.
    QTest::newRow("End is centred as far as the range allows")
        << QList<int>{down, int(Qt::Key_End)} << 199 << 1180;
    QTest::newRow("Home goes back to the top")
        << QList<int>{down, int(Qt::Key_End), int(Qt::Key_Home)} << 0 << 0;
    // From 199 the keys lead to 194, 189 and 184. At offset 1180 the rows 37 to 39 are fully
    // visible, so just the third Up scrolls: row 36 has its middle at 1168, and less 50 that is
    // 1118.
    QTest::newRow("a row above the visible area is centred")
        << QList<int>{down, int(Qt::Key_End), int(Qt::Key_Up), int(Qt::Key_Up), int(Qt::Key_Up)} << 184
        << 1118;
}

void CharacterGridTest::scrollIntoView()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, focus);
    QFETCH(int, offset);

    auto grid = MakeScrolledGrid();
    QCOMPARE(grid->Columns(), Columns);
    QCOMPARE(grid->viewport()->height(), 100);
    for (int key : keys) {
        QTest::keyClick(grid.get(), static_cast<Qt::Key>(key));
    }
    QCOMPARE(grid->FocusItem(), Opt(focus));
    QCOMPARE(grid->verticalScrollBar()->value(), offset);
    // ItemRect is relative to the viewport, so it moves with the scroll offset. For position 184
    // the top is 36 * 32 - 1118 = 34.
    QCOMPARE(grid->ItemRect(focus)->top(), focus / Columns * Cell - offset);
    HarunamiTest::SaveWidgetPicture(*grid, PictureName("scroll"));
}

void CharacterGridTest::userScrolling()
{
    auto grid = MakeScrolledGrid();
    QCOMPARE(grid->Columns(), Columns);
    QScrollBar* bar = grid->verticalScrollBar();
    // The number of lines per notch is a setting of the whole application, so it is fixed at 2 for
    // the sums below and put back afterwards.
    const int lines = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(2);
    // Sends a wheel event with an angle delta and no pixel delta. Qt counts 120 as one notch of a
    // usual mouse wheel, and negative values scroll down.
    const auto wheel = [&](int delta) {
        const QPoint at(20, 20);
        QWheelEvent event(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    };

    wheel(-120);
    // One notch is two lines and a line is one cell row, so the offset goes to 64.
    QCOMPARE(bar->value(), 2 * Cell);
    wheel(-60); // half a notch waits for the other half
    QCOMPARE(bar->value(), 2 * Cell);
    wheel(-60);
    QCOMPARE(bar->value(), 4 * Cell);
    wheel(240);
    QCOMPARE(bar->value(), 0);
    QApplication::setWheelScrollLines(lines);

    // Page clicks move a tenth of the range; arrows one cell.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The 40 rows are 1280 pixels high, so a page step is 128, or four rows. The arrow then adds
    // 32, and the page step back leaves 32.
    QCOMPARE(bar->value(), 40 * Cell / 10);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(bar->value(), 40 * Cell / 10 + Cell);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(bar->value(), Cell);
    HarunamiTest::SaveWidgetPicture(*grid, QStringLiteral("CharacterGrid-user-scrolling"));
}

void CharacterGridTest::beginUpdateDefersLayout()
{
    // Five items fill one row in a view 100 pixels high, so there is no scroll range to begin
    // with.
    auto grid = MakeGrid({}, 5, 100);
    QScrollBar* bar = grid->verticalScrollBar();
    QCOMPARE(bar->maximum(), 0);

    grid->BeginUpdate();
    grid->RemoveAll();
    for (std::uint32_t i = 0; i < 30; ++i) {
        grid->AddItem(i, BarGlyph(), "");
    }
    grid->RemoveItem(29);
    // Between BeginUpdate and EndUpdate the range keeps its old value, although 29 items are in
    // the grid by now.
    QCOMPARE(bar->maximum(), 0);
    grid->grab(); // painting a layout that lags behind is safe
    grid->EndUpdate();

    QTRY_VERIFY(bar->isVisible()); // the scroll area shows its bar from the event loop
    // The scroll bar that has just appeared narrows the viewport, so the columns are counted from
    // its present width and not from the usual five.
    QCOMPARE(grid->Columns(), (grid->viewport()->width()) / Cell);
    // Rounds up, so that a partly filled last row counts: 29 items need 6 rows in five columns,
    // and 8 rows in four.
    const int rows = (29 + grid->Columns() - 1) / grid->Columns();
    QCOMPARE(bar->maximum(), rows * Cell - 100);
    QVERIFY(grid->ItemRect(7).has_value());
    HarunamiTest::SaveWidgetPicture(*grid, QStringLiteral("CharacterGrid-begin-update"));
}

void CharacterGridTest::emptyText()
{
    auto grid = MakeGrid({}, 0, 300);
    grid->setPalette(TestPalette());
    const QRgb white = qRgb(255, 255, 255);
    QImage picture = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Without items and without a text the viewport is plain background, so the bounds stay null.
    QCOMPARE(InkBounds(picture, picture.rect(), white), QRect());

    const QString text =
        QStringLiteral("To learn characters press 'Lesson' button and then test learned characters "
                       "by pressing 'Test' button.");
    grid->SetEmptyText(text);
    picture = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect ink = InkBounds(picture, picture.rect(), white);
    QVERIFY(!ink.isEmpty());

    const QFontMetrics appFont(QApplication::font());
    // The mean letter width, rounded to the nearest pixel: the 52 letters' advance is divided by
    // 26, then 1 is added and the sum halved. An advance of 312 gives 12, then 13, then 6.
    const int baseWidth =
        (appFont.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
             26 +
         1) /
        2;
    // Margins of 7 dialog units each way: a horizontal unit is a quarter of the base width, a
    // vertical one an eighth of the font height. With a base of 6 by 13 pixels that makes 10 and
    // 11.
    const int marginX = 7 * baseWidth / 4;
    const int marginY = 7 * appFont.height() / 8;
    const QRect area = picture.rect().adjusted(marginX, marginY, -marginX, -marginY);
    const QFontMetrics textFont(QFont(QStringLiteral("Tahoma"), 8));
    // The rectangle is 10000 pixels tall so that its height does not limit the result; just the
    // width makes the text wrap.
    const int textHeight =
        textFont.boundingRect(QRect(0, 0, area.width(), 10000), Qt::TextWordWrap | Qt::AlignHCenter, text)
            .height();
    // The text block sits above the middle: 38.3% of the free height goes above it. With 278
    // pixels of area and 26 of text, 252 are free and 96 of them lie above.
    const int top = area.top() + static_cast<int>((area.height() - textHeight) * 0.383);

    QVERIFY2(textHeight >= 2 * textFont.height(), "the text wraps");
    QVERIFY(ink.left() >= area.left() && ink.right() <= area.right());
    // The first ink must fall within the first line and not exactly at its top, since letters
    // start a little below the line's upper edge.
    QVERIFY(ink.top() >= top && ink.top() < top + textFont.height());
    QVERIFY(ink.bottom() < top + textHeight);
    // Equal gaps left and right show that the text is centred; glyph side bearings account for the
    // few pixels allowed.
    QVERIFY(std::abs((ink.left() - area.left()) - (area.right() - ink.right())) <= 3);
    QCOMPARE(picture.pixel(ink.center().x(), 2), white);
    HarunamiTest::SaveWidgetPicture(*grid, QStringLiteral("CharacterGrid-empty-text"));

    // Items hide the text.
    grid->AddItem(1, BarGlyph(), "");
    picture = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Looks below the item's row, where the text was drawn before. Blank there means that one item
    // is enough to hide it.
    QVERIFY(InkBounds(picture, QRect(0, Cell, picture.width(), picture.height() - Cell), white).isEmpty());
}

void CharacterGridTest::headerPainting()
{
    auto grid = MakeGrid({3}, 0, 200);
    // The line under the header fades out over 300 pixels, more than the usual 170 of the
    // viewport, so the grid is made 200 pixels wider to show where it ends.
    grid->resize(grid->width() + 200, grid->height());
    grid->setPalette(TestPalette());
    const QImage picture = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    HarunamiTest::SaveWidgetPicture(*grid, QStringLiteral("CharacterGrid-header"));
    const int h = HeaderHeight();
    const QRgb white = qRgb(255, 255, 255);

    QCOMPARE(picture.pixel(0, h - 1), qRgb(61, 149, 255));
    // Halfway along, the colour is the mean of the start colour and white: (61 + 255) / 2 = 158
    // for red and (149 + 255) / 2 = 202 for green.
    QCOMPARE(picture.pixel(150, h - 1), qRgb((61 + 255) / 2, (149 + 255) / 2, 255));
    QCOMPARE(picture.pixel(300, h - 1), white);
    const QColor nearEnd = QColor::fromRgb(picture.pixel(299, h - 1));
    QVERIFY(nearEnd.red() >= 254 && nearEnd.green() >= 254);
    // One pixel high.
    QCOMPARE(picture.pixel(0, h - 2), white);
    QCOMPARE(picture.pixel(0, h), white);

    // The name, in black, from x = 13.
    const QRect name = InkBounds(picture, QRect(0, 0, picture.width(), h - 1), white);
    QVERIFY(!name.isEmpty());
    QVERIFY2(name.left() >= 13 && name.left() <= 15, qPrintable(QString::number(name.left())));
    // Smoothed letters have many grey pixels, so a single pure black one is enough to prove the
    // text colour.
    bool black = false;
    for (int x = name.left(); x <= name.right(); ++x) {
        for (int y = name.top(); y <= name.bottom(); ++y) {
            black = black || picture.pixel(x, y) == qRgb(0, 0, 0);
        }
    }
    QVERIFY(black);
}

void CharacterGridTest::cellPainting_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QColor>("inner");
    QTest::addColumn<QColor>("glyph");

    const QPalette p = TestPalette();
    QTest::newRow("unselected") << false << true << p.color(QPalette::Base) << p.color(QPalette::Text);
    QTest::newRow("selected with focus")
        << true << true << p.color(QPalette::Highlight) << p.color(QPalette::HighlightedText);
    // Without the keyboard focus the fill takes the disabled text grey in place of the highlight
    // colour, while the glyph keeps the highlighted text colour.
    QTest::newRow("selected without focus")
        << true << false << p.color(QPalette::Disabled, QPalette::Text) << p.color(QPalette::HighlightedText);
}

void CharacterGridTest::cellPainting()
{
    QFETCH(bool, selected);
    QFETCH(bool, focused);
    QFETCH(QColor, inner);
    QFETCH(QColor, glyph);

    QWidget window;
    // The line edit is there to take the focus away from the grid. Both widgets are children of
    // window, which deletes them.
    auto* elsewhere = new QLineEdit(&window);
    auto* grid = new CharacterGrid(&window);
    grid->setPalette(TestPalette());
    grid->SetCellSize(60, 60);
    grid->setGeometry(0, 30, 200, 200);
    grid->AddItem(1, BarGlyph(), "");
    grid->AddItem(2, BarGlyph(), "");
    window.resize(220, 240);
    window.show();
    window.activateWindow();
    // hasFocus() is true just for a widget in the active window, so the test waits for activation
    // before it sets the focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (selected) {
        ClickItem(*grid, 1);
    }
    if (focused) {
        grid->setFocus();
    } else {
        elsewhere->setFocus();
    }
    QCOMPARE(grid->hasFocus(), focused);

    const QImage picture = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    HarunamiTest::SaveWidgetPicture(*grid, PictureName("cell"));
    // Looks at the second cell. When nothing has been clicked, a focused grid frames the first
    // cell, which would disturb the edge pixels of the unselected case.
    const QRect cell = *grid->ItemRect(1);
    const QImage image = picture.copy(cell);
    const QRgb base = TestPalette().color(QPalette::Base).rgb();
    // The fill is inset: (2, 2) and (57, 57) near the corners keep the background, while (6, 6)
    // already has the fill colour.
    QCOMPARE(image.pixel(2, 2), base);
    QCOMPARE(image.pixel(6, 6), inner.rgb());
    QCOMPARE(image.pixel(57, 57), base);

    // The bar of the glyph crosses the middle of the glyph area in full cover.
    int exact = 0;
    int other = 0;
    for (int x = 10; x < 50; ++x) {
        for (int y = 10; y < 50; ++y) {
            const QRgb pixel = image.pixel(x, y);
            // The comparison yields 0 or 1 and so counts pixels. Edge pixels are blended and match
            // neither colour; the second counter looks for the glyph colour of the opposite
            // selection state, which must not appear at all.
            exact += pixel == glyph.rgb();
            other += pixel == (selected ? TestPalette().color(QPalette::Text)
                                        : TestPalette().color(QPalette::HighlightedText))
                                  .rgb();
        }
    }
    QVERIFY2(exact >= 20, qPrintable(QString::number(exact)));
    QCOMPARE(other, 0);

    // The dotted focus rectangle inverts every other pixel of its outline.
    const bool focusShown = selected && focused;
    // Inverting the white background gives black. The pixel at (4, 4) is inverted and its
    // neighbour at (5, 4) is not, which makes the outline dotted.
    QCOMPARE(image.pixel(4, 4) == (base ^ 0x00FFFFFFu), focusShown);
    QCOMPARE(image.pixel(5, 4), base);
}

// The cell with the keyboard focus has a frame in the highlight colour at its edge, selected or not; before
// the first move it is the first cell, where the first key goes.
void CharacterGridTest::focusFrame_data()
{
    QTest::addColumn<int>("clicked");     // position clicked first; -1 for none
    QTest::addColumn<bool>("clickAside"); // then a click on empty space, which leaves only the focus
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("framed"); // -1 for none
    QTest::newRow("no focus item yet: the first cell") << -1 << false << true << 0;
    QTest::newRow("the selected cell") << 2 << false << true << 2;
    QTest::newRow("the focus item, no longer selected") << 2 << true << true << 2;
    QTest::newRow("the grid without the focus") << 2 << false << false << -1;
}

void CharacterGridTest::focusFrame()
{
    QFETCH(int, clicked);
    QFETCH(bool, clickAside);
    QFETCH(bool, focused);
    QFETCH(int, framed);

    QWidget window;
    auto* elsewhere = new QLineEdit(&window);
    auto* grid = new CharacterGrid(&window);
    grid->setPalette(TestPalette());
    grid->SetCellSize(60, 60);
    grid->setGeometry(0, 30, 200, 200);
    for (std::uint32_t value = 1; value <= 3; ++value) {
        grid->AddItem(value, BarGlyph(), "");
    }
    window.resize(220, 240);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (clicked >= 0) {
        ClickItem(*grid, clicked);
    }
    if (clickAside) {
        // Three cells of 60 pixels end at x = 180, and their single row ends at y = 60, so this
        // point is clear of all of them.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(190, 190));
        QCOMPARE(grid->SelectedCount(), 0);
    }
    if (focused) {
        grid->setFocus();
    } else {
        elsewhere->setFocus();
    }
    QCOMPARE(grid->hasFocus(), focused);

    const QImage picture = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    HarunamiTest::SaveWidgetPicture(*grid, PictureName("focus"));
    const QRgb highlight = TestPalette().color(QPalette::Highlight).rgb();
    for (int position = 0; position < 3; ++position) {
        const QImage cell = picture.copy(*grid->ItemRect(position));
        const bool frame = position == framed;
        // The points sample all four edges at two depths: the outermost pixel at (0, 0) and (59,
        // 59), the second one in at (1, 30) and (30, 58). They lie outside the inset selection
        // fill, so that the fill's highlight colour cannot pass for a frame.
        for (const QPoint at : {QPoint(0, 0), QPoint(1, 30), QPoint(30, 58), QPoint(59, 59)}) {
            QVERIFY2((cell.pixel(at) == highlight) == frame,
                     qPrintable(QStringLiteral("cell %1 at %2,%3").arg(position).arg(at.x()).arg(at.y())));
        }
    }
}

void CharacterGridTest::cachedGlyphsShowWhatDrawingShows()
{
    // Curves and a slant give partly covered pixels, which blend with what lies under them.
    ElementVariant glyph;
    glyph.SetSize(109, 109);
    Stroke curve;
    curve.SetStart({15.0f, 20.0f});
    curve.AddSegment({SegmentKind::Bezier, {40.0f, 90.0f}, {70.0f, -10.0f}, {95.0f, 80.0f}});
    Stroke slant;
    slant.SetStart({20.0f, 95.0f});
    slant.AddSegment({SegmentKind::Line, {87.0f, 33.0f}, {}, {}});
    glyph.AddStroke(curve);
    glyph.AddStroke(slant);

    // Draws the expected cell directly with the renderer, bypassing the grid: background first,
    // then the glyph in 46 - 2 * 10 = 26 pixels inside a margin of 10.
    const auto reference = [&](const QPalette& palette) {
        QImage cell(46, 46, QImage::Format_RGB32);
        cell.fill(palette.color(QPalette::Base));
        Harunami::DrawingSurface surface(cell);
        Harunami::RenderVariantSmooth(surface, QRect(10, 10, 26, 26), glyph, palette.color(QPalette::Text),
                                      1);
        return cell;
    };
    // Cuts one cell out of a fresh grab of the viewport, in the same pixel format as the
    // reference, so the two images can be compared whole.
    const auto shown = [](CharacterGrid& grid, int position) {
        return grid.viewport()
            ->grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(*grid.ItemRect(position));
    };

    QPalette palette = TestPalette();
    CharacterGrid grid;
    grid.setPalette(palette);
    grid.SetCellSize(46, 46);
    grid.resize(200, 200);
    grid.AddItem(1, glyph, "");
    grid.AddItem(2, glyph, "");
    grid.show();
    QCOMPARE(shown(grid, 0), reference(palette));

    // A selected drawing does not take the place of the unselected one.
    ClickItem(grid, 0);
    // Proves that selecting does change the picture; without this, the check after the next click
    // would say little.
    QVERIFY(shown(grid, 0) != reference(palette));
    ClickItem(grid, 1);
    QCOMPARE(shown(grid, 0), reference(palette));

    // New colours draw the glyphs again.
    palette.setColor(QPalette::Text, QColor(200, 30, 30));
    palette.setColor(QPalette::Base, QColor(30, 30, 60));
    grid.setPalette(palette);
    QCOMPARE(shown(grid, 0), reference(palette));
    HarunamiTest::SaveWidgetPicture(grid, QStringLiteral("CharacterGrid-cached-glyphs"));
}

void CharacterGridTest::updateAreaDrawsEveryCellItMeets_data()
{
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<QRect>("area");

    const int h = HeaderHeight();
    // Row 1 covers h + 32 to h + 64, so this strip of ten pixels lies wholly inside it.
    QTest::newRow("inside one row") << QList<int>{12} << 0 << QRect(0, h + 40, 170, 10);
    // The strip runs from h + 60 to h + 68 and crosses the border between rows 1 and 2 at h + 64.
    QTest::newRow("across a row boundary") << QList<int>{12} << 0 << QRect(0, h + 60, 170, 8);
    // From x = 50 to 80 the area cuts into columns 1 and 2, which meet at 64, through all three
    // rows.
    QTest::newRow("part of two columns") << QList<int>{12} << 0 << QRect(50, h, 30, 3 * Cell);
    // Covers the last 3 pixels of the first group's row, the whole second header and the first 7
    // pixels of the row under it.
    QTest::newRow("second group's header and first row")
        << QList<int>{4, 8} << 0 << QRect(0, h + Cell - 3, 170, h + 10);
    QTest::newRow("scrolled rows") << QList<int>{40, 40} << 100 << QRect(0, 30, 170, 45);
}

void CharacterGridTest::updateAreaDrawsEveryCellItMeets()
{
    QFETCH(QList<int>, groups);
    QFETCH(int, scroll);
    QFETCH(QRect, area);

    auto grid = MakeGrid(groups, 0, 300);
    grid->setPalette(TestPalette());
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->resize(grid->width() + grid->verticalScrollBar()->sizeHint().width(), grid->height());
    // The first key takes position 0 and the second moves on to 1.
    QTest::keyClick(grid.get(), Qt::Key_Right); // a selected cell among the others
    QTest::keyClick(grid.get(), Qt::Key_Right);
    grid->verticalScrollBar()->setValue(scroll);
    // The scroll bar would clamp a value outside its range, so this makes sure that the row tests
    // the offset it names.
    QCOMPARE(grid->verticalScrollBar()->value(), scroll);

    QImage full(grid->viewport()->size(), QImage::Format_RGB32);
    grid->viewport()->render(&full);
    QImage part(grid->viewport()->size(), QImage::Format_RGB32);
    // Magenta does not occur in the test palette, so a pixel that the partial paint leaves out
    // stays visible as a difference.
    part.fill(Qt::magenta);
    // Paints just the given region, at the same place in the image, as an update of that area
    // would.
    grid->viewport()->render(&part, area.topLeft(), QRegion(area));
    QCOMPARE(part.copy(area), full.copy(area));
    HarunamiTest::SaveWidgetPicture(*grid, PictureName("update-area"));
}

void CharacterGridTest::cellsFollowTheFont_data()
{
    QTest::addColumn<double>("points");
    QTest::newRow("the designed font") << 8.0;
    QTest::newRow("zoomed to 150 %") << 12.0;
    QTest::newRow("zoomed to 200 %") << 16.0;
}

void CharacterGridTest::cellsFollowTheFont()
{
    QFETCH(double, points);
    CharacterGrid grid;
    // The cell size is given in dialog units, so that it follows the font set further down.
    grid.SetCellDialogUnits(31);
    // Three rows are wanted and one is the least, which is what sizeHint and minimumSizeHint are
    // checked against. Both count rows and frame but no header.
    grid.SetRowsShown(3, 1);
    grid.AddGroup(QStringLiteral("Learned Kanji"), nullptr);
    grid.AddItem(1, BarGlyph(), "", 0);
    QFont font = Harunami::DialogFont();
    font.setPointSizeF(points);
    grid.setFont(font);
    grid.resize(400, 300);
    grid.show();

    const int cell = Harunami::DialogXToPixels(31, Harunami::BaseUnitsOf(QFontMetrics(font)));
    QCOMPARE(grid.CellSize(), QSize(cell, cell));
    QFont header(QStringLiteral("Verdana"), 9, QFont::Bold);
    // The header font grows in step with the grid's font, from 9 points at the designed 8: 13.5 at
    // 12 points and 18 at 16.
    header.setPointSizeF(9.0 * points / 8.0);
    const int headerHeight = QFontMetrics(header).height() + 6;
    QCOMPARE(grid.ItemRect(0), QRect(0, headerHeight, cell, cell));
    const int frame = 2 * grid.frameWidth();
    QCOMPARE(grid.sizeHint().height(), 3 * cell + frame);
    QCOMPARE(grid.minimumSizeHint().height(), cell + frame);
    // A fixed size stays put whatever the font.
    grid.SetCellSize(40, 40);
    grid.setFont(QFont(font.family(), 20));
    QCOMPARE(grid.CellSize(), QSize(40, 40));
    HarunamiTest::SaveWidgetPicture(grid, PictureName("font"));
}

QTEST_MAIN(CharacterGridTest)
#include "CharacterGridTest.moc"
