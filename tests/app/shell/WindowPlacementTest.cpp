// SPDX-License-Identifier: MIT
#include "app/shell/WindowPlacement.h"

#include "app/shell/ProgramSettings.h"
#include "support/WidgetPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

using namespace Harunami;

// Checks how a window's rectangle is stored, read back and fitted to the screens, from single
// functions up to shown windows. The first tests feed plain values to the encoding, the fitting
// and the memory of the last normal rectangle. The later ones show real widgets and pass them
// through restore and save, comparing the window's geometry or the stored bytes. Every test
// function and data row starts with an empty settings file, and the user's settings path is
// redirected once, before the first test. The metatype declarations let data rows carry these
// types through test columns.
Q_DECLARE_METATYPE(Harunami::PlacementRect)
Q_DECLARE_METATYPE(std::vector<Harunami::ScreenArea>)
// What a window reported, in order.
using Seen = std::vector<std::pair<Qt::WindowStates, QRect>>;
// The alias is needed here: the commas inside the full type would split it into several macro
// arguments.
Q_DECLARE_METATYPE(Seen)

namespace {

// The first window rectangle of the program, before anything is restored.
const QRect FirstRect(200, 100, 300, 420);

// Takes ints so that values above 0x7F, such as 0xFE, can be listed without a narrowing error;
// each is cut to one byte.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values) {
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

} // namespace

class WindowPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void decodesOverTheCurrentRectangle_data();
    void decodesOverTheCurrentRectangle();
    void encodesLittleEndian();

    void fitsRectanglesOnTheNearestScreen_data();
    void fitsRectanglesOnTheNearestScreen();
    void fitsRectanglesSavedAtAnotherScale_data();
    void fitsRectanglesSavedAtAnotherScale();
    void remembersTheRestoredRectangle_data();
    void remembersTheRestoredRectangle();
    void keeperRefitsWhenTheScreensChange();

    void firstStartKeepsTheWindowAndStoresNothing();
    void restoresWhatWasSaved();
    void savesTheNormalRectangle_data();
    void savesTheNormalRectangle();
    void bringsAnOffScreenRectangleOntoTheScreen();
    void readsOnlyUsableValues_data();
    void readsOnlyUsableValues();
    void usesTheProgramsOwnSettingsFile();

private:
    // Returns null when the window is not exposed in time, so callers verify the pointer before
    // they use it.
    std::unique_ptr<QWidget> ShownWindow(const QRect& rect) const;

    std::unique_ptr<QTemporaryDir> m_userConfig;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and so destroyed before it: QSettings writes pending changes on
    // destruction, and its directory must still exist then.
    std::unique_ptr<QSettings> m_settings;
};

void WindowPlacementTest::initTestCase()
{
    // Whatever runs here, the real user's settings stay untouched.
    m_userConfig = std::make_unique<QTemporaryDir>();
    QVERIFY(m_userConfig->isValid());
    // The path applies to QSettings objects created afterwards, so it has to be set before any
    // test makes one. Both formats are redirected, whichever the program's own settings use.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userConfig->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_userConfig->path());
    qputenv("XDG_CONFIG_HOME", m_userConfig->path().toLocal8Bit());
}

// Qt Test calls this before each test function and before each data row, so no row sees a value
// stored by another.
void WindowPlacementTest::init()
{
    // The old settings go first, while their directory is still there; replacing m_dir removes it
    // with its files.
    m_settings.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_settings =
        std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("placement.conf")), QSettings::IniFormat);
}

std::unique_ptr<QWidget> WindowPlacementTest::ShownWindow(const QRect& rect) const
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Harunami!"));
    // The rectangle is that of the client area, without the frame. Tests that care about the frame
    // work out its margins from the shown window.
    window->setGeometry(rect);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        return nullptr;
    }
    return window;
}

void WindowPlacementTest::decodesOverTheCurrentRectangle_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("decoded");
    QTest::addColumn<PlacementRect>("expected");

    // Four 32-bit fields give 16 bytes. The rows below cut this value short or lengthen it.
    const QByteArray full = EncodePlacement({-10, 20, 310, 440});
    QTest::newRow("16 bytes replace every field") << full << true << PlacementRect{-10, 20, 310, 440};
    // Right and bottom, 500 and 600, come from the current rectangle the test passes in.
    QTest::newRow("8 bytes replace left and top") << full.left(8) << true << PlacementRect{-10, 20, 500, 600};
    // 0x32 is 50. The bytes 0x34 0x12 replace the low half of the current top, 2, whose high half
    // is zero, so the top becomes 0x1234.
    QTest::newRow("6 bytes replace left and the low half of top")
        << Bytes({0x32, 0, 0, 0, 0x34, 0x12}) << true << PlacementRect{50, 0x1234, 500, 600};
    QTest::newRow("empty value keeps the current rectangle")
        << QByteArray() << true << PlacementRect{1, 2, 500, 600};
    // One byte too many makes the whole value unusable, rather than having the extra byte dropped.
    // The expected rectangle is not compared in this row.
    QTest::newRow("17 bytes give nothing") << full + QByteArray(1, '\0') << false << PlacementRect{};
}

void WindowPlacementTest::decodesOverTheCurrentRectangle()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, decoded);
    QFETCH(PlacementRect, expected);

    // This base differs from the stored rectangle in every field, so each field of the result
    // shows which of the two it came from.
    const auto rect = DecodePlacement(value, {1, 2, 500, 600});
    QCOMPARE(rect.has_value(), decoded);
    if (decoded) {
        QCOMPARE(*rect, expected);
    }
}

void WindowPlacementTest::encodesLittleEndian()
{
    // Each field is written lowest byte first: -2 is 0xFFFFFFFE and starts with 0xFE, and
    // 0x01020304 becomes 04 03 02 01.
    QCOMPARE(EncodePlacement({-2, 0x01020304, 200, 0x7FFFFFFF}),
             Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xC8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}));
    // Right and bottom are exclusive, as the stored rectangle has them.
    QCOMPARE(ToPlacementRect(QRect(200, 100, 300, 420)), (PlacementRect{200, 100, 500, 520}));
    // The width comes back as 500 - 200 = 300. QRect::right() would give 499 for this rectangle,
    // so it cannot be used as the stored right edge.
    QCOMPARE(ToQRect({200, 100, 500, 520}), QRect(200, 100, 300, 420));
}

void WindowPlacementTest::fitsRectanglesOnTheNearestScreen_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<QRect>("expected");

    // Two screens side by side; the left one has a 30-pixel panel at its top.
    const QMargins none;
    QTest::newRow("inside the left screen")
        << QRect(100, 100, 300, 400) << none << true << QRect(100, 100, 300, 400);
    // The screen ends at 1080, so the top moves up to 1080 - 400 = 680 and the size is kept.
    QTest::newRow("its bottom below the left screen")
        << QRect(100, 900, 300, 400) << none << true << QRect(100, 680, 300, 400);
    // 120 of its 300 pixels lie left of x = 1920 and 180 lie right of it, so the right screen wins
    // and the window moves wholly onto it.
    QTest::newRow("across both, more of it on the right one")
        << QRect(1800, 100, 300, 400) << none << true << QRect(1920, 100, 300, 400);
    // The right screen ends at 1920 + 1280 = 3200 and at 1200, which gives 3200 - 300 = 2900 and
    // 1200 - 400 = 800.
    QTest::newRow("mostly off but meeting the right screen")
        << QRect(3100, 1000, 300, 400) << none << true << QRect(2900, 800, 300, 400);
    // It meets no screen, so distance decides. Only the left edge changes, as 300 to 700 already
    // fits in height.
    QTest::newRow("far right of the right screen")
        << QRect(5000, 300, 300, 400) << none << true << QRect(2900, 300, 300, 400);
    QTest::newRow("above the left screen, under its panel")
        << QRect(100, -900, 300, 400) << none << true << QRect(100, 30, 300, 400);
    QTest::newRow("below both, nearer the right one")
        << QRect(2500, 2000, 300, 400) << none << true << QRect(2500, 800, 300, 400);
    QTest::newRow("larger than the work area: shrunk to it")
        << QRect(-5000, -5000, 2500, 1500) << none << true << QRect(0, 30, 1920, 1050);
    // Shrinking is not allowed, so the window sticks out to the right and below, while its
    // top-left corner is at the work area's.
    QTest::newRow("a window that cannot be resized shows its top-left corner")
        << QRect(-5000, -5000, 2500, 1500) << none << false << QRect(0, 30, 2500, 1500);
    // The work area begins at 30 and the frame needs 28 above the client area, so the top becomes
    // 58. The left edge stays, since 10 - 4 is still on the screen.
    QTest::newRow("the frame's title bar stays under the panel too")
        << QRect(10, 10, 300, 400) << QMargins(4, 28, 4, 4) << true << QRect(10, 58, 300, 400);
    // Of the 1200 pixels the frame takes 28 above and 4 below, which leaves 1168 for the client
    // area.
    QTest::newRow("a framed window as high as the screen loses the frame's height")
        << QRect(2000, 0, 300, 1200) << QMargins(4, 28, 4, 4) << true << QRect(2000, 28, 300, 1168);
}

void WindowPlacementTest::fitsRectanglesOnTheNearestScreen()
{
    QFETCH(QRect, rect);
    QFETCH(QMargins, frame);
    QFETCH(bool, resizable);
    QFETCH(QRect, expected);

    const std::vector<ScreenArea> screens{
        {QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050)},
        {QRect(1920, 0, 1280, 1200), QRect(1920, 0, 1280, 1200)},
    };
    const QRect fitted = FitOnNearestScreen(rect, frame, screens, resizable);
    QCOMPARE(fitted, expected);
    // The result has to be stable: the screen nearest to the fitted window, frame included, is the
    // one that must contain it.
    const ScreenArea* screen = NearestScreen(fitted.marginsAdded(frame), screens);
    QVERIFY(screen != nullptr);
    // A window that cannot be resized is exempt, because it may be larger than the work area.
    QVERIFY(!resizable || screen->workArea.contains(fitted.marginsAdded(frame)));
}

namespace {
// A screen of native pixels at a scale factor, at the given logical position, with a panel along its
// bottom: what Qt reports for it in logical pixels.
ScreenArea ScaledScreen(QPoint at, QSize native, double scale, int panel)
{
    // Logical size is native size divided by the scale: 3840 x 2160 at 1.5 gives 2560 x 1440. The
    // panel is subtracted afterwards, so its height counts in logical pixels.
    const QSize logical(static_cast<int>(native.width() / scale), static_cast<int>(native.height() / scale));
    const QRect geometry(at, logical);
    return {geometry, geometry.adjusted(0, 0, 0, -panel)};
}
} // namespace

void WindowPlacementTest::fitsRectanglesSavedAtAnotherScale_data()
{
    QTest::addColumn<std::vector<ScreenArea>>("screens");
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("expected");

    // This gives 1920 x 1080 logical pixels with a work area 1040 high, the limits behind the rows
    // that use it.
    const std::vector<ScreenArea> fourKAtTwo{ScaledScreen({0, 0}, {3840, 2160}, 2.0, 40)};
    const std::vector<ScreenArea> fourKAtOneAndAHalf{ScaledScreen({0, 0}, {3840, 2160}, 1.5, 40)};
    // A laptop at 2 to the left of an external screen at 1.
    const std::vector<ScreenArea> mixed{ScaledScreen({0, 0}, {2560, 1600}, 2.0, 32),
                                        ScaledScreen({1280, 0}, {1920, 1080}, 1.0, 0)};

    // 2000 lies beyond the 1920 logical pixels, so the window moves to 1920 - 800 = 1120 and 1040
    // - 600 = 440.
    QTest::newRow("saved at 1 on the right half, restored at 2")
        << fourKAtTwo << QRect(2000, 1200, 800, 600) << QRect(1120, 440, 800, 600);
    // At 1.5 the work area is 2560 x 1400. The left edge still fits and the top becomes 1400 - 600
    // = 800.
    QTest::newRow("saved at 1 at the bottom, restored at 1.5")
        << fourKAtOneAndAHalf << QRect(300, 1300, 800, 600) << QRect(300, 800, 800, 600);
    QTest::newRow("taller than the screen at its new scale")
        << fourKAtTwo << QRect(100, 100, 700, 1500) << QRect(100, 0, 700, 1040);
    // The laptop measures 1280 x 800 logical pixels, less 32 for the panel: the height is cut from
    // 800 to 768 and the top goes to 0.
    QTest::newRow("on the laptop, taller than it is at 2")
        << mixed << QRect(100, 100, 900, 800) << QRect(100, 0, 900, 768);
    // 80 pixels of its width lie on the laptop and 520 on the external screen, so it goes to x =
    // 1280, with its top at 1080 - 700 = 380.
    QTest::newRow("mostly on the external screen")
        << mixed << QRect(1200, 500, 600, 700) << QRect(1280, 380, 600, 700);
    QTest::newRow("where the external screen was before it went")
        << fourKAtTwo << QRect(4000, 200, 600, 400) << QRect(1320, 200, 600, 400);
}

void WindowPlacementTest::fitsRectanglesSavedAtAnotherScale()
{
    QFETCH(std::vector<ScreenArea>, screens);
    QFETCH(QRect, saved);
    QFETCH(QRect, expected);
    // No frame is given, and the argument for resizing is left at its default, which lets the two
    // rows with too tall a window shrink.
    QCOMPARE(FitOnNearestScreen(saved, {}, screens), expected);
}

void WindowPlacementTest::remembersTheRestoredRectangle_data()
{
    QTest::addColumn<Seen>("seen");
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("normalGeometry");
    QTest::addColumn<QRect>("expected");

    const QRect shown(250, 150, 300, 420);
    const QRect movedOn(400, 200, 300, 420);
    // The minimised rows pass this as the geometry. Where it is the normal geometry too, the right
    // answer can come only from what was observed earlier.
    const QRect outOfSight(-32000, -32000, 160, 28);
    const QRect wholeScreen(0, 0, 1920, 1050);
    const Qt::WindowStates normal = Qt::WindowNoState;

    QTest::newRow("shown normally") << Seen{{normal, shown}} << normal << shown << shown << shown;
    QTest::newRow("minimised and moved out of sight by the window system")
        << Seen{{normal, shown}, {Qt::WindowMinimized, outOfSight}} << Qt::WindowStates(Qt::WindowMinimized)
        << outOfSight << outOfSight << shown;
    // Two normal rectangles are observed, and the later one must win.
    QTest::newRow("minimised after being moved")
        << Seen{{normal, shown}, {normal, movedOn}, {Qt::WindowMinimized, outOfSight}}
        << Qt::WindowStates(Qt::WindowMinimized) << outOfSight << outOfSight << movedOn;
    // With no normal rectangle observed there is nothing better to return than what the window
    // reports.
    QTest::newRow("minimised before it was ever shown normally")
        << Seen{{Qt::WindowMinimized, outOfSight}} << Qt::WindowStates(Qt::WindowMinimized) << outOfSight
        << outOfSight << outOfSight;
    QTest::newRow("maximised") << Seen{{normal, shown}, {Qt::WindowMaximized, wholeScreen}}
                               << Qt::WindowStates(Qt::WindowMaximized) << wholeScreen << shown << shown;
    // Both state flags are set at once. The geometry is useless here, but the normal geometry
    // still holds the rectangle from before maximising.
    QTest::newRow("minimised from maximised")
        << Seen{{normal, shown}, {Qt::WindowMaximized, wholeScreen}}
        << Qt::WindowStates(Qt::WindowMinimized | Qt::WindowMaximized) << outOfSight << shown << shown;
    // An empty normal geometry must not be returned; the last normal rectangle observed takes its
    // place.
    QTest::newRow("full screen with no normal geometry kept")
        << Seen{{normal, shown}, {Qt::WindowFullScreen, wholeScreen}}
        << Qt::WindowStates(Qt::WindowFullScreen) << wholeScreen << QRect() << shown;
}

void WindowPlacementTest::remembersTheRestoredRectangle()
{
    QFETCH(Seen, seen);
    QFETCH(Qt::WindowStates, state);
    QFETCH(QRect, geometry);
    QFETCH(QRect, normalGeometry);
    QFETCH(QRect, expected);

    PlacementMemory memory;
    // Replayed in the order the window reported them, since the memory depends on which normal
    // rectangle came last.
    for (const auto& [states, rect] : seen) {
        memory.Observe(states, rect);
    }
    QCOMPARE(memory.RestoredRect(state, geometry, normalGeometry), expected);
}

void WindowPlacementTest::keeperRefitsWhenTheScreensChange()
{
    std::vector<ScreenArea> screens{{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1050)}};
    const auto window = ShownWindow(QRect(800, 300, 300, 420));
    QVERIFY(window);
    // The lambda captures the list by reference, so assigning to screens below changes what the
    // next Refit sees, with no real screen involved.
    auto* keeper = new PlacementKeeper(*window, [&screens] { return screens; });
    QCOMPARE(PlacementKeeper::Of(*window), keeper);
    keeper->Refit();
    // The window already fits, so a refit must leave it exactly where it is.
    QCOMPARE(window->geometry(), QRect(800, 300, 300, 420));

    // A smaller screen, or a larger scale: the window, with its frame, moves and shrinks into what is left.
    const QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                         window->geometry().top() - window->frameGeometry().top(),
                         window->frameGeometry().right() - window->geometry().right(),
                         window->frameGeometry().bottom() - window->geometry().bottom());
    screens = {{QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 576)}};
    keeper->Refit();
    // Without a frame this would be 1024 - 300 = 724 and 576 - 420 = 156; the frame's right and
    // bottom margins are taken off as well.
    QCOMPARE(window->geometry(), QRect(1024 - frame.right() - 300, 576 - frame.bottom() - 420, 300, 420));
    screens = {{QRect(0, 0, 800, 400), QRect(0, 0, 800, 400)}};
    keeper->Refit();
    // A height of 420 no longer fits into 400, so the window starts just below its top frame and
    // gives up the rest of its height. Its width still fits and is kept.
    const QRect shrunk(800 - frame.right() - 300, frame.top(), 300, 400 - frame.top() - frame.bottom());
    QCOMPARE(window->geometry(), shrunk);
    // The frame reaches the screen's edges exactly.
    QCOMPARE(window->frameGeometry().right(), 799);
    // QRect's right and bottom are inclusive, so a frame that fills the height of 400 runs from 0
    // to 399.
    QCOMPARE(window->frameGeometry().top(), 0);
    QCOMPARE(window->frameGeometry().bottom(), 399);
    // What it saves is where it is shown.
    SaveWindowPlacement(*window, *m_settings);
    QCOMPARE(m_settings->value(QLatin1String(SettingKeys::WindowPosition)).toByteArray(),
             EncodePlacement(ToPlacementRect(shrunk)));
}

void WindowPlacementTest::firstStartKeepsTheWindowAndStoresNothing()
{
    const auto window = ShownWindow(FirstRect);
    QVERIFY(window);
    RestoreWindowPlacement(*window, *m_settings);
    QCOMPARE(window->geometry(), FirstRect);
    // Restoring must not write defaults: with nothing stored, the settings stay empty until a
    // save.
    QVERIFY(m_settings->allKeys().isEmpty());
    HarunamiTest::SaveWidgetPicture(*window, QStringLiteral("placement-first-start"));
}

void WindowPlacementTest::restoresWhatWasSaved()
{
    const QRect left(300, 120, 300, 420);
    {
        const auto window = ShownWindow(left);
        QVERIFY(window);
        SaveWindowPlacement(*window, *m_settings);
    }
    // Stored as edges, not as a size: 300 + 300 = 600 and 120 + 420 = 540.
    QCOMPARE(m_settings->value(QLatin1String(SettingKeys::WindowPosition)).toByteArray(),
             EncodePlacement({300, 120, 600, 540}));

    // The next run reads the file afresh.
    m_settings = std::make_unique<QSettings>(m_settings->fileName(), QSettings::IniFormat);
    // Shown at another rectangle than the saved one, so the final comparison cannot pass unless
    // the restore moved the window.
    const auto window = ShownWindow(FirstRect);
    QVERIFY(window);
    RestoreWindowPlacement(*window, *m_settings);
    QCOMPARE(window->geometry(), left);
}

void WindowPlacementTest::savesTheNormalRectangle_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("minimised") << Qt::WindowMinimized;
    QTest::newRow("maximised") << Qt::WindowMaximized;
}

void WindowPlacementTest::savesTheNormalRectangle()
{
    QFETCH(Qt::WindowState, state);

    const QRect normal(250, 150, 300, 420);
    const auto window = ShownWindow(normal);
    QVERIFY(window);
    // As at the program's start: nothing stored, and the window is kept from now on.
    RestoreWindowPlacement(*window, *m_settings);
    window->setWindowState(state);
    // The window system may apply the state later, so the test waits for it instead of checking
    // once.
    QTRY_VERIFY(window->windowState().testFlag(state));
    // Some window systems park a minimised window out of sight, which the offscreen one does not: done here,
    // the window's geometry no longer tells where it goes back to.
    if (state == Qt::WindowMinimized) {
        // Far outside any usual screen and of a different size, so saving the plain geometry by
        // mistake would show in the stored bytes.
        const QRect parked(-32000, -32000, 160, 28);
        window->setGeometry(parked);
        QTRY_COMPARE(window->geometry(), parked);
        // Moving the window must not have ended its minimised state, or the save below would test
        // a normal window.
        QVERIFY(window->isMinimized());
    }
    SaveWindowPlacement(*window, *m_settings);
    // In both states the stored value must be the rectangle from before the state change, the one
    // the window goes back to.
    QCOMPARE(m_settings->value(QLatin1String(SettingKeys::WindowPosition)).toByteArray(),
             EncodePlacement(ToPlacementRect(normal)));
}

void WindowPlacementTest::bringsAnOffScreenRectangleOntoTheScreen()
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The rectangle is 300 x 420, the same size as the one expected below, and begins about 4000
    // pixels right of the work area.
    m_settings->setValue(QLatin1String(SettingKeys::WindowPosition),
                         EncodePlacement({work.right() + 4000, 150, work.right() + 4300, 570}));
    const auto window = ShownWindow(FirstRect);
    QVERIFY(window);
    RestoreWindowPlacement(*window, *m_settings);
    // Its frame too lies inside the work area.
    const int frameRight = window->frameGeometry().right() - window->geometry().right();
    // left() + width() is the exclusive right edge, one more than right(). The top of 150 is
    // expected to stay, as the window fits there.
    QCOMPARE(window->geometry(), QRect(work.left() + work.width() - 300 - frameRight, 150, 300, 420));
    QVERIFY(work.contains(window->frameGeometry()));
}

void WindowPlacementTest::readsOnlyUsableValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QRect>("expected");

    // The current right and bottom edges stay where they are.
    QTest::newRow("8 bytes replace left and top only")
        << QVariant(EncodePlacement({40, 60, 0, 0}).left(8)) << QRect(QPoint(40, 60), QPoint(499, 519));
    QTest::newRow("20 bytes are ignored")
        << QVariant(EncodePlacement({40, 60, 340, 480}) + QByteArray(4, '\0')) << FirstRect;
    // The text has 13 characters, fewer than the 16 bytes of a full value, so its length alone
    // would not rule it out.
    QTest::newRow("text instead of bytes is ignored")
        << QVariant(QStringLiteral("40,60,340,480")) << FirstRect;
    // The left edge becomes 900 while the right one stays at 500, which would give a width of
    // -400.
    QTest::newRow("4 bytes past the current right edge are ignored")
        << QVariant(EncodePlacement({900, 0, 0, 0}).left(4)) << FirstRect;
    // Its width would be 4000000000, more than a 32-bit int can hold, so computing it as a plain
    // int would overflow.
    QTest::newRow("a rectangle wider than any widget is ignored")
        << QVariant(EncodePlacement({-2000000000, 0, 2000000000, 400})) << FirstRect;
}

void WindowPlacementTest::readsOnlyUsableValues()
{
    QFETCH(QVariant, value);
    QFETCH(QRect, expected);

    // Stored as a QVariant, so the row's own type, bytes or text, is what the restore gets to see.
    m_settings->setValue(QLatin1String(SettingKeys::WindowPosition), value);
    const auto window = ShownWindow(FirstRect);
    QVERIFY(window);
    RestoreWindowPlacement(*window, *m_settings);
    QCOMPARE(window->geometry(), expected);
}

void WindowPlacementTest::usesTheProgramsOwnSettingsFile()
{
    const QRect rect(320, 140, 300, 420);
    {
        const auto window = ShownWindow(rect);
        QVERIFY(window);
        // Without a settings argument the program's own file is used, which lies in the directory
        // set up in initTestCase.
        SaveWindowPlacement(*window);
    }
    // Opened by its path, independently of the code under test, to prove both where the file lies
    // and what it holds.
    QSettings file(QDir(m_userConfig->path()).filePath(QStringLiteral("Harunami.conf")),
                   QSettings::IniFormat);
    QCOMPARE(file.value(QLatin1String(SettingKeys::WindowPosition)).toByteArray(),
             EncodePlacement(ToPlacementRect(rect)));

    const auto window = ShownWindow(FirstRect);
    QVERIFY(window);
    // The reading side is checked without a settings argument too: it must find the file that the
    // save above wrote.
    RestoreWindowPlacement(*window);
    QCOMPARE(window->geometry(), rect);
}

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
