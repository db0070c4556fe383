// SPDX-License-Identifier: MIT
#include "app/widgets/SplashWindow.h"

#include "support/WidgetPictures.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <cstdint>
#include <limits>

using namespace Harunami;

namespace {

// Counts the paint events a widget gets, to see what is painted while no events are processed.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QObject& watched) { watched.installEventFilter(this); }
    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

private:
    int m_count = 0;
};

} // namespace

class SplashWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void showsThePictureWithTheBarUnderneath();
    void followsAPreloadWithoutProcessingEvents();
    void keepsThePositionInsideTheRange_data();
    void keepsThePositionInsideTheRange();
    void missingPictureShowsNothing();
    void closeDestroysTheWindow();
};

void SplashWindowTest::showsThePictureWithTheBarUnderneath()
{
    SplashWindow splash;
    splash.Show();
    QWidget* window = splash.Window();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(418, 258));
    QVERIFY(window->windowFlags().testFlag(Qt::SplashScreen));
    QCOMPARE(window->frameGeometry().center(),
             QGuiApplication::primaryScreen()->availableGeometry().center());

    // A one-pixel border, then the client area: the bar from 20 to 20 from its right edge, rows 230 to 240.
    const QProgressBar* bar = splash.ProgressBar();
    QCOMPARE(bar->geometry(), QRect(21, 231, 376, 10));
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 75);

    // The picture is copied unscaled with its corner at the client area's corner.
    const QImage picture(QString::fromLatin1(SplashWindow::DefaultPicture));
    QCOMPARE(picture.size(), QSize(418, 258));
    QCOMPARE(picture.depth(), 32);
    const QImage shown = window->grab().toImage();
    for (const QPoint at : {QPoint(60, 60), QPoint(200, 100), QPoint(300, 180), QPoint(5, 250)}) {
        QCOMPARE(shown.pixel(at + QPoint(1, 1)), picture.pixel(at));
    }
    HarunamiTest::SaveWidgetPicture(*window, QStringLiteral("splash"));
}

void SplashWindowTest::followsAPreloadWithoutProcessingEvents()
{
    SplashWindow splash;
    splash.Show();
    const QProgressBar* bar = splash.ProgressBar();
    QVERIFY(bar != nullptr);
    PaintCounter paints(*const_cast<QProgressBar*>(bar));
    // What the window system shows at a fraction of the bar's width: its backing store, not a fresh
    // rendering.
    const auto shownAt = [&splash, bar](double fraction) {
        const QImage screen =
            QGuiApplication::primaryScreen()->grabWindow(splash.Window()->winId()).toImage();
        const int x = bar->x() + static_cast<int>(fraction * bar->width());
        return screen.pixel(x, bar->geometry().center().y());
    };

    // 3000 characters and 2000 elements, as the preload reports them; no event is processed in between.
    splash.SetRange(0, 5000);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 5000);
    QCOMPARE(paints.Count(), 1);
    const auto stepTo = [&splash, bar](std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t position = from; position <= to; ++position) {
            splash.SetPosition(position);
            QCOMPARE(splash.Position(), static_cast<int>(position));
        }
    };
    // A slow step shows at once.
    stepTo(0, 2499);
    QTest::qSleep(20);
    stepTo(2500, 2500);
    QCOMPARE_NE(shownAt(0.4), shownAt(0.6));
    QCOMPARE(shownAt(0.6), shownAt(0.9));
    stepTo(2501, 4998);
    QTest::qSleep(20);
    stepTo(4999, 4999);
    QCOMPARE(shownAt(0.9), shownAt(0.4));
    QCOMPARE(bar->value(), 4999);
    // Thousands of quick steps cost a few paints, not one per step.
    QVERIFY2(paints.Count() <= 10, qPrintable(QString::number(paints.Count())));
    HarunamiTest::SaveWidgetPicture(*splash.Window(), QStringLiteral("splash-preload-end"));
}

void SplashWindowTest::keepsThePositionInsideTheRange_data()
{
    QTest::addColumn<std::uint32_t>("low");
    QTest::addColumn<std::uint32_t>("high");
    QTest::addColumn<std::uint32_t>("position");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");

    QTest::newRow("inside") << 10u << 20u << 15u << 10 << 20 << 15;
    QTest::newRow("below the range stops at its start") << 10u << 20u << 5u << 10 << 20 << 10;
    QTest::newRow("above the range stops at its end") << 10u << 20u << 25u << 10 << 20 << 20;
    QTest::newRow("the whole 32-bit range stops at the largest int")
        << 0u << std::numeric_limits<std::uint32_t>::max() << std::numeric_limits<std::uint32_t>::max() << 0
        << std::numeric_limits<int>::max() << std::numeric_limits<int>::max();
}

void SplashWindowTest::keepsThePositionInsideTheRange()
{
    QFETCH(std::uint32_t, low);
    QFETCH(std::uint32_t, high);
    QFETCH(std::uint32_t, position);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);

    SplashWindow splash;
    splash.Show();
    splash.SetRange(low, high);
    splash.SetPosition(position);
    const QProgressBar* bar = splash.ProgressBar();
    QCOMPARE(bar->minimum(), minimum);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(splash.Position(), value);
    // A new range keeps the position inside it, and shows it at once.
    splash.SetRange(low, high);
    QCOMPARE(bar->value(), value);
}

void SplashWindowTest::missingPictureShowsNothing()
{
    SplashWindow splash(QStringLiteral(":/harunami/no-such-picture.png"));
    splash.Show();
    QCOMPARE(splash.Window(), nullptr);
    QCOMPARE(splash.ProgressBar(), nullptr);
    splash.SetRange(0, 5000);
    splash.SetPosition(4999);
    splash.Close();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void SplashWindowTest::closeDestroysTheWindow()
{
    SplashWindow splash;
    splash.Show();
    QVERIFY(splash.Window() != nullptr);
    splash.Close();
    QCOMPARE(splash.Window(), nullptr);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    // The preload may still report after the window has gone.
    splash.SetPosition(3);
    splash.Close();
}

QTEST_MAIN(SplashWindowTest)
#include "SplashWindowTest.moc"
