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

using namespace Harunami;

Q_DECLARE_METATYPE(Harunami::PlacementRect)

namespace {

// The first window rectangle of the program, before anything is restored.
const QRect FirstRect(200, 100, 300, 420);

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

    void keepsRectanglesOnScreens_data();
    void keepsRectanglesOnScreens();

    void firstStartKeepsTheWindowAndStoresNothing();
    void restoresWhatWasSaved();
    void savesTheNormalRectangle_data();
    void savesTheNormalRectangle();
    void bringsAnOffScreenRectangleOntoTheScreen();
    void readsOnlyUsableValues_data();
    void readsOnlyUsableValues();
    void usesTheProgramsOwnSettingsFile();

private:
    std::unique_ptr<QWidget> ShownWindow(const QRect& rect) const;

    std::unique_ptr<QTemporaryDir> m_userConfig;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
};

void WindowPlacementTest::initTestCase()
{
    // Whatever runs here, the real user's settings stay untouched.
    m_userConfig = std::make_unique<QTemporaryDir>();
    QVERIFY(m_userConfig->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userConfig->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_userConfig->path());
    qputenv("XDG_CONFIG_HOME", m_userConfig->path().toLocal8Bit());
}

void WindowPlacementTest::init()
{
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

    const QByteArray full = EncodePlacement({-10, 20, 310, 440});
    QTest::newRow("16 bytes replace every field") << full << true << PlacementRect{-10, 20, 310, 440};
    QTest::newRow("8 bytes replace left and top") << full.left(8) << true << PlacementRect{-10, 20, 500, 600};
    QTest::newRow("6 bytes replace left and the low half of top")
        << Bytes({0x32, 0, 0, 0, 0x34, 0x12}) << true << PlacementRect{50, 0x1234, 500, 600};
    QTest::newRow("empty value keeps the current rectangle")
        << QByteArray() << true << PlacementRect{1, 2, 500, 600};
    QTest::newRow("17 bytes give nothing") << full + QByteArray(1, '\0') << false << PlacementRect{};
}

void WindowPlacementTest::decodesOverTheCurrentRectangle()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, decoded);
    QFETCH(PlacementRect, expected);

    const auto rect = DecodePlacement(value, {1, 2, 500, 600});
    QCOMPARE(rect.has_value(), decoded);
    if (decoded) {
        QCOMPARE(*rect, expected);
    }
}

void WindowPlacementTest::encodesLittleEndian()
{
    QCOMPARE(EncodePlacement({-2, 0x01020304, 200, 0x7FFFFFFF}),
             Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xC8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}));
    // Right and bottom are exclusive, as the stored rectangle has them.
    QCOMPARE(ToPlacementRect(QRect(200, 100, 300, 420)), (PlacementRect{200, 100, 500, 520}));
    QCOMPARE(ToQRect({200, 100, 500, 520}), QRect(200, 100, 300, 420));
}

void WindowPlacementTest::keepsRectanglesOnScreens_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("expected");

    // Two screens side by side; the left one has a 30-pixel panel at its top.
    QTest::newRow("inside the left screen") << QRect(100, 100, 300, 400) << QRect(100, 100, 300, 400);
    QTest::newRow("mostly off but meeting the right screen")
        << QRect(3100, 1000, 300, 400) << QRect(3100, 1000, 300, 400);
    QTest::newRow("across both screens") << QRect(1800, 100, 300, 400) << QRect(1800, 100, 300, 400);
    QTest::newRow("far right of the right screen")
        << QRect(5000, 300, 300, 400) << QRect(2900, 300, 300, 400);
    QTest::newRow("above the left screen, under its panel")
        << QRect(100, -900, 300, 400) << QRect(100, 30, 300, 400);
    QTest::newRow("below both, nearer the right one")
        << QRect(2500, 2000, 300, 400) << QRect(2500, 800, 300, 400);
    QTest::newRow("left of everything, larger than the work area")
        << QRect(-5000, -5000, 2500, 1500) << QRect(0, 30, 2500, 1500);
}

void WindowPlacementTest::keepsRectanglesOnScreens()
{
    QFETCH(QRect, rect);
    QFETCH(QRect, expected);

    const std::vector<ScreenArea> screens{
        {QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1050)},
        {QRect(1920, 0, 1280, 1200), QRect(1920, 0, 1280, 1200)},
    };
    QCOMPARE(KeepOnScreens(rect, screens), expected);
}

void WindowPlacementTest::firstStartKeepsTheWindowAndStoresNothing()
{
    const auto window = ShownWindow(FirstRect);
    QVERIFY(window);
    RestoreWindowPlacement(*window, *m_settings);
    QCOMPARE(window->geometry(), FirstRect);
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
    QCOMPARE(m_settings->value(QLatin1String(SettingKeys::WindowPosition)).toByteArray(),
             EncodePlacement({300, 120, 600, 540}));

    // The next run reads the file afresh.
    m_settings = std::make_unique<QSettings>(m_settings->fileName(), QSettings::IniFormat);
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
    window->setWindowState(state);
    QTRY_VERIFY(window->windowState().testFlag(state));
    SaveWindowPlacement(*window, *m_settings);
    QCOMPARE(m_settings->value(QLatin1String(SettingKeys::WindowPosition)).toByteArray(),
             EncodePlacement(ToPlacementRect(normal)));
}

void WindowPlacementTest::bringsAnOffScreenRectangleOntoTheScreen()
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    m_settings->setValue(QLatin1String(SettingKeys::WindowPosition),
                         EncodePlacement({work.right() + 4000, 150, work.right() + 4300, 570}));
    const auto window = ShownWindow(FirstRect);
    QVERIFY(window);
    RestoreWindowPlacement(*window, *m_settings);
    QCOMPARE(window->geometry(), QRect(work.left() + work.width() - 300, 150, 300, 420));
    QVERIFY(work.contains(window->geometry()));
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
    QTest::newRow("text instead of bytes is ignored")
        << QVariant(QStringLiteral("40,60,340,480")) << FirstRect;
    QTest::newRow("4 bytes past the current right edge are ignored")
        << QVariant(EncodePlacement({900, 0, 0, 0}).left(4)) << FirstRect;
    QTest::newRow("a rectangle wider than any widget is ignored")
        << QVariant(EncodePlacement({-2000000000, 0, 2000000000, 400})) << FirstRect;
}

void WindowPlacementTest::readsOnlyUsableValues()
{
    QFETCH(QVariant, value);
    QFETCH(QRect, expected);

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
        SaveWindowPlacement(*window);
    }
    QSettings file(QDir(m_userConfig->path()).filePath(QStringLiteral("Harunami.conf")),
                   QSettings::IniFormat);
    QCOMPARE(file.value(QLatin1String(SettingKeys::WindowPosition)).toByteArray(),
             EncodePlacement(ToPlacementRect(rect)));

    const auto window = ShownWindow(FirstRect);
    QVERIFY(window);
    RestoreWindowPlacement(*window);
    QCOMPARE(window->geometry(), rect);
}

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
