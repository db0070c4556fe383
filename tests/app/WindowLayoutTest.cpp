// SPDX-License-Identifier: MIT
// The main window at the sizes a learner gives it, from its smallest to maximised on a large screen (CTest
// runs this on a 1920 x 1200 screen), with each of its views; and the view settings it keeps.
#include "app/MainFrame.h"
#include "app/canvas/InputCanvas.h"
#include "app/shell/Application.h"
#include "app/shell/ProgramSettings.h"
#include "app/views/CategoriesView.h"
#include "app/views/CategoryView.h"
#include "app/views/LessonView.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/TestView.h"
#include "app/views/WritingTestPage.h"
#include "app/widgets/CharacterGrid.h"
#include "app/widgets/FittedButtons.h"
#include "support/FrameLearner.h"
#include "support/FrameTestWorld.h"
#include "support/LayoutCheck.h"
#include "support/PendingWork.h"
#include "support/WidgetPictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMap>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <functional>
#include <memory>

using namespace Harunami;
using FrameTest::CloseInLoop;
using FrameTest::CreateFrame;
using FrameTest::Learner;
using FrameTest::NumbersProgress;
using FrameTest::TestWorld;
using HarunamiTest::LayoutFaults;
using HarunamiTest::PictureName;
using HarunamiTest::RunPendingWork;
using HarunamiTest::SaveWidgetPicture;

namespace {
// How the window is sized in a row: to its smallest, its first size, a size, or maximised.
enum class Sizing
{
    Smallest,
    First,
    Given,
    Maximised,
};

// A learner with five characters waiting for a test in Numbers, so that each view has something to show.
void WriteUntestedFive(const TestWorld& world)
{
    world.WriteConfig(FrameTest::ConfigXml({{"Anna", NumbersProgress({}, {0, 1, 2, 3, 4})}}, "Anna"));
}

void SizeWindow(MainFrame& frame, Sizing sizing, QSize size)
{
    switch (sizing) {
    case Sizing::Smallest:
        // Held at the smallest size its layout allows.
        frame.resize(1, 1);
        break;
    case Sizing::First:
        break;
    case Sizing::Given:
        frame.resize(size);
        break;
    case Sizing::Maximised:
        frame.showMaximized();
        break;
    }
    RunPendingWork();
}

// The letter Alt takes to a text's control ("Forg&et" gives 'e'), or a null character without one.
QChar MnemonicOf(const QString& text)
{
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < text.size();
         at = text.indexOf(QLatin1Char('&'), at + 2)) {
        if (text[at + 1] != QLatin1Char('&')) {
            return text[at + 1].toLower();
        }
    }
    return {};
}

// Two buttons of the shown view with one Alt letter: the letter would reach neither. (A menu title may share
// a letter with a button; the button takes it.)
QStringList MnemonicClashes(MainFrame& frame)
{
    QMap<QChar, QString> owners;
    QStringList clashes;
    const auto take = [&](const QString& text) {
        const QChar letter = MnemonicOf(text);
        if (letter.isNull()) {
            return;
        }
        if (owners.contains(letter)) {
            clashes << QStringLiteral("Alt+%1 is both \"%2\" and \"%3\"").arg(letter, owners[letter], text);
        }
        owners.insert(letter, text);
    };
    for (const QAbstractButton* button : frame.findChildren<QAbstractButton*>()) {
        if (button->isVisible()) {
            take(button->text());
        }
    }
    return clashes;
}

// Every fault of the window as it shows one view, a line each: its controls, its Alt letters, and the view
// filling the room under the menu. Empty when there is none.
QString WindowFaults(MainFrame& frame, QWidget& view)
{
    QStringList faults = LayoutFaults(frame);
    faults << MnemonicClashes(frame);
    if (!view.isVisible()) {
        faults << QStringLiteral("the view is not shown");
    }
    if (view.size() != frame.centralWidget()->size()) {
        faults << QStringLiteral("the view does not fill the window");
    }
    return faults.join(QLatin1Char('\n'));
}

// The writing square of a view: square, centred in the room it is given, no larger than the room.
void CheckSquare(const InputCanvas& square)
{
    QVERIFY(square.isVisible());
    QCOMPARE(square.width(), square.height());
    const QRect room = square.parentWidget()->rect();
    QVERIFY(room.contains(square.geometry()));
    QVERIFY((square.geometry().center() - room.center()).manhattanLength() <= 1);
    QCOMPARE(square.width(), std::min(room.width(), room.height()));
}
} // namespace

class WindowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { RunPendingWork(); }
    void cleanup() { RunPendingWork(); }
    void initTestCase();
    void EveryViewFitsTheWindow_data();
    void EveryViewFitsTheWindow();
    void WritingSquareGrowsWithTheWindow();
    void ViewButtonsTakeTheirAltLetterBeforeTheMenus();
    void ZoomIsKeptAndScalesTheTexts();
    void ViewTogglesAreKept_data();
    void ViewTogglesAreKept();
};

void WindowLayoutTest::initTestCase()
{
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    if (screen.width() < 1600 || screen.height() < 1000) {
        QSKIP("the screen is smaller than 1600 x 1000: run through CTest, which gives a larger one");
    }
}

void WindowLayoutTest::EveryViewFitsTheWindow_data()
{
    QTest::addColumn<Sizing>("sizing");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("zoom");
    QTest::newRow("smallest") << Sizing::Smallest << QSize() << 100;
    QTest::newRow("first size") << Sizing::First << QSize() << 100;
    QTest::newRow("wide and low") << Sizing::Given << QSize(1600, 620) << 100;
    QTest::newRow("1600 x 1000") << Sizing::Given << QSize(1600, 1000) << 100;
    QTest::newRow("maximised") << Sizing::Maximised << QSize() << 100;
    QTest::newRow("smallest at 150 percent") << Sizing::Smallest << QSize() << 150;
    QTest::newRow("maximised at 200 percent") << Sizing::Maximised << QSize() << 200;
}

void WindowLayoutTest::EveryViewFitsTheWindow()
{
    QFETCH(Sizing, sizing);
    QFETCH(QSize, size);
    QFETCH(int, zoom);
    TestWorld world;
    WriteUntestedFive(world);
    OpenProgramSettings()->setValue(QLatin1String(SettingKeys::ZoomPercent), zoom);
    std::unique_ptr<MainFrame> frame = CreateFrame();
    QVERIFY(frame);
    QCOMPARE(frame->ZoomPercent(), zoom);
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    SizeWindow(*frame, sizing, size);
    if (sizing == Sizing::Smallest) {
        QCOMPARE(frame->size(), frame->minimumSizeHint());
    }
    if (sizing == Sizing::Maximised) {
        QVERIFY(frame->isMaximized());
        QVERIFY(frame->width() >= 1600);
    }
    const auto check = [&](QWidget& view, const char* name) {
        QCOMPARE(frame->CurrentView(), &view);
        const QString faults = WindowFaults(*frame, view);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        SaveWidgetPicture(*frame, PictureName(QStringLiteral("Window-") + QLatin1String(name)));
    };
    Learner learner(*frame);
    check(frame->Categories(), "categories");
    learner.OpenCategory(QStringLiteral("Numbers"));
    check(frame->Category(), "category");

    learner.Press(frame->Category().LessonButton());
    check(frame->Lesson(), "lesson");
    CheckSquare(frame->Lesson().Input());
    learner.Press(frame->Lesson().AbortButton());

    learner.Press(frame->Category().TestButton());
    QVERIFY(frame->Test().WritingPage().isVisible());
    check(frame->Test(), "writing");
    CheckSquare(frame->Test().WritingPage().Input());
    learner.AnswerTestQuestion(true);
    QVERIFY(frame->Test().ReadingPage().isVisible());
    check(frame->Test(), "reading");
    learner.Press(frame->Test().AbortButton());
    QCOMPARE(frame->CurrentView(), &frame->Category());
    QCOMPARE(CloseInLoop(*frame), NormalExitCode);
}

void WindowLayoutTest::WritingSquareGrowsWithTheWindow()
{
    TestWorld world;
    WriteUntestedFive(world);
    std::unique_ptr<MainFrame> frame = CreateFrame();
    QVERIFY(frame);
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    Learner learner(*frame);
    learner.OpenCategory(QStringLiteral("Numbers"));
    learner.Press(frame->Category().LessonButton());
    InputCanvas& square = frame->Lesson().Input();

    // From the smallest window up, the square never shrinks, and grows as both sides of the window do.
    int previous = 0;
    for (const QSize size : {QSize(1, 1), QSize(700, 800), QSize(1000, 900), QSize(1600, 1000)}) {
        frame->resize(size);
        RunPendingWork();
        CheckSquare(square);
        QVERIFY2(square.width() > previous, qPrintable(QStringLiteral("%1 at %2 x %3")
                                                           .arg(square.width())
                                                           .arg(frame->width())
                                                           .arg(frame->height())));
        previous = square.width();
    }
    // At 1600 x 1000 the square takes most of the window's height.
    QVERIFY2(square.height() > frame->height() / 2, qPrintable(QString::number(square.height())));
    // A stroke traced on the large square is kept as on the small one.
    learner.TraceLessonCharacter(frame->Lesson().CurrentCharacter()->GetId(), false);
    QVERIFY(frame->Lesson().NextButton().isEnabled());
    QCOMPARE(CloseInLoop(*frame), NormalExitCode);
}

void WindowLayoutTest::ViewButtonsTakeTheirAltLetterBeforeTheMenus()
{
    TestWorld world;
    WriteUntestedFive(world);
    std::unique_ptr<MainFrame> frame = CreateFrame();
    QVERIFY(frame);
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    const auto pressAltH = [&] {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame.get(), Qt::Key_H,
                        Qt::AltModifier);
        RunPendingWork();
        QTest::qWait(0);
        RunPendingWork();
    };

    // The categories view has no button on H: Alt+H opens the Help menu.
    pressAltH();
    QWidget* popup = QApplication::activePopupWidget();
    QVERIFY(popup != nullptr);
    popup->close();
    RunPendingWork();

    // The lesson's "&Hint" takes Alt+H from "&Help"; once the hint shows, the button is off and the menu
    // has the letter again.
    Learner learner(*frame);
    learner.OpenCategory(QStringLiteral("Numbers"));
    learner.Press(frame->Category().LessonButton());
    int hints = 0;
    QObject::connect(&frame->Lesson().HintButton(), &QAbstractButton::clicked, [&hints] { ++hints; });
    pressAltH();
    QTRY_COMPARE(hints, 1);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QTRY_VERIFY(!frame->Lesson().HintButton().isEnabled());
    pressAltH();
    popup = QApplication::activePopupWidget();
    QVERIFY(popup != nullptr);
    popup->close();
    RunPendingWork();
    QCOMPARE(hints, 1);
    QCOMPARE(CloseInLoop(*frame), NormalExitCode);
}

void WindowLayoutTest::ZoomIsKeptAndScalesTheTexts()
{
    TestWorld world;
    WriteUntestedFive(world);
    qreal designedFont = 0;
    QSize designedCell;
    {
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        QCOMPARE(frame->ZoomPercent(), 100);
        Learner(*frame).OpenCategory(QStringLiteral("Numbers"));
        designedFont = frame->Category().UntestedStrip().font().pointSizeF();
        designedCell = frame->Category().UntestedStrip().CellSize();
        // Ctrl++ twice: one step at a time.
        QTest::keyClick(frame.get(), Qt::Key_Plus, Qt::ControlModifier);
        frame->ZoomInAction().trigger();
        QCOMPARE(frame->ZoomPercent(), 125);
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }
    QCOMPARE(OpenProgramSettings()->value(QLatin1String(SettingKeys::ZoomPercent)).toInt(), 125);
    {
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        QCOMPARE(frame->ZoomPercent(), 125);
        Learner(*frame).OpenCategory(QStringLiteral("Numbers"));
        const CharacterGrid& grid = frame->Category().UntestedStrip();
        QVERIFY(qAbs(grid.font().pointSizeF() - designedFont * 1.25) < 0.01);
        QVERIFY(grid.CellSize().width() > designedCell.width());
        QVERIFY(grid.CellSize().height() > designedCell.height());
        QVERIFY(frame->Category().LessonButton().font().pointSizeF() > designedFont);
        const QString faults = WindowFaults(*frame, frame->Category());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));

        // Out to the smallest step and past it: the command turns off there.
        for (int i = 0; i < 10; ++i) {
            if (frame->ZoomOutAction().isEnabled()) {
                frame->ZoomOutAction().trigger();
            }
        }
        QCOMPARE(frame->ZoomPercent(), MainFrame::ZoomSteps.front());
        QVERIFY(!frame->ZoomOutAction().isEnabled());
        QTest::keyClick(frame.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(frame->ZoomPercent(), 100);
        QCOMPARE(grid.CellSize(), designedCell);
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }
    QCOMPARE(OpenProgramSettings()->value(QLatin1String(SettingKeys::ZoomPercent)).toInt(), 100);

    // A zoom the menu does not offer, written by hand, falls back to the designed size.
    OpenProgramSettings()->setValue(QLatin1String(SettingKeys::ZoomPercent), 137);
    std::unique_ptr<MainFrame> frame = CreateFrame();
    QVERIFY(frame);
    QCOMPARE(frame->ZoomPercent(), 100);
    QCOMPARE(CloseInLoop(*frame), NormalExitCode);
}

void WindowLayoutTest::ViewTogglesAreKept_data()
{
    QTest::addColumn<bool>("guides");
    QTest::newRow("guide lines") << true;
    QTest::newRow("explain mistakes") << false;
}

void WindowLayoutTest::ViewTogglesAreKept()
{
    QFETCH(bool, guides);
    TestWorld world;
    WriteUntestedFive(world);
    // What the lesson and the writing page both show, or -1 when they differ.
    const auto shown = [guides](const MainFrame& frame) {
        const bool lesson =
            guides ? frame.Lesson().Input().GuideLinesShown() : frame.Lesson().ExplainsMistakes();
        const bool writing = guides ? frame.Test().WritingPage().Input().GuideLinesShown()
                                    : frame.Test().WritingPage().ExplainsMistakes();
        return lesson == writing ? int(lesson) : -1;
    };
    const auto action = [guides](const MainFrame& frame) -> QAction& {
        return guides ? frame.GuideLinesAction() : frame.ExplainMistakesAction();
    };
    {
        // On for a learner who never chose.
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        QVERIFY(action(*frame).isChecked());
        QCOMPARE(shown(*frame), 1);
        action(*frame).trigger();
        QVERIFY(!action(*frame).isChecked());
        QCOMPARE(shown(*frame), 0);
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }
    {
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        QVERIFY(!action(*frame).isChecked());
        QCOMPARE(shown(*frame), 0);
        action(*frame).trigger();
        QCOMPARE(shown(*frame), 1);
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }
    std::unique_ptr<MainFrame> frame = CreateFrame();
    QVERIFY(frame);
    QVERIFY(action(*frame).isChecked());
    QCOMPARE(shown(*frame), 1);
    QCOMPARE(CloseInLoop(*frame), NormalExitCode);
}

QTEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
