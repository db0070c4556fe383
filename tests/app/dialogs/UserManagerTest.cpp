// SPDX-License-Identifier: MIT
#include "app/dialogs/AddUserDialog.h"
#include "app/dialogs/UserManagerDialog.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "common/Exceptions.h"
#include "support/FrameTestWorld.h"
#include "support/LayoutCheck.h"
#include "support/MessageBoxRecorder.h"
#include "support/PendingWork.h"
#include "support/WidgetPictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <optional>
#include <string>
#include <vector>

using namespace Harunami;
using FrameTest::ButtonNamed;
using FrameTest::ClickDialogButton;
using FrameTest::ModalScript;
using FrameTest::TestWorld;
using HarunamiTest::MessageBoxRecorder;
using HarunamiTest::RunPendingWork;

// Drives the user manager dialog, and the add-user dialog it opens, the way a learner would, and
// checks the outcome, the rows shown and the configuration written. Run blocks until the dialog
// ends, so a test queues its steps in a ModalScript beforehand; the steps act on the dialogs as
// they open and store what they see in local variables, which are compared after Run returns.
// TestWorld provides the stored users, and MessageBoxRecorder keeps the message boxes requested
// and supplies their answers. The last test swaps in a store that fails on saving.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {
// The cast is unchecked, so the caller must pass the manager dialog and not the add-user dialog,
// which script steps also receive as a plain QDialog.
QTreeWidget& ListOf(QDialog& dialog)
{
    return static_cast<UserManagerDialog&>(dialog).List();
}

// Reads the first column from top to bottom, as std::string so that the result compares directly
// with the lists of users given to TestWorld.
std::vector<std::string> RowTexts(QDialog& dialog)
{
    std::vector<std::string> rows;
    QTreeWidget& list = ListOf(dialog);
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        rows.push_back(list.topLevelItem(i)->text(0).toStdString());
    }
    return rows;
}

// The row selected, -1 for none.
int SelectedRow(QDialog& dialog)
{
    QTreeWidget& list = ListOf(dialog);
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.indexOfTopLevelItem(selected.front());
}

// A button that doesn't exist counts as disabled, so the helper can be used without a check for
// null.
bool Enabled(QDialog& dialog, const QString& button)
{
    QPushButton* found = ButtonNamed(dialog, button);
    return found != nullptr && found->isEnabled();
}

// The text of the dialog's default button, without its mnemonic; empty for none.
QString DefaultButtonOf(QDialog& dialog)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isDefault()) {
            // The ampersand marks the shortcut letter, so a button labelled "&Open" is returned as
            // "Open".
            return button->text().remove(QLatin1Char('&'));
        }
    }
    return {};
}

void SelectRowByMouse(QDialog& dialog, int row)
{
    QTreeWidget& list = ListOf(dialog);
    // The rectangle is in viewport coordinates, so the click must go to the viewport and not to
    // the list itself. The row must exist.
    const QRect rect = list.visualItemRect(list.topLevelItem(row));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
}

// Replaces what the field holds: the old text is selected and erased first, since typed keys would
// otherwise be added to it. An empty name just clears the field. Pending work runs at the end so
// that the buttons have followed the text when the caller looks at them.
void TypeName(QDialog& addDialog, const QString& name)
{
    QLineEdit* edit = &static_cast<AddUserDialog&>(addDialog).NameEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, name);
    RunPendingWork();
}

// Searches the raw file text, so letter case counts: with only "Anna" stored, "anna" is not found.
// The currentUser entry doesn't match either, as the text sought begins with name=.
bool FileHasUser(const TestWorld& world, const std::string& name)
{
    return world.ReadConfig().find("name=\"" + name + "\"") != std::string::npos;
}

// A store whose every save fails, as a full disk makes it.
class FailingStore final : public HarunamiCommon::IConfigStore
{
public:
    std::unique_ptr<HarunamiCommon::UserProgress> OpenUser(std::string_view) override { return nullptr; }
    bool AddUser(std::string_view) override
    {
        throw HarunamiCommon::ConfigException("Unable to save config");
    }
    bool DeleteUser(std::string_view) override
    {
        throw HarunamiCommon::ConfigException("Unable to save config");
    }
    bool SaveProgress(HarunamiCommon::UserProgress&) override { return false; }
    std::uint16_t GetUserCount() const override { return 1; }
    std::string GetUserName(std::uint16_t) const override { return "Anna"; }
    std::string GetCurrentUser() const override { return "Anna"; }
};
} // namespace

// Lets Outcome be a column of a test table and be read back with QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Harunami::UserManagerDialog::Outcome)

class UserManagerTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the stored users, the current user's name and the row expected to be
    // selected, with -1 for none. The current name is matched ignoring letter case, so "BERT"
    // finds "Bert" in row 1; a name that matches nobody falls back to row 0.
    void OpensWithTheCurrentUserOrTheFirstSelected_data()
    {
        QTest::addColumn<std::vector<std::string>>("users");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("selected");
        QTest::newRow("current user stored in other letter case")
            << std::vector<std::string>{"Anna", "Bert"} << "anna" << 0;
        QTest::newRow("current user in the second row")
            << std::vector<std::string>{"Anna", "Bert"} << "BERT" << 1;
        QTest::newRow("users named alike in other letter case: the one named exactly")
            << std::vector<std::string>{"Anna", "anna", "Bert"} << "Anna" << 0;
        QTest::newRow("no current user: first row") << std::vector<std::string>{"Anna", "Bert"} << "" << 0;
        QTest::newRow("current user not in the list: first row")
            << std::vector<std::string>{"Anna", "Bert"} << "Zoe" << 0;
        QTest::newRow("no users: nothing selected") << std::vector<std::string>{} << "" << -1;
    }
    void OpensWithTheCurrentUserOrTheFirstSelected()
    {
        QFETCH(std::vector<std::string>, users);
        QFETCH(QString, current);
        QFETCH(int, selected);
        TestWorld world(users, current.toStdString());
        UserManagerDialog dialog(nullptr);
        ModalScript script;
        // Neither a row nor the -1 for no selection, so a step that didn't run can't pass for a
        // result.
        int seenRow = -2;
        bool openEnabled = false;
        bool deleteEnabled = false;
        QString defaultButton;
        QStringList faults;
        std::string seenUser;
        script.Then([&](QDialog& d) {
            // Lets queued work finish first, so that the selection and the button states are read
            // in their settled form.
            RunPendingWork();
            seenRow = SelectedRow(d);
            seenUser = dialog.GetSelectedUser();
            openEnabled = Enabled(d, QStringLiteral("Open"));
            deleteEnabled = Enabled(d, QStringLiteral("Delete"));
            defaultButton = DefaultButtonOf(d);
            faults = HarunamiTest::LayoutFaults(d);
            HarunamiTest::SaveWidgetPicture(d, QStringLiteral("user-manager"));
            ClickDialogButton(d, QStringLiteral("Close"));
        });
        // The script's step runs inside this call; the values it captured are valid only
        // afterwards.
        QCOMPARE(dialog.Run(), UserManagerDialog::Outcome::Close);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(seenRow, selected);
        // The stored spelling is expected, not the one of the current name: "BERT" gives "Bert".
        // The condition also keeps -1 from being used as an index.
        QCOMPARE(seenUser, selected >= 0 ? users[static_cast<std::size_t>(selected)] : std::string());
        QCOMPARE(openEnabled, selected >= 0);
        QCOMPARE(deleteEnabled, selected >= 0);
        // With nobody to open, Enter should lead to adding a user, so Add takes over as the
        // default button.
        QCOMPARE(defaultButton, selected >= 0 ? QStringLiteral("Open") : QStringLiteral("Add"));
    }

    // Five ways out of the dialog and the outcome of each. Close and Escape differ, Close against
    // Cancel, yet the selected user can still be read after both.
    void EndsWithTheWayTheLearnerLeft_data()
    {
        using Outcome = UserManagerDialog::Outcome;
        QTest::addColumn<QString>("way");
        QTest::addColumn<Outcome>("result");
        QTest::addColumn<QString>("user");
        QTest::newRow("Open on the second row") << "open" << Outcome::Open << "Bert";
        QTest::newRow("double click on the second row") << "double click" << Outcome::Open << "Bert";
        QTest::newRow("Enter activates Open") << "enter" << Outcome::Open << "Bert";
        QTest::newRow("Close") << "close" << Outcome::Close << "Bert";
        QTest::newRow("Escape") << "escape" << Outcome::Cancel << "Bert";
    }
    void EndsWithTheWayTheLearnerLeft()
    {
        QFETCH(QString, way);
        QFETCH(UserManagerDialog::Outcome, result);
        QFETCH(QString, user);
        TestWorld world({"Anna", "Bert"}, "Anna");
        UserManagerDialog dialog(nullptr);
        ModalScript script;
        script.Then([&](QDialog& d) {
            // The dialog opens with Anna selected, so moving to row 1 first shows that the result
            // follows the learner's selection and not the current user.
            SelectRowByMouse(d, 1);
            RunPendingWork();
            QTreeWidget& list = ListOf(d);
            const QPoint row = list.visualItemRect(list.topLevelItem(1)).center();
            if (way == "open") {
                ClickDialogButton(d, QStringLiteral("Open"));
            } else if (way == "double click") {
                QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row);
            } else if (way == "enter") {
                // The key goes to the list, where the focus would be after a click on a row, and
                // must still take effect as Open.
                QTest::keyClick(&list, Qt::Key_Return);
            } else if (way == "close") {
                ClickDialogButton(d, QStringLiteral("Close"));
            } else {
                QTest::keyClick(&list, Qt::Key_Escape);
            }
        });
        QCOMPARE(dialog.Run(), result);
        // The dialog object outlives Run, so its selection can be asked for after it has closed.
        QCOMPARE(QString::fromStdString(dialog.GetSelectedUser()), user);
    }

    void OpenNeedsASelectedRow()
    {
        // A world without users, so the list is empty and no row can be selected.
        TestWorld world;
        UserManagerDialog dialog(nullptr);
        ModalScript script;
        bool stillOpen = false;
        script.Then([&](QDialog& d) {
            // Without a row, neither a double click on the list nor Open ends the dialog with nobody to open.
            QTreeWidget& list = ListOf(d);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
            // Calls click on the button directly; Qt ignores that on a disabled button, so the
            // dialog should stay open.
            ButtonNamed(d, QStringLiteral("Open"))->click();
            RunPendingWork();
            // Read before Close is clicked. The outcome alone would not show whether one of the
            // earlier attempts had already ended the dialog.
            stillOpen = d.isVisible();
            ClickDialogButton(d, QStringLiteral("Close"));
        });
        QCOMPARE(dialog.Run(), UserManagerDialog::Outcome::Close);
        QVERIFY(stillOpen);
    }

    // Runs through three add-user dialogs in a row: "Anna" is refused, "anna" is refused too, and
    // "Cleo" is accepted. After each refusal and its message box the add-user dialog opens again,
    // which is why the script has a step for every attempt.
    void AddRejectsAnExistingNameAndAsksAgainWithItSelected()
    {
        TestWorld world({"Anna"}, "Anna");
        MessageBoxRecorder presenter;
        UserManagerDialog dialog(nullptr);
        ModalScript script;
        QString secondText;
        QString secondSelection;
        std::vector<std::string> rows;
        int selected = -2;
        script.Then([&](QDialog& d) { ClickDialogButton(d, QStringLiteral("Add")); })
            .Then([&](QDialog& add) {
                TypeName(add, QStringLiteral("Anna"));
                ClickDialogButton(add, QStringLiteral("OK"));
            })
            .Then([&](QDialog& add) {
                QLineEdit* edit = &static_cast<AddUserDialog&>(add).NameEdit();
                // Read before anything is typed, to see what the reopened dialog offers: the
                // refused name, fully selected, so that typing replaces it.
                secondText = edit->text();
                secondSelection = edit->selectedText();
                // Names are unique ignoring letter case, so this one exists too.
                TypeName(add, QStringLiteral("anna"));
                ClickDialogButton(add, QStringLiteral("OK"));
            })
            .Then([&](QDialog& add) {
                TypeName(add, QStringLiteral("Cleo"));
                ClickDialogButton(add, QStringLiteral("OK"));
                // The manager is already open and gets no step of its own after the add-user
                // dialog. The timer runs once this step has returned, when the add-user dialog can
                // close and the new row appear. Using the manager as context drops the call if
                // that dialog is gone.
                QTimer::singleShot(0, &dialog, [&] {
                    RunPendingWork();
                    rows = RowTexts(dialog);
                    selected = SelectedRow(dialog);
                    ClickDialogButton(dialog, QStringLiteral("Close"));
                });
            });
        QCOMPARE(dialog.Run(), UserManagerDialog::Outcome::Close);
        // Shows that every queued step was played, so the captured values come from the dialogs
        // and not from their initial settings.
        QCOMPARE(script.Remaining(), 0u);
        QCOMPARE(presenter.requests.size(), 2u);
        QCOMPARE(presenter.requests[1].text, presenter.requests[0].text);
        QCOMPARE(presenter.requests[0].text, QStringLiteral("User already exists. Try another user name"));
        QCOMPARE(presenter.requests[0].title, QStringLiteral("Can't create user"));
        QCOMPARE(presenter.requests[0].icon, MessageIcon::None);
        QCOMPARE(presenter.requests[0].buttons, MessageButtons::Ok);
        QCOMPARE(secondText, QStringLiteral("Anna"));
        QCOMPARE(secondSelection, QStringLiteral("Anna"));
        QCOMPARE(rows, (std::vector<std::string>{"Anna", "Cleo"}));
        // The new user is selected: Cleo stands in row 1, after Anna.
        QCOMPARE(selected, 1);
        QVERIFY(FileHasUser(world, "Cleo"));
        // The lookup respects letter case, so the stored "Anna" doesn't count as "anna" here.
        QVERIFY(!FileHasUser(world, "anna"));
        // Adding neither opens the new user nor makes it current.
        QVERIFY(world.ReadConfig().find("currentUser=\"Anna\"") != std::string::npos);
    }

    // Follows the OK button as the field goes from empty to filled to empty again, then cancels
    // with a valid name typed, so that only the cancelling can be the reason nothing is stored.
    void AddingNeedsANameAndCancelWritesNothing()
    {
        TestWorld world({"Anna"}, "Anna");
        const std::string before = world.ReadConfig();
        UserManagerDialog dialog(nullptr);
        ModalScript script;
        // These flags start as the opposite of what is expected, so a step that is skipped makes
        // the test fail.
        bool okWhileEmpty = true;
        bool okWithText = false;
        bool okClearedAgain = true;
        QStringList faults;
        std::vector<std::string> rows;
        script
            .Then([&](QDialog& d) {
                // The add-user dialog runs inside this click, and the next step is played there.
                // The rows are therefore read after the dialog has been cancelled.
                ClickDialogButton(d, QStringLiteral("Add"));
                rows = RowTexts(d);
                ClickDialogButton(d, QStringLiteral("Close"));
            })
            .Then([&](QDialog& add) {
                RunPendingWork();
                okWhileEmpty = Enabled(add, QStringLiteral("OK"));
                QLineEdit* edit = &static_cast<AddUserDialog&>(add).NameEdit();
                QTest::keyClicks(edit, QStringLiteral("Bert"));
                RunPendingWork();
                okWithText = Enabled(add, QStringLiteral("OK"));
                faults = HarunamiTest::LayoutFaults(add);
                HarunamiTest::SaveWidgetPicture(add, QStringLiteral("add-user"));
                TypeName(add, QString());
                okClearedAgain = Enabled(add, QStringLiteral("OK"));
                // Enter on an empty name does nothing; the dialog stays until cancelled.
                QTest::keyClick(edit, Qt::Key_Return);
                QVERIFY(add.isVisible());
                // Fills the field again, so that Cancel has a usable name to discard.
                QTest::keyClicks(edit, QStringLiteral("Bert"));
                ClickDialogButton(add, QStringLiteral("Cancel"));
            });
        QCOMPARE(dialog.Run(), UserManagerDialog::Outcome::Close);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(!okWhileEmpty);
        QVERIFY(okWithText);
        QVERIFY(!okClearedAgain);
        QCOMPARE(rows, std::vector<std::string>{"Anna"});
        // The whole file is compared, which covers the current user as well as the list of names.
        QCOMPARE(world.ReadConfig(), before);
    }

    // White space around a name is no part of it, and white space alone is no name: OK stays disabled and
    // Enter does nothing, rather than the store refusing the name as one that exists.
    void NamesAreTakenTrimmed_data()
    {
        // The columns are the text entered, whether OK becomes enabled, whether the name is
        // refused as existing, and the rows shown at the end.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QStringList>("rows");
        const QStringList unchanged{"Anna"};
        QTest::newRow("one space") << " " << false << false << unchanged;
        QTest::newRow("spaces only") << "    " << false << false << unchanged;
        QTest::newRow("tab and spaces") << " \t " << false << false << unchanged;
        // Both characters count as white space in Unicode, so QString's trimmed removes them just
        // like plain spaces.
        QTest::newRow("no-break and ideographic spaces") << "\u00a0\u3000" << false << false << unchanged;
        QTest::newRow("spaces round a new name")
            << "  Cleo  " << true << false << QStringList{"Anna", "Cleo"};
        // Trimmed to "anna", which is a name, so OK is enabled; only then is it refused, because
        // it equals "Anna" ignoring letter case.
        QTest::newRow("spaces round an existing name, other case") << " anna " << true << true << unchanged;
    }
    void NamesAreTakenTrimmed()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(bool, exists);
        QFETCH(QStringList, rows);
        TestWorld world({"Anna"}, "Anna");
        const std::string before = world.ReadConfig();
        MessageBoxRecorder presenter;
        UserManagerDialog dialog(nullptr);
        ModalScript script;
        // Starts as the opposite of the expected value, so the comparison fails if the step
        // doesn't run.
        bool okEnabled = !ok;
        QString askedAgainWith;
        std::vector<std::string> shown;
        // Queues the reading of the rows and the closing of the manager for after the current
        // step. The references it captures stay valid, since the variables belong to the test,
        // which waits in Run meanwhile.
        const auto closeManager = [&] {
            QTimer::singleShot(0, &dialog, [&] {
                RunPendingWork();
                shown = RowTexts(dialog);
                ClickDialogButton(dialog, QStringLiteral("Close"));
            });
        };
        script.Then([&](QDialog& d) { ClickDialogButton(d, QStringLiteral("Add")); }).Then([&](QDialog& add) {
            QLineEdit* edit = &static_cast<AddUserDialog&>(add).NameEdit();
            // Sets the text in one go instead of typing it, so tabs and unusual spaces reach the
            // field as characters and not as key presses.
            edit->setText(typed);
            RunPendingWork();
            okEnabled = Enabled(add, QStringLiteral("OK"));
            QTest::keyClick(edit, Qt::Key_Return);
            // Enter closes the dialog only when OK is enabled. For white space alone it is still
            // open and has to be cancelled, or the manager would stay blocked.
            if (add.isVisible()) {
                ClickDialogButton(add, QStringLiteral("Cancel"));
            }
            // An existing name brings up another add-user dialog, so in that case the closing is
            // left to the extra step below.
            if (!exists) {
                closeManager();
            }
        });
        // The step is added only when a second dialog is expected; otherwise it would stay in the
        // script and the check for remaining steps would fail.
        if (exists) {
            // Asked again after the box, with the name as the store would keep it.
            script.Then([&](QDialog& add) {
                askedAgainWith = static_cast<AddUserDialog&>(add).NameEdit().text();
                ClickDialogButton(add, QStringLiteral("Cancel"));
                closeManager();
            });
        }
        QCOMPARE(dialog.Run(), UserManagerDialog::Outcome::Close);
        QCOMPARE(script.Remaining(), 0u);
        QCOMPARE(okEnabled, ok);
        // The name comes back trimmed but in the learner's spelling: " anna " returns as "anna",
        // not as the stored "Anna".
        QCOMPARE(askedAgainWith, exists ? typed.trimmed() : QString());
        QCOMPARE(presenter.Texts(),
                 exists ? QStringList{"User already exists. Try another user name"} : QStringList{});
        std::vector<std::string> expected;
        for (const QString& row : rows) {
            expected.push_back(row.toStdString());
        }
        QCOMPARE(shown, expected);
        // Where no user was added, the file must be exactly as before, so that a refused or empty
        // name causes no change in it.
        if (rows == QStringList{"Anna"}) {
            QCOMPARE(world.ReadConfig(), before);
        } else {
            QVERIFY(FileHasUser(world, "Cleo"));
        }
    }

    // Watches the hint through one session: visible with an empty list, hidden once Anna is added,
    // and visible again after she is deleted.
    void HintShowsWhileNoLearnerIsListed()
    {
        TestWorld world;
        MessageBoxRecorder presenter;
        UserManagerDialog dialog(nullptr);
        ModalScript script;
        bool hintAtFirst = false;
        bool hintAfterAdd = true;
        bool hintAfterDelete = false;
        QString text;
        script
            .Then([&](QDialog& d) {
                RunPendingWork();
                hintAtFirst = dialog.Hint().isVisible();
                text = dialog.Hint().text();
                HarunamiTest::SaveWidgetPicture(d, QStringLiteral("user-manager-no-users"));
                ClickDialogButton(d, QStringLiteral("Add"));
            })
            .Then([&](QDialog& add) {
                TypeName(add, QStringLiteral("Anna"));
                ClickDialogButton(add, QStringLiteral("OK"));
                QTimer::singleShot(0, &dialog, [&] {
                    RunPendingWork();
                    hintAfterAdd = dialog.Hint().isVisible();
                    // No row is chosen first, because the user just added is already selected.
                    ClickDialogButton(dialog, QStringLiteral("Delete"));
                    RunPendingWork();
                    hintAfterDelete = dialog.Hint().isVisible();
                    ClickDialogButton(dialog, QStringLiteral("Close"));
                });
            });
        QCOMPARE(dialog.Run(), UserManagerDialog::Outcome::Close);
        QCOMPARE(script.Remaining(), 0u);
        QVERIFY(hintAtFirst);
        QCOMPARE(text, QStringLiteral("Add a learner to begin."));
        QVERIFY(!hintAfterAdd);
        QVERIFY(hintAfterDelete);
    }

    // The selection keeps its row number where it can: deleting row 1 of three leaves 1 selected,
    // now Cara. Deleting the last row, 2, moves it up to 1, and deleting the only row leaves -1.
    void DeleteAsksRemovesTheRowAndSelectsANeighbour_data()
    {
        QTest::addColumn<std::vector<std::string>>("users");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<std::vector<std::string>>("remaining");
        QTest::addColumn<int>("selected");
        // The number of currentUserDeleted signals expected, 0 or 1.
        QTest::addColumn<int>("userDeleted");
        const std::vector<std::string> three{"Anna", "Bert", "Cara"};
        QTest::newRow("last row: the new last row is selected")
            << three << "Anna" << 2 << true << "Delete user?" << std::vector<std::string>{"Anna", "Bert"} << 1
            << 0;
        QTest::newRow("middle row: the next row takes its place")
            << three << "Anna" << 1 << true << "Delete user?" << std::vector<std::string>{"Anna", "Cara"} << 1
            << 0;
        QTest::newRow("only row: the list becomes empty")
            << std::vector<std::string>{"Bert"} << "" << 0 << true << "Delete user?"
            << std::vector<std::string>{} << -1 << 0;
        // No stored name equals "bert" exactly, so the match ignoring letter case makes Bert the
        // current user; the question changes and the signal is sent.
        QTest::newRow("current user, stored in other letter case: the owner is told")
            << three << "bert" << 1 << true << "Delete current user?"
            << std::vector<std::string>{"Anna", "Cara"} << 1 << 1;
        // "Anna" is stored exactly as the current name, and that match takes precedence, so "anna"
        // is deleted like any other user and no signal is sent.
        QTest::newRow("a user named like the current one in other letter case is not the current one")
            << std::vector<std::string>{"Anna", "anna", "Bert"} << "Anna" << 1 << true << "Delete user?"
            << std::vector<std::string>{"Anna", "Bert"} << 1 << 0;
        // The question still speaks of the current user, but the signal depends on the deletion
        // itself and so isn't sent.
        QTest::newRow("answer No: nothing changes")
            << three << "Bert" << 1 << false << "Delete current user?" << three << 1 << 0;
    }
    void DeleteAsksRemovesTheRowAndSelectsANeighbour()
    {
        QFETCH(std::vector<std::string>, users);
        QFETCH(QString, current);
        QFETCH(int, row);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(std::vector<std::string>, remaining);
        QFETCH(int, selected);
        QFETCH(int, userDeleted);
        TestWorld world(users, current.toStdString());
        const std::string before = world.ReadConfig();
        MessageBoxRecorder presenter;
        // Set before Run, because the question is asked and answered inside the click on Delete.
        presenter.answers = {yes ? MessageResult::Yes : MessageResult::No};
        // Declared before the dialog, so that it is destroyed after it; a Qt parent deletes its
        // children, and this dialog lives on the stack.
        QWidget owner;
        UserManagerDialog dialog(&owner);
        int deletedSignals = 0;
        QObject::connect(&dialog, &UserManagerDialog::currentUserDeleted,
                         [&deletedSignals] { ++deletedSignals; });
        ModalScript script;
        std::vector<std::string> rows;
        int selectedAfter = -2;
        bool deleteEnabled = true;
        script.Then([&](QDialog& d) {
            SelectRowByMouse(d, row);
            RunPendingWork();
            // Returns with the question already answered by the recorder; the pending work then
            // settles the list before it is read.
            ClickDialogButton(d, QStringLiteral("Delete"));
            RunPendingWork();
            rows = RowTexts(d);
            selectedAfter = SelectedRow(d);
            deleteEnabled = Enabled(d, QStringLiteral("Delete"));
            ClickDialogButton(d, QStringLiteral("Close"));
        });
        QCOMPARE(dialog.Run(), UserManagerDialog::Outcome::Close);
        QCOMPARE(presenter.requests.size(), 1u);
        QCOMPARE(presenter.requests[0].text, question);
        QCOMPARE(presenter.requests[0].title, QStringLiteral("Delete User"));
        QCOMPARE(presenter.requests[0].icon, MessageIcon::Question);
        QCOMPARE(presenter.requests[0].buttons, MessageButtons::YesNo);
        QCOMPARE(rows, remaining);
        QCOMPARE(selectedAfter, selected);
        // Delete is available only while a row is selected, so it is disabled once the only user
        // is gone.
        QCOMPARE(deleteEnabled, selected >= 0);
        QCOMPARE(deletedSignals, userDeleted);
        if (yes) {
            // Letter case matters here: after "anna" is deleted, the "Anna" that remains doesn't
            // count as a match.
            QVERIFY(!FileHasUser(world, users[static_cast<std::size_t>(row)]));
        } else {
            QCOMPARE(world.ReadConfig(), before);
        }
    }

    void StoreThatCannotLoadIsReportedAndEndsTheDialog()
    {
        TestWorld world;
        // Replaces the stored file before the dialog exists, so that loading it fails when the
        // dialog runs.
        world.WriteConfig("this is not XML");
        MessageBoxRecorder presenter;
        UserManagerDialog dialog(nullptr);
        ModalScript script;
        bool stillShown = false;
        // Normally has nothing to do, as the dialog should end before it is shown. If it is
        // visible after all, rejecting it lets Run return, and the test fails instead of hanging.
        script.Then([&](QDialog& d) {
            stillShown = d.isVisible();
            if (stillShown) {
                d.reject();
            }
        });
        QCOMPARE(dialog.Run(), UserManagerDialog::Outcome::Cancel);
        QVERIFY(!stillShown);
        QCOMPARE(presenter.requests.size(), 1u);
        QCOMPARE(presenter.requests[0].text, QStringLiteral("Unable to load config"));
        QCOMPARE(presenter.requests[0].title, QStringLiteral("Harunami Configuration Error"));
        QCOMPARE(presenter.requests[0].icon, MessageIcon::Error);
        // The error box belongs to the dialog itself, although the dialog has no parent and isn't
        // shown.
        QCOMPARE(presenter.requests[0].owner, static_cast<QWidget*>(&dialog));
    }

    // Both actions that save are tried, since each must pass its failure on to the caller.
    void SaveFailureEndsTheDialogAndReachesTheCaller_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Add") << "Add";
        QTest::newRow("Delete") << "Delete";
    }
    void SaveFailureEndsTheDialogAndReachesTheCaller()
    {
        QFETCH(QString, button);
        // The store now comes from this factory, so the dialog works with FailingStore and no
        // configuration file is involved.
        SetServiceFactories({}, [] { return std::make_unique<FailingStore>(); });
        MessageBoxRecorder presenter;
        std::string failure;
        {
            UserManagerDialog dialog(nullptr);
            ModalScript script;
            // The second step is meant for Add alone. With Delete no add-user dialog opens and the
            // step is left over, so the remaining steps are not checked here.
            script.Then([&](QDialog& d) { ClickDialogButton(d, button); }).Then([&](QDialog& add) {
                TypeName(add, QStringLiteral("Bert"));
                ClickDialogButton(add, QStringLiteral("OK"));
            });
            // Run is expected to throw the store's exception instead of returning an outcome. If
            // it returned normally, failure would stay empty and the comparison at the end would
            // fail.
            try {
                dialog.Run();
            } catch (const HarunamiCommon::ConfigException& error) {
                failure = error.what();
            }
        }
        // Comes after the block, when the dialog that used the store is gone. The services are
        // released before the factories are cleared, so that neither the failing store nor its
        // factory is left for later code.
        ReleaseServices();
        SetServiceFactories({}, {});
        QCOMPARE(failure, std::string("Unable to save config"));
    }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(UserManagerTest)
#include "UserManagerTest.moc"
