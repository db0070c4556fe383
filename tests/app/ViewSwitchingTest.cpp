// SPDX-License-Identifier: MIT
// The main frame's states driven through the real views, as the learner moves between them.
#include "app/MainFrame.h"
#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/dialogs/UserManagerDialog.h"
#include "app/shell/Application.h"
#include "app/shell/DialogUnits.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "app/views/CategoriesView.h"
#include "app/views/CategoryView.h"
#include "app/views/LessonView.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/TestView.h"
#include "app/views/WritingTestPage.h"
#include "app/widgets/CharacterGrid.h"
#include "app/widgets/FittedButtons.h"
#include "common/CategoryProgress.h"
#include "support/FrameLearner.h"
#include "support/FrameTestWorld.h"
#include "support/MessageBoxRecorder.h"
#include "support/PendingWork.h"
#include "support/TestPageSupport.h"
#include "support/WidgetPictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace Harunami;
using FrameTest::ClickDialogButton;
using FrameTest::CloseInLoop;
using FrameTest::CreateFrame;
using FrameTest::Ids;
using FrameTest::Learned;
using FrameTest::Learner;
using FrameTest::ModalScript;
using FrameTest::NumbersProgress;
using FrameTest::TestWorld;
using FrameTest::Untested;
using HarunamiCommon::CategoryProgress;
using HarunamiTest::RunPendingWork;

// Runs the main window through lessons, tests, forgetting, learner changes and a failing category
// load, and checks the view shown, the lists in memory and the saved configuration. A test first
// sets up a TestWorld, then creates the frame, which starts from the learner and progress written
// there, so the configuration has to be in place before CreateFrame. A Learner then works the real
// buttons, and CloseInLoop or an event loop ends the run. Saved progress is compared as text built
// by SavedNumbersLists. The metatype declared here lets data rows carry lists of character ids.
Q_DECLARE_METATYPE(std::vector<std::uint16_t>)

namespace {
// An exact, case-sensitive text match, so spacing and list order in the saved file count. An empty
// part would be found in any text, so callers must pass a real fragment.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The saved <Progress> of the Numbers category up to its lists; the reviews of its learned characters follow.
std::string SavedNumbersLists(const Ids& learned, const Ids& untested)
{
    // The cut goes by length alone, so it relies on NumbersProgress ending in exactly the closing
    // tag. What remains is a prefix that still matches when the saved element goes on with reviews
    // before it closes.
    const std::string progress = NumbersProgress(learned, untested);
    return progress.substr(0, progress.size() - std::string_view("</Progress>").size());
}
} // namespace

// QTest calls the private slots as tests, except that init and cleanup surround each test row and
// a slot ending in _data supplies the rows for the slot it is named after. The class has no
// fields, so nothing is handed from one test to the next through it.
class ViewSwitchingTest : public QObject
{
    Q_OBJECT

private slots:
    // Draining the queue on both sides of a row keeps work posted by one test from running in the
    // middle of another.
    void init() { RunPendingWork(); }
    void cleanup() { RunPendingWork(); }

    void OpeningACategoryAndGoingBack()
    {
        // The world is declared before the frame and so destroyed after it: the frame never
        // outlives the data it was opened on. The other tests keep the same order.
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        QCOMPARE(frame->CurrentView(), &frame->Categories());
        learner.OpenCategory(QStringLiteral("Numbers"));
        QCOMPARE(frame->CurrentView(), &frame->Category());
        QVERIFY(frame->Category().isVisible());
        // The old view has to be hidden as well as the new one shown; CurrentView alone would not
        // reveal two views on top of each other.
        QVERIFY(!frame->Categories().isVisible());
        QVERIFY(frame->CurrentCategory() != nullptr);
        QCOMPARE(frame->CurrentCategory()->GetCategoryId(), TestWorld::NumbersCategory);
        learner.Press(frame->Category().BackButton());
        QCOMPARE(frame->CurrentView(), &frame->Categories());
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    void CompletedLessonAddsItsCharactersAsUntested()
    {
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        learner.Press(frame->Category().LessonButton());
        QCOMPARE(frame->CurrentView(), &frame->Lesson());
        // The lesson teaches characters 0 to 4 in this order, and the loop has to trace them in
        // the order the lesson asks for them.
        for (std::uint16_t id = 0; id < 5; ++id) {
            learner.TraceLessonCharacter(id);
        }
        // Recorded at once; the category view returns once the learner has read the summary.
        QCOMPARE(frame->CurrentView(), &frame->Lesson());
        QVERIFY(frame->Lesson().SummaryShown());
        // Checked before Continue is pressed, which shows that finishing the last character does
        // the recording and that the button only changes the view.
        QCOMPARE(Untested(*frame->CurrentCategory()), (Ids{0, 1, 2, 3, 4}));
        learner.Press(frame->Lesson().ContinueButton());
        QCOMPARE(frame->CurrentView(), &frame->Category());
        QCOMPARE(frame->Category().UntestedStrip().ItemCount(), 5);
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
        // Read after the close, so this covers the file as the program leaves it, with nothing
        // learned and five characters untested.
        QVERIFY(Contains(world.ReadConfig(), SavedNumbersLists({}, {0, 1, 2, 3, 4})));
    }

    void LessonOnACharacterAlreadyUntestedAddsItAgain()
    {
        TestWorld world;
        world.WriteConfig(FrameTest::ConfigXml({{"Anna", NumbersProgress({}, {6})}}, "Anna"));
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        // What the category view's Learn command reports, for a character that waits for a test.
        emit frame->Category().learnOneRequested(6);
        QCOMPARE(frame->CurrentView(), &frame->Lesson());
        learner.TraceLessonCharacter(6);
        // The untested list may hold an id more than once: the 6 from the configuration stays and
        // the lesson appends a second one.
        QCOMPARE(Untested(*frame->CurrentCategory()), (Ids{6, 6}));
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    void LessonWithNothingLeftToTeachNeverShowsTheLastCharacter()
    {
        TestWorld world;
        // Every character learned but 11, and one of them twice, as an old file may hold them.
        world.WriteConfig(FrameTest::ConfigXml(
            {{"Anna", NumbersProgress({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 3}, {})}}, "Anna"));
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        // The learned list has 12 entries, as many as the category has characters (0 to 11), but
        // only 11 different ids because 3 is there twice. Comparing the counts would find nothing
        // left to teach; the button is enabled only if the missing 11 is noticed.
        QVERIFY(frame->Category().LessonButton().isEnabled());
        learner.Press(frame->Category().LessonButton());
        QCOMPARE(frame->CurrentView(), &frame->Lesson());
        learner.TraceLessonCharacter(11);
        learner.Press(frame->Lesson().ContinueButton());
        QCOMPARE(frame->CurrentView(), &frame->Category());
        // Character 11 is untested now, not learned, and still the button is off: a character
        // waiting for its test no longer counts as one to teach.
        QVERIFY(!frame->Category().LessonButton().isEnabled());
        // A request that arrives all the same (a queued click) ends where it began.
        emit frame->Category().lessonRequested();
        RunPendingWork();
        QCOMPARE(frame->CurrentView(), &frame->Category());
        QVERIFY(!frame->Lesson().isVisible());
        // A single 11 shows that the late request neither started a lesson nor recorded the
        // character a second time.
        QCOMPARE(Untested(*frame->CurrentCategory()), Ids{11});
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    void AbortedOrClosedLessonRecordsNothing_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("Abort") << false;
        QTest::newRow("window closed during the lesson") << true;
    }
    void AbortedOrClosedLessonRecordsNothing()
    {
        QFETCH(bool, close);
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        learner.Press(frame->Category().LessonButton());
        learner.TraceLessonCharacter(0);
        // Only two characters have been traced here, so the lesson is unfinished whichever way the
        // row leaves it. Nothing of it may be recorded, not even character 0.
        learner.TraceLessonCharacter(1, false);
        if (!close) {
            // Yes to the question whether to throw the traced characters away.
            HarunamiTest::MessageBoxRecorder boxes;
            learner.Press(frame->Lesson().AbortButton());
            // Exactly one question is expected. The recorder lives only in this block, so it
            // covers the Abort and not the close below.
            QCOMPARE(boxes.requests.size(), std::size_t{1});
            QCOMPARE(frame->CurrentView(), &frame->Category());
            QCOMPARE(Untested(*frame->CurrentCategory()), Ids{});
        }
        // In the close row the lesson is still the current view here; in the Abort row the
        // category view is.
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
        QVERIFY(Contains(world.ReadConfig(), SavedNumbersLists({}, {})));
    }

    void TestTakesTheFirstFiveUntestedAndMovesThePassedToLearned_data()
    {
        QTest::addColumn<Ids>("untested");
        QTest::addColumn<Ids>("wrong");
        QTest::addColumn<Ids>("learnedAfter");
        QTest::addColumn<Ids>("untestedAfter");
        // The ids are out of numerical order on purpose of the check: the passed characters must
        // reach the learned list as 4, 2, 9, not sorted.
        QTest::newRow("three untested: all three, all passed")
            << Ids{4, 2, 9} << Ids{} << Ids{4, 2, 9} << Ids{};
        QTest::newRow("eight untested: the first five")
            << Ids{0, 1, 2, 3, 4, 5, 6, 7} << Ids{} << Ids{0, 1, 2, 3, 4} << Ids{5, 6, 7};
        // The test takes 0 to 4 and leaves 5 waiting. With 1 and 3 wrong, 0, 2 and 4 become
        // learned, while 1 and 3 end up in neither list, which makes them characters to be taught
        // again.
        QTest::newRow("failed characters leave the untested list")
            << Ids{0, 1, 2, 3, 4, 5} << Ids{1, 3} << Ids{0, 2, 4} << Ids{5};
    }
    void TestTakesTheFirstFiveUntestedAndMovesThePassedToLearned()
    {
        QFETCH(Ids, untested);
        QFETCH(Ids, wrong);
        QFETCH(Ids, learnedAfter);
        QFETCH(Ids, untestedAfter);
        TestWorld world;
        world.WriteConfig(FrameTest::ConfigXml({{"Anna", NumbersProgress({}, untested)}}, "Anna"));
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        learner.Press(frame->Category().TestButton());
        QCOMPARE(frame->CurrentView(), &frame->Test());
        // Gives 3 records for the row with three untested characters and 5 for the rows with eight
        // and six.
        QCOMPARE(frame->Test().Records().size(), std::min<std::size_t>(5, untested.size()));
        learner.FinishTest(wrong);
        QCOMPARE(frame->CurrentView(), &frame->Category());
        QCOMPARE(Learned(*frame->CurrentCategory()), learnedAfter);
        QCOMPARE(Untested(*frame->CurrentCategory()), untestedAfter);
        // The test view was reset: nothing is applied twice when the window closes.
        QVERIFY(frame->Test().PassedCharacters().empty());
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
        QVERIFY(Contains(world.ReadConfig(), SavedNumbersLists(learnedAfter, untestedAfter)));
    }

    // Forget, then Edit › Undo Forget with Ctrl+Z: the character is learned again where it was, saved at once
    // as the Forget was; the undo goes when the learner leaves the category view.
    void ForgetIsUndoneFromTheEditMenu()
    {
        TestWorld world;
        // Character 1 sits in the middle so that its position can be checked: an undo that merely
        // appended it would give 3, 2, 1 instead of 3, 1, 2.
        world.WriteConfig(FrameTest::ConfigXml({{"Anna", NumbersProgress({3, 1, 2}, {})}}, "Anna"));
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        // The Ctrl+Z below is a menu shortcut sent to the focused widget, which needs this window
        // to be the active one.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        QAction& undo = frame->UndoForgetAction();
        QVERIFY(!undo.isEnabled());
        CharacterGrid& learned = frame->Category().LearnedList();
        // The cell is looked up by its value, so the test does not depend on how the grid orders
        // its items. The click goes to the viewport, whose coordinates the item's rectangle is
        // used in.
        for (int k = 0; k < learned.ItemCount(); ++k) {
            if (learned.Item(k).value == 1) {
                QTest::mouseClick(learned.viewport(), Qt::LeftButton, {}, learned.ItemRect(k)->center());
            }
        }
        RunPendingWork();
        learner.Press(frame->Category().ForgetButton());
        QCOMPARE(Learned(*frame->CurrentCategory()), (Ids{3, 2}));
        QVERIFY(undo.isEnabled());
        RunPendingWork();
        // The window is still open, so the file can only hold this because the Forget itself led
        // to a save, once pending work had run.
        QVERIFY(Contains(world.ReadConfig(), SavedNumbersLists({3, 2}, {})));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Learned(*frame->CurrentCategory()), (Ids{3, 1, 2}));
        QVERIFY(!undo.isEnabled());
        // Saved as the Forget was.
        RunPendingWork();
        QVERIFY(Contains(world.ReadConfig(), SavedNumbersLists({3, 1, 2}, {})));

        // No cell is clicked again before this second Forget. That it removes 1 once more shows
        // that the undo left the restored character selected.
        learner.Press(frame->Category().ForgetButton());
        QCOMPARE(Learned(*frame->CurrentCategory()), (Ids{3, 2}));
        QVERIFY(undo.isEnabled());
        learner.Press(frame->Category().BackButton());
        QVERIFY(!undo.isEnabled());
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
        // Leaving the view drops the chance to undo but not the Forget: character 1 stays out of
        // the saved list.
        QVERIFY(Contains(world.ReadConfig(), SavedNumbersLists({3, 2}, {})));
    }

    // Started from the category view, the test puts the focus on the writing square, and Enter after the
    // written character goes to the next page instead of aborting.
    void TestStartsWithTheFocusOnTheQuestion()
    {
        TestWorld world;
        world.WriteConfig(FrameTest::ConfigXml({{"Anna", NumbersProgress({}, {0, 1})}}, "Anna"));
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        learner.Press(frame->Category().TestButton());
        RunPendingWork();
        TestView& test = frame->Test();
        QCOMPARE(QApplication::focusWidget(), &test.WritingPage().Input());
        const HarunamiCommon::ElementVariant variant = Learner::VariantOf(test.CurrentCharacter()->GetId());
        // Writes the strokes from 0 up to the variant's own stroke count, so the whole character
        // is on the square before Enter is tried.
        HarunamiTest::WriteStrokes(test.WritingPage().Input(), variant, 0, variant.GetStrokeCount());
        RunPendingWork();
        // Return pressed on a focused Abort button would end the test, so the focus must be
        // elsewhere before the key is sent to whatever widget holds it.
        QVERIFY(QApplication::focusWidget() != &test.AbortButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(frame->CurrentView(), &frame->Test());
        QVERIFY(!test.ReadingPage().isHidden());
        QCOMPARE(QApplication::focusWidget(), &test.ReadingPage().OnButton(0));
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    void ClosingDuringATestKeepsWhatWasDecided()
    {
        TestWorld world;
        world.WriteConfig(FrameTest::ConfigXml({{"Anna", NumbersProgress({}, {0, 1, 2, 3, 4})}}, "Anna"));
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        learner.Press(frame->Category().TestButton());
        // Answer until one character is passed and one failed; the rest stays open.
        for (int i = 0;
             i < 40 && (frame->Test().PassedCharacters().empty() || frame->Test().FailedCharacters().empty());
             ++i) {
            const std::uint16_t id = frame->Test().CurrentCharacter()->GetId();
            // Only character 1 is answered wrongly, whenever it comes up. It is therefore the only
            // one that can fail, and the loop ends once it has failed and some other character has
            // passed. The limit of 40 answers keeps the loop finite.
            learner.AnswerTestQuestion(id != 1);
        }
        const Ids passed = frame->Test().PassedCharacters();
        const Ids failed = frame->Test().FailedCharacters();
        QVERIFY(!passed.empty());
        QCOMPARE(failed, Ids{1});
        // The test must still be running, or the close below would not be a close in the middle of
        // it.
        QCOMPARE(frame->CurrentView(), &frame->Test());
        Ids open;
        // Collects the undecided characters in their original order. If 0 and 2 had passed, 1
        // having failed, this would leave 3 and 4, which must be saved as still untested while 1
        // is in neither list.
        for (const std::uint16_t id : Ids{0, 1, 2, 3, 4}) {
            if (std::find(passed.begin(), passed.end(), id) == passed.end() && id != 1) {
                open.push_back(id);
            }
        }
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
        QVERIFY2(Contains(world.ReadConfig(), SavedNumbersLists(passed, open)), world.ReadConfig().c_str());
    }

    void OpeningAnotherLearnerDuringATestKeepsWhatWasDecided()
    {
        TestWorld world;
        world.WriteConfig(
            FrameTest::ConfigXml({{"Anna", NumbersProgress({}, {0, 1})}, {"Bert", ""}}, "Anna"));
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        learner.Press(frame->Category().TestButton());
        for (int i = 0; i < 40 && frame->Test().FailedCharacters().empty(); ++i) {
            // Every answer is wrong, so no character can pass, and the loop stops at the first
            // failure with the other of the two still open.
            learner.AnswerTestQuestion(false);
        }
        // Copied before the learner changes, because the test view's own list need not survive the
        // switch.
        const Ids failed = frame->Test().FailedCharacters();
        QVERIFY(!failed.empty());
        ModalScript script;
        // The script is set up before the action is triggered, since the dialog runs modally
        // inside trigger() and the lines after it wait until the dialog has closed.
        script.Then([](QDialog& d) {
            QTreeWidget& list = static_cast<UserManagerDialog&>(d).List();
            const QList<QTreeWidgetItem*> rows = list.findItems(QStringLiteral("Bert"), Qt::MatchExactly);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                              list.visualItemRect(rows.front()).center());
            ClickDialogButton(d, QStringLiteral("Open"));
        });
        frame->UsersAction().trigger();
        QCOMPARE(frame->CurrentView(), &frame->Categories());
        // Read before the window closes, so it is the change of learner that must have saved
        // Anna's progress.
        const std::string config = world.ReadConfig();
        Ids left{0, 1};
        // Takes the failed character out of the two: if 0 failed, 1 remains untested. Nothing is
        // expected as learned.
        left.erase(std::remove(left.begin(), left.end(), failed.front()), left.end());
        QVERIFY2(Contains(config, SavedNumbersLists({}, left)), config.c_str());
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    void ShowingTheShownViewMovesNothing()
    {
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        frame->show();
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        // The view fills the window below the menu bar.
        QCOMPARE(frame->Category().geometry(), frame->centralWidget()->rect());
        QCOMPARE(frame->centralWidget()->y(), frame->menuBar()->height());
        frame->Category().RetestButton().setFocus();
        const QWidget* focused = frame->focusWidget();
        const QRect frameBefore = frame->geometry();
        const QRect viewBefore = frame->Category().geometry();
        // Moving the window first makes a difference visible: if showing the view again restored
        // an earlier position, the geometry would no longer equal the one read after the move.
        frame->move(frameBefore.topLeft() + QPoint(30, 20));
        const QRect moved = frame->geometry();

        frame->ShowView(frame->Category());

        QVERIFY(frame->Category().isVisible());
        QCOMPARE(frame->CurrentView(), &frame->Category());
        QCOMPARE(frame->geometry(), moved);
        QCOMPARE(frame->Category().geometry(), viewBefore);
        QCOMPARE(frame->focusWidget(), focused);
        HarunamiTest::SaveWidgetPicture(*frame, QStringLiteral("main-frame-category"));
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    void DatabaseFailureInAViewsWorkEndsTheProgram()
    {
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        HarunamiTest::MessageBoxRecorder presenter;
        // Categories are read from the file each time: a damaged file fails the refresh after Back.
        world.Services().failCategoryLoads = true;
        // The press is queued to run inside exec(), because a request to quit made before the
        // event loop starts would have no effect.
        QTimer::singleShot(0, frame.get(), [&] { learner.Press(frame->Category().BackButton()); });
        // Should the close never come, the loop ends anyway and the test fails instead of hanging.
        QTimer::singleShot(10000, frame.get(), [] { QCoreApplication::exit(-1); });
        const int exitCode = QApplication::exec();
        QCOMPARE(exitCode, NormalExitCode);
        // Guards the front() calls below, which need at least one recorded box. Only the first box
        // is examined.
        QVERIFY(!presenter.requests.empty());
        QCOMPARE(presenter.requests.front().title, QStringLiteral("Harunami Database Error"));
        QCOMPARE(presenter.requests.front().text, QStringLiteral("Unable to load category"));
        // The cast gives both sides of QCOMPARE the same pointer type, which its template needs.
        QCOMPARE(presenter.requests.front().owner, static_cast<QWidget*>(frame.get()));
        QVERIFY(!frame->isVisible());
    }
};

// Supplies main() with a QApplication and runs the class. The moc include after it is needed
// because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ViewSwitchingTest)
#include "ViewSwitchingTest.moc"
