// SPDX-License-Identifier: MIT
#include "app/MainFrame.h"

#include "app/dialogs/AddUserDialog.h"
#include "app/dialogs/UserManagerDialog.h"
#include "app/shell/Application.h"
#include "app/shell/DialogUnits.h"
#include "app/shell/MessageBox.h"
#include "app/shell/ProgramSettings.h"
#include "app/shell/Services.h"
#include "app/views/CategoriesView.h"
#include "app/views/CategoryView.h"
#include "app/views/LessonView.h"
#include "common/UserProgress.h"
#include "support/FrameLearner.h"
#include "support/FrameTestWorld.h"
#include "support/MessageBoxRecorder.h"
#include "support/PendingWork.h"
#include "support/WidgetPictures.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Harunami;
using FrameTest::ClickDialogButton;
using FrameTest::CloseInLoop;
using FrameTest::CreateFrame;
using FrameTest::ModalScript;
using FrameTest::TestWorld;
using HarunamiTest::MessageBoxRecorder;
using HarunamiTest::RunPendingWork;

// Takes the main window through its life: who is opened at start, changing and deleting learners,
// closing, failures of the data files and of saving, and the menu. User manager and other modal
// dialogs block the call that opens them, so a test first queues steps in a ModalScript and then
// triggers the command; the steps run inside that call. Tests of the start go through Run, which
// gives the exit code, while the others create a frame and end it with CloseInLoop or the event
// loop. Results are read from the frame, config.xml, the settings file and the counters of the
// world's services. The metatype lets a list of users be a column of test data.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {
// Start options for tests that go through Run or MainFrame::Create themselves and have no interest
// in the splash. The test about the splash takes DefaultOptions instead.
MainFrame::Options NoSplash()
{
    return {QString()};
}

std::string OpenName(const MainFrame& frame)
{
    const auto* progress = frame.OpenProgress();
    return progress != nullptr && progress->GetName() ? *progress->GetName() : std::string("<none>");
}

// The cast is not checked: the dialog must be the user manager. A script step has to be queued in
// the order in which the dialogs open, or it would get another type here.
QTreeWidget& UserList(QDialog& dialog)
{
    return static_cast<UserManagerDialog&>(dialog).List();
}

// Selects the row showing name in the user manager.
bool SelectUser(QDialog& dialog, const QString& name)
{
    QTreeWidget& list = UserList(dialog);
    const QList<QTreeWidgetItem*> rows = list.findItems(name, Qt::MatchExactly);
    if (rows.isEmpty()) {
        return false;
    }
    // visualItemRect is in coordinates of the viewport, so the click goes there and not to the
    // tree widget itself. A name that is not listed returns false before this and leaves the
    // selection as it was.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(rows.front()).center());
    return true;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool PlacementSaved(const TestWorld& world)
{
    // The file is read through a QSettings of its own, so that the answer comes from what was
    // stored and not from an object of the program. The presence of the key is enough; its value
    // is not looked at.
    QSettings settings(world.SettingsFolder() + QStringLiteral("/Harunami.conf"), QSettings::NativeFormat);
    return settings.contains(QStringLiteral("WindowPosition"));
}
} // namespace

// Tests with a _data slot run once for each row of its table, and init and cleanup run around each
// of these runs.
class MainFrameTest : public QObject
{
    Q_OBJECT

private slots:
    // Events left over from the previous row are handled here, before a new world and frame exist
    // for them to disturb.
    void init() { RunPendingWork(); }
    void cleanup() { RunPendingWork(); }

    void StartsWithTheKnownLearnerOrAsks_data()
    {
        QTest::addColumn<std::vector<std::string>>("users");
        QTest::addColumn<QString>("current");
        // Tells whether the user manager must come up. Where it does, the script selects the
        // learner in the chosen column; where it does not, that column is left blank.
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("opened");
        QTest::newRow("one user, no current user: opens it without asking")
            << std::vector<std::string>{"Anna"} << "" << false << ""
            << "Anna";
        QTest::newRow("current user: opens it without asking")
            << std::vector<std::string>{"Anna", "Bert"} << "Bert" << false << ""
            << "Bert";
        QTest::newRow("two users, no current user: asks")
            << std::vector<std::string>{"Anna", "Bert"} << "" << true << "Bert"
            << "Bert";
        QTest::newRow("current user stored in other letter case is not found: asks")
            << std::vector<std::string>{"Anna"} << "anna" << true << "Anna"
            << "Anna";
        QTest::newRow("current user deleted from the file: asks")
            << std::vector<std::string>{"Anna"} << "Zoe" << true << "Anna"
            << "Anna";
    }
    void StartsWithTheKnownLearnerOrAsks()
    {
        QFETCH(std::vector<std::string>, users);
        QFETCH(QString, current);
        QFETCH(bool, asks);
        QFETCH(QString, chosen);
        QFETCH(QString, opened);
        TestWorld world(users, current.toStdString());
        ModalScript script;
        // Without a queued step the script is empty, and a dialog that opens all the same is
        // counted as unexpected.
        if (asks) {
            script.Then([&](QDialog& d) {
                SelectUser(d, chosen);
                ClickDialogButton(d, QStringLiteral("Open"));
            });
        }
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        // A step left over would mean that the user manager did not come. Together with the next
        // check this proves the asks column both ways: a dialog where one is due and none where it
        // is not.
        QCOMPARE(script.Remaining(), 0u);
        QCOMPARE(script.Unexpected(), 0);
        QCOMPARE(QString::fromStdString(OpenName(*frame)), opened);
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->windowTitle(), QStringLiteral("Harunami!"));
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    void NoUsersAsksAndClosingTheUserManagerEndsTheProgram_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Close") << "Close";
        QTest::newRow("cancel") << "cancel";
    }
    void NoUsersAsksAndClosingTheUserManagerEndsTheProgram()
    {
        QFETCH(QString, button);
        TestWorld world;
        const std::string before = world.ReadConfig();
        ModalScript script;
        // Starts as true, so the test also fails if the dialog never comes and the step that
        // clears it does not run.
        bool frameShown = true;
        QWidget* owner = nullptr;
        script.Then([&](QDialog& d) {
            frameShown = false;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // Looks through the top-level widgets while the dialog is open, as the test has no
                // frame to ask: a window that showed behind the user manager would be found here.
                frameShown = frameShown || (dynamic_cast<MainFrame*>(w) != nullptr && w->isVisible());
            }
            owner = d.parentWidget();
            if (button == QLatin1String("cancel")) {
                d.reject();
            } else {
                ClickDialogButton(d, button);
            }
        });
        bool created = false;
        // The callback runs inside Run, so the start is copied into a flag on its way through. A
        // start without a window makes Run return without a frame ever being shown.
        const int exitCode = Run([&](const QRect& rect) {
            MainWindowStart start = MainFrame::Start(rect, NoSplash());
            created = start.window != nullptr;
            return start;
        });
        // Leaving without opening anyone is no failure.
        QCOMPARE(exitCode, NormalExitCode);
        QVERIFY(!created);
        QVERIFY(!frameShown);
        Q_UNUSED(owner);
        // Compared as a whole: leaving the user manager must not rewrite the file, not even with
        // the same users.
        QCOMPARE(world.ReadConfig(), before);
        QVERIFY(!PlacementSaved(world));
    }

    void FirstStartClosesTheSplashBeforeTheUserManager()
    {
        TestWorld world;
        ModalScript script;
        // Both flags start with the value that fails the test, so a start that opens no dialog
        // cannot pass.
        bool splashShown = true;
        bool userManagerShown = false;
        script.Then([&](QDialog& d) {
            userManagerShown = dynamic_cast<UserManagerDialog*>(&d) != nullptr;
            splashShown = false;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // The splash is known by its window flag, so its class does not matter. A splash
                // that exists but is hidden is allowed.
                splashShown = splashShown || (w->windowFlags().testFlag(Qt::SplashScreen) && w->isVisible());
            }
            d.reject();
        });
        // Uses the default options, since without a splash there would be nothing to close.
        const int exitCode =
            Run([&](const QRect& rect) { return MainFrame::Start(rect, MainFrame::DefaultOptions()); });
        QCOMPARE(exitCode, NormalExitCode);
        QVERIFY(userManagerShown);
        QVERIFY(!splashShown);
    }

    void UserAddedAtStartIsOpenedAndBecomesCurrentOnClose()
    {
        TestWorld world;
        MessageBoxRecorder presenter;
        ModalScript script;
        // The second step runs inside the first: the click on Add opens the second dialog and
        // returns when that one is done. The manager's step then goes on with the new learner in
        // the list.
        script
            .Then([&](QDialog& manager) {
                // Add runs the add-user dialog to its end before the click returns.
                ClickDialogButton(manager, QStringLiteral("Add"));
                RunPendingWork();
                // The new row is selected and Open is the default button.
                QTest::keyClick(&UserList(manager), Qt::Key_Return);
            })
            .Then([&](QDialog& add) {
                QLineEdit* edit = &static_cast<AddUserDialog&>(add).NameEdit();
                // Typed key by key, as a learner would, so the dialog's reaction to each change of
                // the text takes part in the test.
                QTest::keyClicks(edit, QStringLiteral("Chiyo"));
                RunPendingWork();
                QTest::keyClick(edit, Qt::Key_Return);
            });
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        QCOMPARE(OpenName(*frame), std::string("Chiyo"));
        // Adding and opening a learner needs no message; a box here would be an error or a
        // question.
        QVERIFY(presenter.requests.empty());
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
        // The name is looked for after the close, which is what the test promises: the learner
        // opened at start is the current user at the next one.
        QVERIFY(Contains(world.ReadConfig(), "currentUser=\"Chiyo\""));
        // One entry per category, both lists present, as a saved user always has.
        QVERIFY(Contains(world.ReadConfig(), "categoryId=\"1\""));
        QVERIFY(PlacementSaved(world));
    }

    void DeletingTheOpenUserHidesTheWindowUntilAnotherIsOpened_data()
    {
        QTest::addColumn<bool>("openAnother");
        QTest::addColumn<bool>("fromCategory");
        QTest::newRow("Close: the program ends") << false << false;
        QTest::newRow("Open another user: the window shows with that user") << true << false;
        // The category view held the deleted learner's category; shown again with the window, it would
        // read it after it was destroyed.
        QTest::newRow("Open another user from a category: the categories view shows") << true << true;
    }
    void DeletingTheOpenUserHidesTheWindowUntilAnotherIsOpened()
    {
        QFETCH(bool, openAnother);
        QFETCH(bool, fromCategory);
        TestWorld world({"Anna", "Bert"}, "Anna");
        MessageBoxRecorder presenter;
        ModalScript script;
        // The flags start with values that would fail the checks, so that a step or timer which
        // does not run is noticed.
        bool hiddenAfterDelete = false;
        bool visibleAtEnd = true;
        std::string openedAtEnd;
        bool categoriesShownAtEnd = false;
        bool categoryOpened = false;
        // Filled when Run creates the window. The script step uses it without a check, which holds
        // because the user manager is opened by a timer that is set after the pointer.
        MainFrame* frame = nullptr;
        script.Then([&](QDialog& d) {
            SelectUser(d, QStringLiteral("Anna"));
            ClickDialogButton(d, QStringLiteral("Delete"));
            // Looked at right after Delete returns, while the user manager is still open. By then
            // the window must be hidden, the progress gone, and the category view must have given
            // up its pointer to it.
            hiddenAfterDelete = !frame->isVisible() && frame->OpenProgress() == nullptr &&
                                frame->Category().LentProgress() == nullptr;
            if (openAnother) {
                SelectUser(d, QStringLiteral("Bert"));
                ClickDialogButton(d, QStringLiteral("Open"));
            } else {
                ClickDialogButton(d, QStringLiteral("Close"));
            }
            // The choice takes effect after the dialog has returned to the frame, so the state is
            // read in a later turn of the event loop. With another learner open the test must
            // close the window itself; with none the program ends on its own.
            QTimer::singleShot(0, [&] {
                visibleAtEnd = frame->isVisible();
                openedAtEnd = OpenName(*frame);
                categoriesShownAtEnd = frame->CurrentView() == &frame->Categories();
                if (openAnother) {
                    frame->close();
                }
            });
        });
        const int exitCode = Run([&](const QRect& rect) -> std::unique_ptr<QWidget> {
            std::unique_ptr<MainFrame> created = MainFrame::Create(rect, NoSplash());
            frame = created.get();
            // Runs once the event loop does, so the user manager opens over a running program as
            // it would from the menu. The frame is the timer's context, so the call is dropped if
            // the frame is gone.
            QTimer::singleShot(0, frame, [frame, fromCategory, &categoryOpened] {
                if (fromCategory) {
                    // Puts the category view in front, holding a part of Anna's progress, before
                    // Anna is deleted.
                    FrameTest::Learner(*frame).OpenCategory(QStringLiteral("Numbers"));
                    categoryOpened = frame->CurrentView() == &frame->Category();
                }
                frame->UsersAction().trigger();
            });
            return created;
        });
        QCOMPARE(exitCode, NormalExitCode);
        QVERIFY(hiddenAfterDelete);
        // The one box is the question about deleting the open learner. Opening the next learner
        // brings no second one.
        QCOMPARE(presenter.requests.size(), 1u);
        QCOMPARE(presenter.requests[0].text, QStringLiteral("Delete current user?"));
        QCOMPARE(visibleAtEnd, openAnother);
        QCOMPARE(openedAtEnd, openAnother ? std::string("Bert") : std::string("<none>"));
        // The view matters only where another learner was opened; after Close there is no view
        // left to judge.
        QVERIFY(!openAnother || categoriesShownAtEnd);
        QCOMPARE(categoryOpened, fromCategory);
        const std::string config = world.ReadConfig();
        // The deleted user's progress is dropped, not written back.
        QVERIFY(!Contains(config, "name=\"Anna\""));
        QVERIFY(Contains(config, "name=\"Bert\""));
    }

    void ChangingLearnerSavesTheOutgoingOneFirst_data()
    {
        QTest::addColumn<QString>("next");
        QTest::newRow("another learner") << "Bert";
        QTest::newRow("the same learner again") << "Anna";
    }
    void ChangingLearnerSavesTheOutgoingOneFirst()
    {
        QFETCH(QString, next);
        TestWorld world({"Anna", "Bert"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        // Changed directly in the progress and not through a view, so no automatic save follows
        // and the save must come from the change of learner.
        frame->OpenProgress()->GetCategory(TestWorld::NumbersCategory).AddUntested(7);
        ModalScript script;
        script.Then([&](QDialog& d) {
            SelectUser(d, next);
            ClickDialogButton(d, QStringLiteral("Open"));
        });
        // Returns when the dialog is closed and the choice carried out, so the results can be
        // checked on the next line.
        frame->UsersAction().trigger();
        QCOMPARE(QString::fromStdString(OpenName(*frame)), next);
        // Read before the frame closes. A check after the close alone could not tell a save at the
        // change from one at the end.
        const std::string saved = world.ReadConfig();
        // Only Anna had character 7 waiting for a test.
        QVERIFY2(Contains(saved, "<Character id=\"7\"/>"), saved.c_str());
        if (next == QStringLiteral("Anna")) {
            // Reopened, the learner still has what was done before.
            QCOMPARE(frame->OpenProgress()->GetCategory(TestWorld::NumbersCategory).GetUntestedCount(), 1);
        }
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
        // Looked for again after the close, because that writes the file once more: saving Bert
        // must not drop what was written for Anna.
        QVERIFY(Contains(world.ReadConfig(), "<Character id=\"7\"/>"));
    }

    void ClosingSavesProgressThenPlacementAndReleasesTheServices()
    {
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        frame->OpenProgress()->GetCategory(TestWorld::NumbersCategory).AddLearned(3);
        // The number of stores built so far. It is compared after the close to find out whether
        // the store was let go.
        const int stores = world.Services().storesCreated;
        // No placement may be there yet, or finding one after the close would prove nothing.
        QVERIFY(!PlacementSaved(world));
        bool visibleAfterExit = false;
        const int exitCode = CloseInLoop(*frame, [&] {
            // Triggered inside the running loop, where the close request can be delivered after
            // the action has returned.
            frame->ExitAction().trigger();
            // Exit only asks for the close, which comes once the loop runs again.
            visibleAfterExit = frame->isVisible();
        });
        QCOMPARE(exitCode, NormalExitCode);
        QVERIFY(visibleAfterExit);
        QVERIFY(!frame->isVisible());
        QVERIFY(Contains(world.ReadConfig(), "<Learned><Character id=\"3\"/></Learned>"));
        QVERIFY(PlacementSaved(world));
        // Released: the next use builds the store anew.
        GetStore();
        // If the store had survived the close, GetStore would have returned it and the count would
        // be the same.
        QCOMPARE(world.Services().storesCreated, stores + 1);
    }

    // A button's delayed click (after Enter or Space on it) may still arrive once the window has closed and
    // released the database and the store: the frame starts no view on them.
    void ViewCommandAfterTheCloseStartsNothing()
    {
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        QWidget* const shown = frame->CurrentView();
        // Opening a category view again would need the database, which the close has released, so
        // a higher count at the end would mean that the late command got through.
        const int opened = world.Services().databasesOpened;
        const int exitCode = CloseInLoop(*frame, [&] {
            frame->close();
            // What the categories view reports for its Open button.
            emit frame->Categories().categoryOpened(TestWorld::NumbersCategory);
        });
        QCOMPARE(exitCode, NormalExitCode);
        QCOMPARE(frame->CurrentView(), shown);
        QCOMPARE(world.Services().databasesOpened, opened);
    }

    // Exit and then Users before the loop ran again: the close request is handled by the user manager's
    // loop, and closing there would release the store the dialog and the frame go on using.
    void CloseRequestedAsADialogOpensWaitsForTheDialog()
    {
        TestWorld world({"Anna", "Bert"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        const int stores = world.Services().storesCreated;
        bool openDuringDialog = false;
        ModalScript script;
        script.Then([&](QDialog& d) {
            // Runs inside the dialog's step, so the close request that Exit posted is delivered
            // here, while the user manager is still open.
            RunPendingWork();
            // If the close had been carried out in the dialog, the window would be hidden. The
            // count of stores shows that none had to be built anew.
            openDuringDialog = frame->isVisible() && world.Services().storesCreated == stores;
            SelectUser(d, QStringLiteral("Bert"));
            ClickDialogButton(d, QStringLiteral("Open"));
        });
        const int exitCode = CloseInLoop(*frame, [&] {
            // Both actions run in one callback. Exit just posts its request, so Users opens the
            // dialog before that request has been handled.
            frame->ExitAction().trigger();
            frame->UsersAction().trigger();
        });
        QCOMPARE(exitCode, NormalExitCode);
        QVERIFY(openDuringDialog);
        QCOMPARE(script.Remaining(), 0u);
        // The request was put off, not lost: the window closes without being asked a second time.
        QVERIFY(!frame->isVisible());
        // The learner chosen in the dialog was opened, then saved by the close.
        QCOMPARE(QString::fromStdString(OpenName(*frame)), QStringLiteral("Bert"));
        QVERIFY(Contains(world.ReadConfig(), "currentUser=\"Bert\""));
    }

    void DataFileFailuresAtStartAreReportedAndEndTheProgram_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("no database") << "database"
                                     << "Unable to open database"
                                     << "Harunami Database Error";
        QTest::newRow("no config.xml") << "config.xml"
                                       << "Config file does not exist. Try to reinstall Harunami."
                                       << "Harunami Configuration Error";
        QTest::newRow("config.xml that is not XML") << "not xml"
                                                    << "Unable to load config"
                                                    << "Harunami Configuration Error";
    }
    void DataFileFailuresAtStartAreReportedAndEndTheProgram()
    {
        QFETCH(QString, damage);
        QFETCH(QString, text);
        QFETCH(QString, title);
        TestWorld world({"Anna"}, "Anna");
        if (damage == QStringLiteral("not xml")) {
            // The elements are not closed, so the text is no well-formed XML and loading fails
            // although the file exists.
            world.WriteConfig("<Harunami><Users>");
        } else {
            // Here the damage column is also the name of the file to remove, which is why those
            // two rows are called by it.
            world.Remove(damage.toLatin1().constData());
        }
        MessageBoxRecorder presenter;
        // Queues nothing: after such a failure the user manager must not open, and the script
        // would count it as unexpected.
        ModalScript script;
        const int exitCode = Run([&](const QRect& rect) { return MainFrame::Start(rect, NoSplash()); });
        // Unlike leaving the user manager, a start without its data files is a failure, and the
        // exit code says so.
        QCOMPARE(exitCode, FailureExitCode);
        QCOMPARE(presenter.requests.size(), 1u);
        QCOMPARE(presenter.requests[0].text, text);
        QCOMPARE(presenter.requests[0].title, title);
        QCOMPARE(presenter.requests[0].icon, MessageIcon::Error);
        QCOMPARE(script.Unexpected(), 0);
        QVERIFY(!PlacementSaved(world));
    }

    void SaveFailureOnCloseIsReportedAndTheWindowStillCloses()
    {
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        // Switched on after the frame is there, so the start succeeds and the save at close is the
        // first to fail.
        world.Services().failSaves = true;
        MessageBoxRecorder presenter;
        const int stores = world.Services().storesCreated;
        // The learner's progress is lost: the program says so in its exit code too.
        QCOMPARE(CloseInLoop(*frame), FailureExitCode);
        QVERIFY(!frame->isVisible());
        // The recorder answers Close Without Saving; the box said where and why.
        QCOMPARE(presenter.requests.size(), 1u);
        QVERIFY(presenter.requests[0].text.contains(QString::fromStdString(world.ConfigPath())));
        QVERIFY(presenter.requests[0].text.contains(QStringLiteral("No space left on device")));
        QCOMPARE(presenter.requests[0].buttons, MessageButtons::RetrySaveCopyDiscard);
        QCOMPARE(presenter.requests[0].title, QStringLiteral("Harunami Configuration Error"));
        QCOMPARE(presenter.requests[0].owner, static_cast<QWidget*>(frame.get()));
        // Placement and release are skipped: the store is the one from before.
        QVERIFY(!PlacementSaved(world));
        GetStore();
        // An equal count means that GetStore returned the existing store. After a normal close it
        // would be one higher.
        QCOMPARE(world.Services().storesCreated, stores);
    }

    void SaveFailureWhileChangingLearnerKeepsTheOldOneAndCloses()
    {
        TestWorld world({"Anna", "Bert"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        MessageBoxRecorder presenter;
        ModalScript script;
        script.Then([&](QDialog& d) {
            SelectUser(d, QStringLiteral("Bert"));
            // Switched on just before Open, so that the failing save is that of the outgoing
            // learner. Anna's progress exists only in memory then, and going on to Bert would
            // destroy it.
            world.Services().failSaves = true;
            ClickDialogButton(d, QStringLiteral("Open"));
        });
        frame->UsersAction().trigger();
        QCOMPARE(OpenName(*frame), std::string("Anna"));
        QCOMPARE(presenter.requests.size(), 1u);
        QCOMPARE(presenter.requests[0].title, QStringLiteral("Harunami Configuration Error"));
        // The close request was posted: the window closes once the loop runs, saving the old learner.
        world.Services().failSaves = false;
        // The loop is started without a new close request. It returns because the one posted after
        // the failure is still waiting, and the test would hang here without it.
        QCOMPARE(QApplication::exec(), NormalExitCode);
        QVERIFY(!frame->isVisible());
        QVERIFY(Contains(world.ReadConfig(), "currentUser=\"Anna\""));
    }

    void UserManagerLeftWithoutOpeningKeepsTheOpenLearner_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Close") << "Close";
        QTest::newRow("cancel") << "cancel";
    }
    void UserManagerLeftWithoutOpeningKeepsTheOpenLearner()
    {
        QFETCH(QString, button);
        TestWorld world({"Anna", "Bert"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        // The address is compared, not the name: the same object shows that the learner was not
        // saved, dropped and read in again.
        const HarunamiCommon::UserProgress* before = frame->OpenProgress();
        const int saves = world.Services().progressSaves;
        ModalScript script;
        script.Then([&](QDialog& d) {
            // Another row is selected first, so the test covers leaving the dialog with a
            // different learner marked. The selection alone must have no effect.
            SelectUser(d, QStringLiteral("Bert"));
            if (button == QLatin1String("cancel")) {
                d.reject();
            } else {
                ClickDialogButton(d, button);
            }
        });
        frame->UsersAction().trigger();
        QCOMPARE(frame->OpenProgress(), before);
        QVERIFY(frame->isVisible());
        // Nothing changed hands, so there is no reason for a save before the frame closes.
        QCOMPARE(world.Services().progressSaves, saves);
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    void AboutShowsTheAboutBoxOverTheWindow()
    {
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        ModalScript script;
        QString title;
        script.Then([&](QDialog& d) {
            title = d.windowTitle();
            d.reject();
        });
        // Queued before the loop starts. About blocks until the script has closed its dialog, and
        // the close that follows ends the loop, so exec returns by itself.
        QTimer::singleShot(0, frame.get(), [&] {
            frame->activateWindow();
            frame->AboutAction().trigger();
            frame->close();
        });
        QCOMPARE(QApplication::exec(), NormalExitCode);
        QCOMPARE(title, QStringLiteral("About Harunami"));
    }

    void MenuHasItsCommandsAndImages()
    {
        TestWorld world({"Anna"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        // What the menu promises for a command: its text with the access key, whether it has an
        // image, and its shortcut. An empty shortcut is compared as well, so a command that gains
        // one by mistake is noticed.
        struct Item
        {
            QAction* action;
            const char* text;
            bool image;
            QKeySequence shortcut;
        };
        for (const Item& item :
             {Item{&frame->UsersAction(), "&Users", true, {}},
              Item{&frame->ExitAction(), "E&xit", false, QKeySequence(Qt::CTRL | Qt::Key_Q)},
              Item{&frame->UndoForgetAction(), "&Undo Forget", false, QKeySequence::Undo},
              Item{&frame->ZoomInAction(), "Zoom &In", false, QKeySequence::ZoomIn},
              Item{&frame->ZoomOutAction(), "Zoom &Out", false, QKeySequence::ZoomOut},
              Item{&frame->ResetZoomAction(), "&Reset Zoom", false, QKeySequence(Qt::CTRL | Qt::Key_0)},
              Item{&frame->GuideLinesAction(), "&Guide Lines", false, {}},
              Item{&frame->ExplainMistakesAction(), "&Explain Mistakes", false, {}},
              Item{&frame->ReviewAction(), "&Review", false, QKeySequence(Qt::CTRL | Qt::Key_R)},
              Item{&frame->StatisticsAction(), "&Statistics", false, {}},
              Item{&frame->ContentsAction(), "&Contents", true, {}},
              Item{&frame->WebSiteAction(), "&Velmora Software site", false, {}},
              Item{&frame->AboutAction(), "&About", false, {}}}) {
            QCOMPARE(item.action->text(), QString::fromUtf8(item.text));
            QCOMPARE(!item.action->icon().isNull(), item.image);
            QCOMPARE(item.action->shortcut(), item.shortcut);
        }
        // Commands that switch something on and off have to show their state with a check mark.
        QVERIFY(frame->GuideLinesAction().isCheckable());
        QVERIFY(frame->ExplainMistakesAction().isCheckable());
        QStringList menus;
        for (QAction* action : frame->menuBar()->actions()) {
            menus << action->text();
        }
        // Order counts too, as the list is compared position by position.
        QCOMPARE(menus,
                 (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                              QStringLiteral("Learne&d"), QStringLiteral("&Help")}));
        // Nothing forgotten yet, nothing to undo.
        QVERIFY(!frame->UndoForgetAction().isEnabled());
        HarunamiTest::SaveWidgetPicture(*frame, QStringLiteral("main-frame"));
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    void LinksItemShowsOnlyWhenTheSettingsNameASite_data()
    {
        QTest::addColumn<QString>("site");
        QTest::newRow("no site named") << "";
        QTest::newRow("a site named") << "https://kanji.example/";
    }
    void LinksItemShowsOnlyWhenTheSettingsNameASite()
    {
        QFETCH(QString, site);
        TestWorld world({"Anna"}, "Anna");
        if (!site.isEmpty()) {
            // Stored before the frame is created, because the visibility is checked without
            // anything that would make the frame read its settings again.
            OpenProgramSettings()->setValue(QLatin1String(SettingKeys::WebSite), site);
        }
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        // The action's parent is the submenu it stands in. The submenu's own entry is what appears
        // or disappears, so its menuAction is checked, not the action inside.
        QMenu* links = qobject_cast<QMenu*>(frame->WebSiteAction().parent());
        QVERIFY(links != nullptr);
        QCOMPARE(links->menuAction()->isVisible(), !site.isEmpty());
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }

    // Opened from a category, the learner changes: the category view held a category of the outgoing
    // progress, which the frame destroys. It lets go first, and nothing that reaches the hidden view
    // afterwards reads it (under the sanitizers a read of the freed progress ends the test).
    void ChangeOfLearnerLetsTheCategoryViewGo()
    {
        TestWorld world({"Anna", "Bert"}, "Anna");
        std::unique_ptr<MainFrame> frame = CreateFrame();
        QVERIFY(frame);
        frame->show();
        FrameTest::Learner(*frame).OpenCategory(QStringLiteral("Numbers"));
        QCOMPARE(frame->CurrentView(), &frame->Category());
        // Makes sure that the view holds something at this point, since otherwise the null pointer
        // after the change would prove nothing.
        QVERIFY(frame->Category().LentProgress() != nullptr);

        ModalScript script;
        script.Then([&](QDialog& d) {
            SelectUser(d, QStringLiteral("Bert"));
            ClickDialogButton(d, QStringLiteral("Open"));
        });
        frame->UsersAction().trigger();
        QCOMPARE(OpenName(*frame), std::string("Bert"));
        QCOMPARE(frame->CurrentView(), &frame->Categories());
        // The pointer must be null before the hidden view gets further input, as the progress it
        // pointed into no longer exists.
        QCOMPARE(frame->Category().LentProgress(), nullptr);

        // Keys that still reach the hidden view (Enter on its default button, Lesson) start nothing.
        QTest::keyClick(&frame->Category(), Qt::Key_Return);
        // Sent as signals, because the buttons of a hidden view may not take a click. The frame
        // has to ignore them and stay on the categories view.
        emit frame->Category().lessonRequested();
        emit frame->Category().testRequested();
        RunPendingWork();
        QCOMPARE(frame->CurrentView(), &frame->Categories());
        // Called directly on the view without progress: it has to return an empty list and not
        // look for characters in the old category.
        QVERIFY(frame->Category().PickLessonCharacters(MainFrame::LessonSize).empty());
        QCOMPARE(CloseInLoop(*frame), NormalExitCode);
    }
};

QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
