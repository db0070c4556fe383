// SPDX-License-Identifier: MIT
#include "app/shell/ControlHost.h"

#include "app/shell/DataErrors.h"
#include "app/shell/DialogPanel.h"
#include "app/shell/ModalDialog.h"
#include "support/WidgetPictures.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <stdexcept>
#include <vector>

using namespace Harunami;

namespace {
// A view-sized table with every kind of control, in the shapes the views use.
const ControlEntry ProbeTable[] = {
    {NoControlId, ControlKind::StaticText, "User:", {7, 7, 22, 8}},
    {1006, ControlKind::StaticText, "Username", {30, 7, 160, 8}},
    {1034,
     ControlKind::StaticText,
     "A category name far too long for its place",
     {7, 18, 60, 8},
     EndEllipsis},
    {1005, ControlKind::ReportList, nullptr, {7, 28, 183, 40}, NoStyle, 1004},
    {1035, ControlKind::CheckBox, "ON reading", {67, 72, 123, 10}},
    {1037,
     ControlKind::CheckBox,
     "Meaning that is long enough to wrap onto a second line",
     {67, 84, 123, 20},
     MultiLine | AlignTop},
    {1055, ControlKind::GroupBox, "Select ON reading", {7, 106, 90, 44}, GroupStart, 1006},
    {1050, ControlKind::AutoRadio, "ON1", {14, 117, 80, 10}, NoStyle, 1006},
    {1051, ControlKind::AutoRadio, "ON2", {14, 131, 80, 10}, NoStyle, 1006},
    {1062, ControlKind::GroupBox, "Select KUN reading", {100, 106, 90, 44}, GroupStart, 1007},
    {1063, ControlKind::AutoRadio, "KUN1", {107, 117, 80, 10}, NoStyle, 1007},
    {1064, ControlKind::AutoRadio, "KUN2", {107, 131, 80, 10}, NoStyle, 1007},
    {1010, ControlKind::Edit, nullptr, {7, 154, 183, 14}},
    {1020, ControlKind::ProgressBar, nullptr, {7, 172, 183, 8}},
    {1013, ControlKind::Placeholder, "Input Canvas", {20, 184, 55, 55}, NoStyle, 1001},
    {1044, ControlKind::PushButton, "&Hint", {127, 222, 50, 14}},
    {1027, ControlKind::DefaultPushButton, "&Abort", {7, 243, 50, 14}},
    {1075, ControlKind::PushButton, "&Next", {140, 243, 50, 14}},
};

// A panel that records what reaches it, and what the controls looked like when its update ran.
class ProbePanel : public DialogPanel
{
public:
    // The size leaves a margin of 7 units around the table: its rightmost controls end at 190 and
    // its lowest at 257, which gives 197 by 264. A test can pass a smaller table to get a page
    // with other ids.
    explicit ProbePanel(QWidget* parent = nullptr, std::span<const ControlEntry> table = ProbeTable)
        : DialogPanel(parent, 197, 264, table)
    {}
    void OnCommand(int id) override { commands.push_back(id); }
    void OnNotification(int id, int code) override { notifications.push_back({id, code}); }
    void UpdateControls() override
    {
        ++updates;
        // Keeps the number of commands at the moment of the update, so a test can tell an update
        // that ran after all the clicks from one that ran between them.
        commandsSeenByUpdate = commands.size();
    }

    std::vector<int> commands;
    std::vector<std::pair<int, int>> notifications;
    int updates = 0;
    std::size_t commandsSeenByUpdate = 0;
};

// A plain window whose controls are built with fixed base units, so rectangles are known exactly.
class FixedUnitsWindow : public QWidget, public ICommandTarget
{
public:
    // The same object is both the parent widget and the command target. Both bases are constructed
    // before the host member, so the references are valid when the host receives them. Build gets
    // 6 by 13 base units instead of values taken from a font, which makes the pixel results the
    // same on each machine.
    FixedUnitsWindow() : host(*this, *this) { host.Build(ProbeTable, {6, 13}); }
    void OnCommand(int) override {}
    void OnNotification(int, int) override {}
    void UpdateControls() override {}
    ControlHost host;
};

// Keyboard tests need this, since QApplication::focusWidget() gives null while no window of the
// program is active. A failed QVERIFY here marks the test as failed but returns only from this
// helper, so the calling test carries on.
void ShowAndActivate(QWidget& window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}
} // namespace

class ControlHostTest : public QObject
{
    Q_OBJECT

private slots:
    // The expected pixels follow from the table's units: x and width times 6 / 4, y and height
    // times 13 / 8, rounded to the nearest with halves going up. For the report list {7, 28, 183,
    // 40} this gives 10.5, 45.5, 274.5 and 65, so 11, 46, 275 and 65.
    void LayoutFromControlTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("static text") << 1006 << "QLabel"
                                     << "Username" << QRect(45, 11, 240, 13);
        QTest::newRow("report list") << 1005 << "QTreeWidget"
                                     << "" << QRect(11, 46, 275, 65);
        QTest::newRow("check box") << 1035 << "QCheckBox"
                                   << "ON reading" << QRect(101, 117, 185, 16);
        QTest::newRow("group box") << 1055 << "QGroupBox"
                                   << "Select ON reading" << QRect(11, 172, 135, 72);
        QTest::newRow("radio button") << 1063 << "QRadioButton"
                                      << "KUN1" << QRect(161, 190, 120, 16);
        QTest::newRow("edit") << 1010 << "QLineEdit"
                              << "" << QRect(11, 250, 275, 23);
        QTest::newRow("progress bar") << 1020 << "QProgressBar"
                                      << "" << QRect(11, 280, 275, 13);
        // The table's "Input Canvas" is not expected as shown text, because a placeholder is a
        // bare widget without any. Its square of 55 by 55 units becomes 83 by 89 pixels, since the
        // horizontal and vertical units differ.
        QTest::newRow("placeholder") << 1013 << "QWidget"
                                     << "" << QRect(30, 299, 83, 89);
        // The ampersand stays in the expected text: Qt draws it as an underlined shortcut letter,
        // but text() still returns it.
        QTest::newRow("default push button") << 1027 << "QPushButton"
                                             << "&Abort" << QRect(11, 395, 75, 23);
        QTest::newRow("push button") << 1075 << "QPushButton"
                                     << "&Next" << QRect(210, 395, 75, 23);
    }
    void LayoutFromControlTable()
    {
        QFETCH(int, id);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QRect, pixels);
        FixedUnitsWindow window;
        QWidget* control = window.host.Control(id);
        QVERIFY(control != nullptr);
        // inherits() also accepts subclasses, so the host may use its own classes derived from the
        // Qt ones.
        QVERIFY2(control->inherits(qPrintable(kind)), control->metaObject()->className());
        QCOMPARE(control->geometry(), pixels);
        QCOMPARE(control->parentWidget(), &window);
        // The lookup has to work in both directions, from id to widget and from widget back to id.
        QCOMPARE(window.host.IdOf(*control), id);
        QString shown;
        // Check boxes, radio buttons and push buttons share QAbstractButton, while a group box is
        // not a button and needs its own branch. For the remaining kinds shown stays null, which
        // QString treats as equal to an empty text.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            shown = label->text();
            // User names and database texts must never be read as markup.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            shown = button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            shown = group->title();
        }
        QCOMPARE(shown, text);
    }

    // Lookups answer a wrong id or a wrong type with null instead of throwing; only building a
    // table with a repeated id is an error.
    void LookupByIdAndKind()
    {
        FixedUnitsWindow window;
        QVERIFY(window.host.Control(4242) == nullptr);
        // Control 1006 exists but is a label, so asking for it as a push button gives null just
        // like an unknown id.
        QVERIFY(window.host.ControlAs<QPushButton>(1006) == nullptr);
        QVERIFY(window.host.ControlAs<QLabel>(1006) != nullptr);
        QCOMPARE(window.host.DefaultButton(), 1027);
        QVERIFY(window.host.ControlAs<QPushButton>(1027)->isDefault());
        // The help id is the last value of a table entry: 1004 for the list, and 0 for the label,
        // which leaves it out.
        QCOMPARE(HelpIdOf(*window.host.Control(1005)), 1004);
        QCOMPARE(HelpIdOf(*window.host.Control(1006)), 0);
        window.host.SetControlCursor(1013, QCursor(Qt::PointingHandCursor));
        QCOMPARE(window.host.Control(1013)->cursor().shape(), Qt::PointingHandCursor);

        QWidget other;
        // A second host on an empty widget, so that the repeated id is the only possible reason
        // for the exception. The first window merely serves as its command target.
        ControlHost host(other, window);
        const ControlEntry twice[] = {{7, ControlKind::PushButton, "a", {}},
                                      {7, ControlKind::PushButton, "b", {}}};
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, host.Build(twice, {6, 13}));
    }

    // A click only sends the command and leaves the mark as it was; SetChecked is what changes it.
    // Both directions are tried, because a box that toggled itself would show the wrong mark in
    // either.
    void CheckBoxMarkIsSetOnlyByTheProgram()
    {
        ProbePanel panel;
        auto* box = panel.Controls().ControlAs<QCheckBox>(1037);
        // The click lands at half the width and three pixels above the bottom edge, far from the
        // mark, so the whole area of the two-line box has to react.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() - 3));
        QCOMPARE(panel.commands, std::vector<int>{1037});
        QVERIFY(!box->isChecked());
        panel.Controls().SetChecked(1037, true);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(panel.commands, (std::vector<int>{1037, 1037}));
        // The second click met a marked box, and the mark must survive it.
        QVERIFY(panel.Controls().IsChecked(1037));
        panel.Controls().SetChecked(1037, false);
        QVERIFY(!box->isChecked());
    }

    // The table holds two pairs of radio buttons, each behind its own GroupStart box: 1050 with
    // 1051, and 1063 with 1064. A click may clear the other button of its own pair but not one in
    // the other pair.
    void RadioButtonsAreExclusiveWithinTheirGroupOnly()
    {
        ProbePanel panel;
        ControlHost& c = panel.Controls();
        QTest::mouseClick(c.ControlAs<QRadioButton>(1050), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(c.ControlAs<QRadioButton>(1051), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(c.ControlAs<QRadioButton>(1063), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(panel.commands, (std::vector<int>{1050, 1051, 1063}));
        // 1050 was clicked first and lost its mark to 1051, while the later click on 1063 left
        // 1051 alone.
        QVERIFY(!c.IsChecked(1050));
        QVERIFY(c.IsChecked(1051));
        QVERIFY(c.IsChecked(1063));
        QCOMPARE(c.RadioGroupOf(1050), c.RadioGroupOf(1051));
        QVERIFY(c.RadioGroupOf(1050) != c.RadioGroupOf(1064));

        // The program can clear a group, as pages do for each new question, and it stays exclusive.
        c.SetChecked(1051, false);
        // Qt ignores setChecked(false) on the checked button of an exclusive group, so a plain
        // call would have left 1051 marked. SetChecked has to get past that.
        QVERIFY(c.RadioGroupOf(1050)->checkedButton() == nullptr);
        // Marking both in turn shows that the group still allows one mark after it was cleared:
        // 1051 has to take it from 1050.
        c.SetChecked(1050, true);
        c.SetChecked(1051, true);
        QVERIFY(!c.IsChecked(1050));
    }

    void EnterAndEscape_data()
    {
        QTest::addColumn<int>("defaultButton"); // -2 leaves the table's default
        QTest::addColumn<bool>("defaultEnabled");
        QTest::addColumn<int>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<std::vector<int>>("commands");
        // Has to differ from NoControlId, which is itself a value under test and means that no
        // button is the default.
        const int table = -2;
        const int enter = Qt::Key_Return;
        QTest::newRow("Enter activates the default button")
            << table << true << 1010 << enter << std::vector{1027};
        QTest::newRow("keypad Enter too") << table << true << 1010 << int(Qt::Key_Enter) << std::vector{1027};
        QTest::newRow("default moved to Next") << 1075 << true << 1010 << enter << std::vector{1075};
        // A disabled default swallows Enter; the key falls back neither to 1027 nor to the OK
        // command.
        QTest::newRow("disabled default does nothing")
            << 1075 << false << 1010 << enter << std::vector<int>{};
        // Without a default button there is still a command, so a target can handle Enter by
        // itself.
        QTest::newRow("no default sends OK")
            << NoControlId << true << 1010 << enter << std::vector{CommandOk};
        // A push button with the focus takes precedence over the default, so 1044 is expected and
        // not 1027.
        QTest::newRow("focused button takes Enter") << table << true << 1044 << enter << std::vector{1044};
        // A focused check box does not take Enter for itself the way a push button does, so the
        // default button gets it.
        QTest::newRow("Enter from a check box") << table << true << 1035 << enter << std::vector{1027};
        QTest::newRow("Enter from the list") << table << true << 1005 << enter << std::vector{1027};
        QTest::newRow("Escape is the cancel command")
            << table << true << 1010 << int(Qt::Key_Escape) << std::vector{CommandCancel};
    }
    // Sets up the default button and the focus from the row, sends one key and compares the whole
    // list of commands, so a key that is handled twice fails as well.
    void EnterAndEscape()
    {
        QFETCH(int, defaultButton);
        QFETCH(bool, defaultEnabled);
        QFETCH(int, focus);
        QFETCH(int, key);
        QFETCH(std::vector<int>, commands);
        ProbePanel panel;
        ControlHost& c = panel.Controls();
        if (defaultButton != -2) {
            c.SetDefaultButton(defaultButton);
        }
        // Comes after SetDefaultButton because it asks the host which button is the default now;
        // the other way round it would change 1027.
        c.EnableControl(c.DefaultButton(), defaultEnabled);
        ShowAndActivate(panel);
        c.Control(focus)->setFocus();
        // The key goes to the focused widget rather than to the panel, so it travels the same way
        // as a real key press.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        QCOMPARE(panel.commands, commands);
        HarunamiTest::SaveWidgetPicture(panel, QStringLiteral("shell-control-table"));
    }

    // The host's own record and Qt's isDefault() mark have to agree, so both are checked as the
    // default moves from 1027 to 1075 and then to none.
    void DefaultMarkMovesAndCanBeRemoved()
    {
        ProbePanel panel;
        ControlHost& c = panel.Controls();
        auto* abort = c.ControlAs<QPushButton>(1027);
        auto* next = c.ControlAs<QPushButton>(1075);
        c.SetDefaultButton(1075);
        QVERIFY(!abort->isDefault());
        QVERIFY(next->isDefault());
        c.SetDefaultButton(NoControlId);
        QVERIFY(!next->isDefault());
        QCOMPARE(c.DefaultButton(), NoControlId);
        // Only push buttons can be the default.
        c.SetDefaultButton(1010);
        // An edit field's id is not taken over, so DefaultButton never names a control that cannot
        // be pressed.
        QCOMPARE(c.DefaultButton(), NoControlId);
    }

    // With PassKeysToParent set, keys pressed in the page's edit field reach the view, which
    // answers with its own default button 1027 and the cancel command. The page must see neither,
    // or one key would have two effects.
    void PageInsideViewLeavesEnterAndEscapeToTheView()
    {
        ProbePanel view;
        const ControlEntry pageTable[] = {{2001, ControlKind::Edit, nullptr, {7, 7, 100, 14}}};
        // The page is a child of the view but lives on the stack. Being declared later, it is
        // destroyed first and leaves its parent, so the view does not try to delete it.
        ProbePanel page(&view, pageTable);
        page.Controls().PassKeysToParent(true);
        ShowAndActivate(view);
        page.Controls().Control(2001)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(view.commands, (std::vector<int>{1027, CommandCancel}));
        QVERIFY(page.commands.empty());
    }

    // Commands and notifications arrive at once, while the update they ask for waits for the event
    // loop. Several requests in one turn of the loop are merged into one update, which then sees
    // the final state.
    void UpdateRunsOnceWhenIdleAfterCommandsAndNotifications()
    {
        ProbePanel panel;
        ShowAndActivate(panel);
        QTRY_COMPARE(panel.updates, 1); // showing the panel asks for one
        ControlHost& c = panel.Controls();
        // click() delivers its command before it returns, so all three have arrived here without
        // the event loop running.
        c.ControlAs<QPushButton>(1044)->click();
        c.ControlAs<QPushButton>(1075)->click();
        c.ControlAs<QPushButton>(1027)->click();
        QCOMPARE(panel.updates, 1);
        QVERIFY(c.UpdatePending());
        QCoreApplication::processEvents();
        QCOMPARE(panel.updates, 2);
        // The single update ran after the third command, not after the first.
        QCOMPARE(panel.commandsSeenByUpdate, std::size_t{3});

        auto* list = c.ControlAs<QTreeWidget>(1005);
        // The list takes ownership of the item, so the test does not delete it.
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Grade 1")}));
        list->setCurrentItem(list->topLevelItem(0));
        // Selecting the item from code is reported like a user's choice, and exactly once.
        QCOMPARE(panel.notifications, (std::vector<std::pair<int, int>>{{1005, ListSelectionChanged}}));
        c.ControlAs<QLineEdit>(1010)->setText(QStringLiteral("Anna"));
        QCOMPARE(panel.notifications.back(), (std::pair<int, int>{1010, EditChanged}));
        QCoreApplication::processEvents();
        // The selection and the text change together cause one update, from 2 to 3.
        QCOMPARE(panel.updates, 3);
        QCoreApplication::processEvents();
        // With nothing new to report, another turn of the event loop must not update again; an
        // update that asked for the next one would fail here.
        QCOMPARE(panel.updates, 3);
    }

    void ListDoubleClickIsANotification()
    {
        ProbePanel panel;
        auto* list = panel.Controls().ControlAs<QTreeWidget>(1005);
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Grade 1")}));
        ShowAndActivate(panel);
        // Taken after the window is shown, when the rows are laid out. The rectangle is in
        // viewport coordinates, which is why the clicks go to the viewport and not to the list.
        const QPoint row = list->visualItemRect(list->topLevelItem(0)).center();
        // A real double click: a click, then the second press arriving as a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
        // Searches the notifications instead of comparing the whole list, because the first click
        // also changes the selection.
        QVERIFY(std::find(panel.notifications.begin(), panel.notifications.end(),
                          std::pair<int, int>{1005, ListDoubleClicked}) != panel.notifications.end());
    }

    // A close request reaches the target as the cancel command and goes no further: the panel
    // stays visible, and the target decides what happens next.
    void CloseRequestIsTheCancelCommand()
    {
        ProbePanel panel;
        ShowAndActivate(panel);
        PostCloseRequest(panel);
        QVERIFY(panel.commands.empty()); // posted, not sent
        QCoreApplication::processEvents();
        QCOMPARE(panel.commands, std::vector<int>{CommandCancel});
        QVERIFY(panel.isVisible());
    }

    // The new widget inherits everything the placeholder had: id, parent, geometry, help id and
    // place in the tab order. A view can therefore swap in its canvas without repeating any
    // layout.
    void PlaceholderIsTakenOverInPlace()
    {
        ProbePanel panel;
        ControlHost& c = panel.Controls();
        // The progress bar stands directly before the placeholder in the table and 1044 directly
        // after it, so these two mark where the canvas has to sit in the focus chain.
        QWidget* before = c.Control(1020);
        c.Control(1013)->setGeometry(30, 299, 89, 89); // views square their canvases first
        auto canvas = std::make_unique<QWidget>();
        canvas->setFocusPolicy(Qt::StrongFocus); // like a grid that takes the arrow keys
        // The plain pointer is kept for the comparisons, since the unique_ptr is empty after the
        // move.
        QWidget* raw = canvas.get();
        QWidget& taken = c.TakeOverPlaceholder(1013, std::move(canvas));
        QCOMPARE(&taken, raw);
        QCOMPARE(c.Control(1013), raw);
        QCOMPARE(raw->parentWidget(), &panel);
        // The geometry comes from the placeholder as it is now, resized to 89 by 89, and is not
        // worked out again from the table.
        QCOMPARE(raw->geometry(), QRect(30, 299, 89, 89));
        QCOMPARE(HelpIdOf(*raw), 1001);
        QCOMPARE(before->nextInFocusChain(), raw);
        QCOMPARE(raw->nextInFocusChain(), c.Control(1044));
        // isHidden() looks at the widget's own state, so it works although the panel itself was
        // never shown; isVisible() would be false here in any case.
        QVERIFY(!raw->isHidden());
        // Each placeholder can be taken over once: 1013 is the canvas by now, and 1075 is a push
        // button and never was a placeholder.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 c.TakeOverPlaceholder(1013, std::make_unique<QWidget>()));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 c.TakeOverPlaceholder(1075, std::make_unique<QWidget>()));
    }

    void ModalDialogEndsWithTwoOnCancel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
        QTest::newRow("posted close request") << "posted";
    }
    // Escape, the close box and a posted close request all have to end Run with the same result,
    // although the table has no button for cancelling.
    void ModalDialogEndsWithTwoOnCancel()
    {
        QFETCH(QString, how);
        const ControlEntry table[] = {
            {8, ControlKind::DefaultPushButton, "&Close", {63, 61, 50, 14}},
        };
        ModalDialog dialog(nullptr, QStringLiteral("Kanji Info"), 176, 82, table);
        // Run does not return until the dialog ends, so the action is queued beforehand and fires
        // once the dialog's event loop is running.
        QTimer::singleShot(0, &dialog, [&] {
            if (how == "escape") {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else if (how == "close") {
                dialog.close();
            } else {
                PostCloseRequest(dialog);
            }
        });
        QCOMPARE(dialog.Run(), DialogCancelled);
    }

    // The default button is the second one in the table, so a result of 8 shows that Enter follows
    // the mark and not the order of the controls.
    void ModalDialogEnterGoesToItsDefaultButton()
    {
        struct OkDialog : ModalDialog
        {
            using ModalDialog::ModalDialog;
            void OnCommand(int id) override
            {
                // Each button ends the dialog with its own id, so the value from Run tells which
                // of them Enter pressed.
                if (id == 1 || id == 8) {
                    EndDialog(id);
                    return;
                }
                // Other commands go on to the base class, which ends the dialog on cancel.
                ModalDialog::OnCommand(id);
            }
        };
        const ControlEntry table[] = {
            {1, ControlKind::PushButton, "&OK", {38, 41, 50, 14}},
            {8, ControlKind::DefaultPushButton, "&Close", {95, 41, 50, 14}},
        };
        OkDialog dialog(nullptr, QStringLiteral("Probe"), 183, 62, table);
        QTimer::singleShot(0, &dialog, [&] {
            // The picture is taken before the key, because Enter ends the dialog.
            HarunamiTest::SaveWidgetPicture(dialog, QStringLiteral("shell-modal-dialog"));
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        QCOMPARE(dialog.Run(), 8);
        // Qt turns autoDefault on for push buttons inside a QDialog, and the default mark then
        // follows the focus. It has to be off so that the table and SetDefaultButton alone decide.
        QVERIFY(!dialog.Controls().ControlAs<QPushButton>(8)->autoDefault());
    }
};

QTEST_MAIN(ControlHostTest)
#include "ControlHostTest.moc"
