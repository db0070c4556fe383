// SPDX-License-Identifier: MIT
// The main frame keeps config.xml up to date as the learner works: a save after each change, what a failed
// save offers, and what the learner is told about a folder or a file that cannot be written as expected.
#include "app/MainFrame.h"
#include "app/shell/Application.h"
#include "app/shell/FailedSave.h"
#include "app/shell/MessageBox.h"
#include "app/views/CategoryView.h"
#include "app/views/LessonView.h"
#include "app/views/TestView.h"
#include "app/widgets/CharacterGrid.h"
#include "common/AtomicFileWriter.h"
#include "common/CategoryProgress.h"
#include "support/FrameLearner.h"
#include "support/FrameTestWorld.h"
#include "support/MessageBoxRecorder.h"
#include "support/PendingWork.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

using namespace Harunami;
using FrameTest::CloseInLoop;
using FrameTest::CreateFrame;
using FrameTest::Ids;
using FrameTest::Learned;
using FrameTest::Learner;
using FrameTest::NumbersProgress;
using FrameTest::TestWorld;
using FrameTest::Untested;
using HarunamiTest::MessageBoxRecorder;
using HarunamiTest::RunPendingWork;

namespace {
// Works a MainFrame as a learner would and compares the lists the frame holds in memory with the
// text of config.xml on disk. CompleteALesson is the usual change that brings on an automatic
// save. FailingSaves, put in place of the system's file calls for the length of a test, makes that
// save fail with a chosen error number, while MessageBoxRecorder answers the boxes and keeps them
// for the checks. The moment the error is set matters: set before CreateFrame it meets the
// program's start, set after it meets the first save. The exit code that CloseInLoop returns then
// tells whether the progress got into config.xml.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The saved <Progress> of the Numbers category up to its lists; the reviews of its learned characters follow.
std::string SavedNumbersLists(const Ids& learned, const Ids& untested)
{
    const std::string progress = NumbersProgress(learned, untested);
    // The closing tag is cut off, which leaves a prefix that matches whether or not reviews stand
    // between the lists and the end of the element.
    return progress.substr(0, progress.size() - std::string_view("</Progress>").size());
}

// Whether config.xml holds the category's lists as the frame has them now.
bool FileHoldsTheCategory(const TestWorld& world, const MainFrame& frame)
{
    // The pointer is used without a check, so a category must be open in the frame when this is
    // called.
    const HarunamiCommon::CategoryProgress& category = *frame.CurrentCategory();
    return Contains(world.ReadConfig(), SavedNumbersLists(Learned(category), Untested(category)));
}

// The file saves replace: config.xml with links followed.
std::string SavedFile(const TestWorld& world)
{
    // canonical throws for a path that does not exist, so config.xml has to be there first.
    return std::filesystem::canonical(world.ConfigPath()).string();
}

// A file that cannot be opened gives an empty string. The test of a failed save at close relies on
// this: where no copy was written, searching the copy finds nothing.
std::string ReadFile(const QString& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The system's file calls, except that making the temporary file of a save of config.xml fails with an
// error number while one is set: a full disk or a read-only folder, but not where a copy may go.
class FailingSaves final : public HarunamiCommon::FileSystemCalls
{
public:
    // The path is resolved once, here. A world whose config.xml moved afterwards would no longer
    // be matched.
    explicit FailingSaves(const TestWorld& world) : m_config(SavedFile(world)) {}
    int error = 0;

    int CreateTemporary(char* pattern) const override
    {
        // The name is compared by its beginning, since the pattern goes on after the path of the
        // file to be replaced. A copy to elsewhere.xml in the same folder does not begin with the
        // path of config.xml and goes on to the real call. Failure is told as mkstemp tells it, by
        // -1 and errno.
        if (error != 0 && std::string_view(pattern).starts_with(m_config)) {
            errno = error;
            return -1;
        }
        return FileSystemCalls::CreateTemporary(pattern);
    }

private:
    std::string m_config;
};

// Opens Numbers and teaches characters 0 to 4 in a lesson.
void CompleteALesson(const Learner& learner, MainFrame& frame)
{
    // Skipped when the category view is already up, so that a test can run a second lesson after a
    // first one, as the test of the retried save does.
    if (frame.CurrentView() != &frame.Category()) {
        learner.OpenCategory(QStringLiteral("Numbers"));
    }
    Learner::Press(frame.Category().LessonButton());
    // Besides the count, the loop watches the view, the summary and the current character, so a
    // lesson that ends early or goes astray stops it. The caller's own checks then fail, instead
    // of a null character being used here.
    for (int i = 0; i < MainFrame::LessonSize && frame.CurrentView() == &frame.Lesson() &&
                    !frame.Lesson().SummaryShown() && frame.Lesson().CurrentCharacter() != nullptr;
         ++i) {
        learner.TraceLessonCharacter(frame.Lesson().CurrentCharacter()->GetId());
    }
    // The lesson ends on its summary, and the category view follows.
    if (frame.CurrentView() == &frame.Lesson() && frame.Lesson().SummaryShown()) {
        Learner::Press(frame.Lesson().ContinueButton());
    }
}
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// test of the same name, which then runs once for each row, with init before it and cleanup after
// it.
class FrameSavingTest : public QObject
{
    Q_OBJECT

private slots:
    // Work still queued from an earlier row is run before the next one starts, so that it cannot
    // save or show a box in the middle of another test.
    void init() { RunPendingWork(); }
    void cleanup() { RunPendingWork(); }

    void EachChangeIsOnDiskBeforeTheNextStep_data()
    {
        // The two lists are what config.xml holds before the action, not what is expected after
        // it. Retest, for example, starts with characters 0 to 5 learned, because without learned
        // characters there would be nothing to test again.
        QTest::addColumn<QString>("action");
        QTest::addColumn<Ids>("learned");
        QTest::addColumn<Ids>("untested");
        QTest::newRow("lesson completed") << "lesson" << Ids{} << Ids{};
        QTest::newRow("one character learned (Learn)") << "learn" << Ids{0} << Ids{};
        QTest::newRow("test finished") << "test" << Ids{} << Ids{0, 1, 2};
        QTest::newRow("test aborted after a decided character") << "abort" << Ids{} << Ids{0, 1, 2, 3};
        QTest::newRow("Retest") << "retest" << Ids{0, 1, 2, 3, 4, 5} << Ids{};
        QTest::newRow("Forget") << "forget" << Ids{0, 1, 2} << Ids{};
    }
    void EachChangeIsOnDiskBeforeTheNextStep()
    {
        QFETCH(QString, action);
        QFETCH(Ids, learned);
        QFETCH(Ids, untested);
        TestWorld world;
        world.WriteConfig(FrameTest::ConfigXml({{"Anna", NumbersProgress(learned, untested)}}, "Anna"));
        MessageBoxRecorder boxes;
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        // Counted after the category is open, so that the comparison at the end sees the saves of
        // the action alone.
        const int saves = world.Services().progressSaves;
        const Ids learnedBefore = Learned(*frame->CurrentCategory());
        const Ids untestedBefore = Untested(*frame->CurrentCategory());

        CategoryView& category = frame->Category();
        if (action == QLatin1String("lesson")) {
            CompleteALesson(learner, *frame);
        } else if (action == QLatin1String("learn")) {
            // The view's signal is sent directly, without a selection in the grid. Character 7 is
            // in neither starting list, so learning it must change one of them.
            emit category.learnOneRequested(7);
            learner.TraceLessonCharacter(7);
        } else if (action == QLatin1String("test")) {
            Learner::Press(category.TestButton());
            learner.FinishTest({1});
        } else if (action == QLatin1String("abort")) {
            Learner::Press(category.TestButton());
            // Answers until a character is decided, since aborting before that would leave nothing
            // to save. The limit of 40 ends the loop if none ever is, and the check after it then
            // fails the test.
            for (int i = 0; i < 40 && frame->Test().PassedCharacters().empty(); ++i) {
                learner.AnswerTestQuestion(true);
            }
            QVERIFY(!frame->Test().PassedCharacters().empty());
            Learner::Press(frame->Test().AbortButton());
        } else if (action == QLatin1String("retest")) {
            Learner::Press(category.RetestButton());
            // Retest leads straight into the test, which this row leaves unfinished. The checks
            // below therefore show that the lists change and are saved when the button is pressed,
            // not when the test ends.
            QCOMPARE(frame->CurrentView(), &frame->Test());
        } else if (action == QLatin1String("forget")) {
            CharacterGrid& grid = category.LearnedList();
            for (int i = 0; i < grid.ItemCount(); ++i) {
                // The cell is found by its value, as its place in the grid depends on what else is
                // listed.
                if (grid.Item(i).value == 1) {
                    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.ItemRect(i)->center());
                }
            }
            RunPendingWork();
            Learner::Press(category.ForgetButton());
        }
        RunPendingWork();

        // Without this check an action that did nothing would pass, because the file would still
        // agree with the unchanged lists.
        QVERIFY(Learned(*frame->CurrentCategory()) != learnedBefore ||
                Untested(*frame->CurrentCategory()) != untestedBefore);
        QVERIFY2(FileHoldsTheCategory(world, *frame), world.ReadConfig().c_str());
        // One save per action, however much it changed: the lesson teaches five characters and
        // still adds 1 to the count, not 5.
        QCOMPARE(world.Services().progressSaves, saves + 1);
        // Only the question before a test with a decided character is aborted, answered Yes.
        QCOMPARE(boxes.Texts(),
                 action == QLatin1String("abort")
                     ? QStringList{"Abort the test? Characters already decided keep their result."}
                     : QStringList{});
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    void SaveComesAfterTheRepaintOfTheNextView()
    {
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        Learner learner(*frame);
        learner.OpenCategory(QStringLiteral("Numbers"));
        emit frame->Category().learnOneRequested(3);
        // With false the last Next is left to the test, which clicks it itself to look at the
        // state right after the click.
        learner.TraceLessonCharacter(3, false);
        // The last Next, without letting anything run after it.
        QVERIFY(frame->Lesson().NextButton().isEnabled());
        QTest::mouseClick(&frame->Lesson().NextButton(), Qt::LeftButton);
        // What comes next is the lesson's summary.
        QCOMPARE(frame->CurrentView(), &frame->Lesson());
        QVERIFY(frame->Lesson().SummaryShown());
        // Read after the click but before the event loop runs. If the save were made inside the
        // click, this number would already include it and the count at the end would not be one
        // higher.
        const int saves = world.Services().progressSaves;

        // Stays at -1 if no paint arrives, which then fails the comparison with the real count.
        int savesAtPaint = -1;
        struct PaintWatch : QObject
        {
            std::function<void()> painted;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint && painted) {
                    painted();
                }
                // False lets the event go on to the page, which still has to paint itself.
                return false;
            }
        } watch;
        watch.painted = [&] {
            // The first paint decides; later ones may come after the save. With 4 saves before,
            // the first paint must see 4, and the count must be 5 once the pending work is done.
            if (savesAtPaint < 0) {
                savesAtPaint = world.Services().progressSaves;
            }
        };
        frame->Lesson().SummaryPage().installEventFilter(&watch);
        RunPendingWork();
        // Taken off before the frame closes, so that later paints do not reach the watch.
        frame->Lesson().SummaryPage().removeEventFilter(&watch);
        QCOMPARE(savesAtPaint, saves);
        QCOMPARE(world.Services().progressSaves, saves + 1);
        QVERIFY(FileHoldsTheCategory(world, *frame));
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    void FailedSaveAtCloseOffersRetryACopyOrClosingWithoutSaving_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("Retry after the fault is lifted saves config.xml")
            << int(MessageResult::Retry) << NormalExitCode;
        // Writing a copy still ends with the failure code, because config.xml itself lacks the
        // lesson. Only the retry, which gets the progress into config.xml, ends normally.
        QTest::newRow("Save a copy elsewhere writes the copy")
            << int(MessageResult::SaveCopy) << FailureExitCode;
        QTest::newRow("Close without saving names what is lost")
            << int(MessageResult::Discard) << FailureExitCode;
    }
    void FailedSaveAtCloseOffersRetryACopyOrClosingWithoutSaving()
    {
        QFETCH(int, choice);
        QFETCH(int, exitCode);
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        const std::string before = world.ReadConfig();
        FailingSaves disk(world);
        // Declared after disk and therefore destroyed before it, so the calls are put back while
        // the object they pointed to still exists.
        const HarunamiCommon::ScopedFileSystemCalls calls(disk);
        disk.error = ENOSPC;
        MessageBoxRecorder boxes;
        Learner learner(*frame);
        CompleteALesson(learner, *frame);
        QCOMPARE(boxes.requests.size(), 1u); // the automatic save's report

        const QString copy = world.Folder() + QStringLiteral("/elsewhere.xml");
        const ScopedCopyLocationChooser chooser([&](QWidget*, const QString&) { return copy; });
        // Set after the lesson, so that the report of the automatic save does not use up the
        // answer meant for the question at close.
        boxes.answers = {static_cast<MessageResult>(choice)};
        boxes.onPresent = [&](const MessageBoxRequest& request) {
            if (request.buttons == MessageButtons::RetrySaveCopyDiscard &&
                static_cast<MessageResult>(choice) == MessageResult::Retry) {
                // The fault is lifted while the question is being shown, before its answer is
                // acted on. The first try at closing has thus failed and the retry finds room.
                disk.error = 0;
            }
        };
        QCOMPARE(CloseInLoop(*frame), exitCode);
        // The report of the automatic save is number 0 and the question at close number 1.
        QCOMPARE(boxes.requests.size(), 2u);
        const MessageBoxRequest& asked = boxes.requests[1];
        QCOMPARE(asked.buttons, MessageButtons::RetrySaveCopyDiscard);
        QCOMPARE(asked.owner, static_cast<QWidget*>(frame.get()));
        QVERIFY2(asked.text.contains(QString::fromStdString(SavedFile(world))), qPrintable(asked.text));
        QVERIFY(asked.text.contains(QStringLiteral("No space left on device")));
        QVERIFY2(asked.text.contains(QStringLiteral("what Anna did since")) &&
                     asked.text.contains(QStringLiteral("1 lesson")),
                 qPrintable(asked.text));

        // A lesson moves its characters to the untested list, so nothing counts as learned yet and
        // 0 to 4 wait for a test.
        const std::string lesson = SavedNumbersLists({}, {0, 1, 2, 3, 4});
        const MessageResult chosen = static_cast<MessageResult>(choice);
        // Checked in both directions: the lesson is in config.xml after Retry and missing from it
        // after the other two choices.
        QCOMPARE(Contains(world.ReadConfig(), lesson), chosen == MessageResult::Retry);
        if (chosen != MessageResult::Retry) {
            QCOMPARE(world.ReadConfig(), before);
        }
        QCOMPARE(Contains(ReadFile(copy), lesson), chosen == MessageResult::SaveCopy);
    }

    void CopyThatCannotBeWrittenIsToldAndTheChoiceComesBack()
    {
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        FailingSaves disk(world);
        const HarunamiCommon::ScopedFileSystemCalls calls(disk);
        disk.error = ENOSPC;
        MessageBoxRecorder boxes;
        Learner learner(*frame);
        CompleteALesson(learner, *frame);
        // The path does not begin with that of config.xml, so FailingSaves lets it through, and
        // the system itself refuses because the folder is missing.
        const QString nowhere = world.Folder() + QStringLiteral("/no such folder/copy.xml");
        const ScopedCopyLocationChooser chooser([&](QWidget*, const QString&) { return nowhere; });
        boxes.answers = {MessageResult::SaveCopy, MessageResult::Ok, MessageResult::Retry};
        // Three answers are queued and the box is announced before its answer is taken. The first
        // question sees 3 left, the error about the copy 2, and the second question 1, which is
        // when the disk is mended.
        boxes.onPresent = [&](const MessageBoxRequest& request) {
            // The learner mends the disk before the second try.
            if (request.buttons == MessageButtons::RetrySaveCopyDiscard && boxes.answers.size() == 1) {
                disk.error = 0;
            }
        };
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
        // The automatic report, the question, the error about the copy, and the question again.
        QCOMPARE(boxes.requests.size(), 4u);
        QCOMPARE(boxes.requests[2].icon, MessageIcon::Error);
        QVERIFY2(boxes.requests[2].text.contains(QDir::toNativeSeparators(nowhere)),
                 qPrintable(boxes.requests[2].text));
        QVERIFY(boxes.requests[2].text.contains(QStringLiteral("No such file or directory")));
        QCOMPARE(boxes.requests[3].buttons, MessageButtons::RetrySaveCopyDiscard);
        QVERIFY(Contains(world.ReadConfig(), SavedNumbersLists({}, {0, 1, 2, 3, 4})));
    }

    void AutomaticSaveFailureIsToldOnceAndRetriedAtTheNextChange()
    {
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        FailingSaves disk(world);
        const HarunamiCommon::ScopedFileSystemCalls calls(disk);
        disk.error = ENOSPC;
        MessageBoxRecorder boxes;
        Learner learner(*frame);
        CompleteALesson(learner, *frame);
        QCOMPARE(boxes.requests.size(), 1u);
        QCOMPARE(boxes.requests[0].icon, MessageIcon::Warning);
        QVERIFY(boxes.requests[0].text.contains(QString::fromStdString(SavedFile(world))));
        QVERIFY(boxes.requests[0].text.contains(QStringLiteral("No space left on device")));
        QVERIFY(frame->isVisible());

        // The same failure again is not told again; the work stays in memory.
        Learner::Press(frame->Category().TestButton());
        learner.FinishTest();
        QCOMPARE(boxes.requests.size(), 1u);
        // The test changed the lists in memory while the file kept its old state, so the two must
        // differ here. This also shows that the silence was not due to a save that worked.
        QVERIFY(!FileHoldsTheCategory(world, *frame));

        // The next change after the disk has room saves everything.
        disk.error = 0;
        CompleteALesson(learner, *frame);
        QVERIFY2(FileHoldsTheCategory(world, *frame), world.ReadConfig().c_str());
        // The failed saves covered the lesson and the test that made 0 to 4 learned. Finding them
        // in the file after the second lesson shows that a save writes the whole state, not just
        // the latest change.
        QCOMPARE(Learned(*frame->CurrentCategory()), (Ids{0, 1, 2, 3, 4}));

        // A failure after a good save is news again.
        disk.error = EIO;
        Learner::Press(frame->Category().TestButton());
        learner.FinishTest();
        QCOMPARE(boxes.requests.size(), 2u);
        QVERIFY(boxes.requests[1].text.contains(QStringLiteral("Input/output error")));
        // Lifted before closing, so that the last test is saved by the close and no further box
        // appears.
        disk.error = 0;
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
        QCOMPARE(boxes.requests.size(), 2u);
    }

    void UnwritableFolderIsToldAtStartAndTheLearnerCanStillLook()
    {
        TestWorld world({"Anna"}, "Anna");
        FailingSaves disk(world);
        const HarunamiCommon::ScopedFileSystemCalls calls(disk);
        // Set before the frame exists, unlike in the other tests, so that the check of the folder
        // at start already meets the error.
        disk.error = EROFS;
        MessageBoxRecorder boxes;
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        QCOMPARE(boxes.requests.size(), 1u);
        QCOMPARE(boxes.requests[0].icon, MessageIcon::Warning);
        QVERIFY2(boxes.requests[0].text.contains(QDir::toNativeSeparators(world.Folder())),
                 qPrintable(boxes.requests[0].text));
        QVERIFY(boxes.requests[0].text.contains(QStringLiteral("Read-only file system")));
        QVERIFY(boxes.requests[0].text.contains(QStringLiteral("will not be kept")));

        // The learner looks and learns; the saves that fail for the same reason say nothing more.
        Learner learner(*frame);
        CompleteALesson(learner, *frame);
        QCOMPARE(frame->CurrentView(), &frame->Category());
        QCOMPARE(boxes.requests.size(), 1u);
        // The close is the point where the loss becomes final, so it asks even though the
        // automatic saves kept quiet.
        QCOMPARE(CloseInLoop(*frame), FailureExitCode);
        QCOMPARE(boxes.requests.size(), 2u);
        QCOMPARE(boxes.requests[1].buttons, MessageButtons::RetrySaveCopyDiscard);
    }

    void ChangedFileIsAskedAboutBeforeAnAutomaticSave_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("Yes: the other version is kept beside it") << true;
        QTest::newRow("No: the other version stays") << false;
    }
    void ChangedFileIsAskedAboutBeforeAnAutomaticSave()
    {
        QFETCH(bool, overwrite);
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        // Another program (a restored backup) writes the file meanwhile.
        const std::string other = FrameTest::ConfigXml({{"Anna", ""}, {"Bert", ""}}, "Anna");
        // Written after the frame has read the file, so that what is on disk no longer matches
        // what the frame knows of it.
        world.WriteConfig(other);
        MessageBoxRecorder boxes;
        boxes.answers = {overwrite ? MessageResult::Yes : MessageResult::No};
        Learner learner(*frame);
        CompleteALesson(learner, *frame);

        QCOMPARE(boxes.requests.size(), 1u);
        QCOMPARE(boxes.requests[0].buttons, MessageButtons::YesNo);
        QVERIFY(boxes.requests[0].text.contains(QStringLiteral("changed by another program")));
        const QStringList backups =
            QDir(world.Folder()).entryList({QStringLiteral("config.xml.bak-*")}, QDir::Files);
        if (overwrite) {
            QCOMPARE(backups.size(), 1);
            // The backup must hold the other program's text to the byte, since the save has
            // replaced it in config.xml.
            QCOMPARE(ReadFile(world.Folder() + QLatin1Char('/') + backups.front()), other);
            QVERIFY(FileHoldsTheCategory(world, *frame));
        } else {
            QVERIFY(backups.isEmpty());
            QCOMPARE(world.ReadConfig(), other);
        }
        // An answer is ready in case the close asks again. Keeping the other version is the
        // learner's own choice, so the exit code stays normal.
        boxes.answers = {MessageResult::No};
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }
};

// Provides main with a QApplication, which has to exist before the first widget is created.
QTEST_MAIN(FrameSavingTest)
#include "FrameSavingTest.moc"
