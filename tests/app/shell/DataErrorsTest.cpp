// SPDX-License-Identifier: MIT
#include "app/shell/DataErrors.h"

#include "app/shell/MessageBox.h"
#include "support/MessageBoxRecorder.h"
#include "support/WidgetPictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <vector>

using namespace Harunami;
using HarunamiCommon::ConfigException;
using HarunamiCommon::DatabaseLoadException;

namespace {
// A window that counts the close requests it receives.
class CountingWindow : public QWidget
{
public:
    // Counting the events, rather than noting that the window closed, lets a test tell a request
    // still pending (0) from one delivered (1) or repeated (2).
    int closeRequests = 0;

protected:
    // The base class accepts the event, so the window really hides. The visibility check after a
    // reported failure relies on that.
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        QWidget::closeEvent(event);
    }
};

// Answers the real box shown next: checks what it shows and presses the named button.
void AnswerNextBox(QMessageBox::StandardButton press, QString* seenText, QString* seenTitle,
                   QMessageBox::Icon* seenIcon, QMessageBox::StandardButtons* seenButtons)
{
    // The zero timer fires only when an event loop runs, here the one inside the modal box. So
    // this must be called before the box is shown, because showing it blocks until it is answered.
    // The pointers are captured by value since this function has returned by then; what they point
    // to must still be alive.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without an active message box nothing is written, and the caller's variables keep their
        // initial values.
        if (box == nullptr) {
            return;
        }
        *seenText = box->text();
        *seenTitle = box->windowTitle();
        *seenIcon = box->icon();
        *seenButtons = box->standardButtons();
        // The picture and the values above are taken before the press, because answering closes
        // the box.
        HarunamiTest::SaveWidgetPicture(*box, QStringLiteral("shell-message-box"));
        // Escape is a flag among the StandardButton values, not a button on the box, so looking it
        // up would give no button to click. It is sent as a key press instead.
        if (press == QMessageBox::Escape) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            box->button(press)->click();
        }
    });
}
} // namespace

// Most cases put a MessageBoxRecorder on the stack, which receives the requests while it lives, so
// nothing waits for a user. The last case has no recorder: a real modal box opens and
// AnswerNextBox answers it from within its event loop.
class DataErrorsTest : public QObject
{
    Q_OBJECT

private slots:
    void FailureIsShownOnceThenWindowAskedToClose_data()
    {
        QTest::addColumn<bool>("database");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("database") << true << "Unable to open database"
                                  << "Harunami Database Error";
        QTest::newRow("config") << false << "Unable to load config"
                                << "Harunami Configuration Error";
        QTest::newRow("8-bit text shown as stored")
            << true << QString::fromUtf8("Unable to read \u6f22") << "Harunami Database Error";
    }
    void FailureIsShownOnceThenWindowAskedToClose()
    {
        QFETCH(bool, database);
        QFETCH(QString, message);
        QFETCH(QString, title);
        HarunamiTest::MessageBoxRecorder presenter;
        CountingWindow window;
        window.show();

        const std::string text = message.toLocal8Bit().toStdString();
        // The work throws on both paths, so a false result here means the exception was caught and
        // reported.
        const bool ran = CatchDataErrors(window, [&] {
            if (database) {
                throw DatabaseLoadException(text);
            }
            throw ConfigException(text);
        });
        QVERIFY(!ran);
        // A failed QCOMPARE returns from the test function, so front() below is not reached with
        // an empty list.
        QCOMPARE(presenter.requests.size(), std::size_t{1});
        const MessageBoxRequest& box = presenter.requests.front();
        QCOMPARE(box.owner, &window);
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, title);
        QCOMPARE(box.icon, MessageIcon::Error);
        QCOMPARE(box.buttons, MessageButtons::Ok);
        // The close is posted: it happens when the loop runs, after the caller has unwound.
        QCOMPARE(window.closeRequests, 0);
        QCoreApplication::processEvents();
        QCOMPARE(window.closeRequests, 1);
        QVERIFY(!window.isVisible());
    }

    void WorkWithoutFailureShowsNothing()
    {
        HarunamiTest::MessageBoxRecorder presenter;
        CountingWindow window;
        int calls = 0;
        // Work that ends normally gives true, and the counter shows that it ran exactly once.
        QVERIFY(CatchDataErrors(window, [&] { ++calls; }));
        QCOMPARE(calls, 1);
        // Running the loop gives a posted close the chance to arrive; without this step the zero
        // below would hold even if one had been queued.
        QCoreApplication::processEvents();
        QVERIFY(presenter.requests.empty());
        QCOMPARE(window.closeRequests, 0);
    }

    void OtherFailuresAreNotTheDataFilesOnes()
    {
        HarunamiTest::MessageBoxRecorder presenter;
        CountingWindow window;
        // An exception of another type passes through to the caller unchanged, and no box is
        // requested for it.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, CatchDataErrors(window, [] {
                                     throw std::out_of_range("invalid vector<T> subscript");
                                 }));
        QVERIFY(presenter.requests.empty());
    }

    void CloseRequestToADestroyedWindowIsDropped()
    {
        HarunamiTest::MessageBoxRecorder presenter;
        auto window = std::make_unique<CountingWindow>();
        // The order matters: the report queues the close, the window is destroyed, and only then
        // does the loop run. The request must therefore be tied to the window's lifetime and not
        // hold a bare pointer to it.
        ReportDatabaseError(*window, DatabaseLoadException("Unable to read dictionary"));
        window.reset();
        QCoreApplication::processEvents(); // must not touch the destroyed window
        QCOMPARE(presenter.requests.size(), std::size_t{1});
    }

    void ScopedPresenterRestoresThePreviousOne()
    {
        HarunamiTest::MessageBoxRecorder outer;
        {
            // The inner recorder takes over while the outer one is still in place, and its
            // destructor at the end of the block hands back. So "a" is seen by the inner one only,
            // and the outer one's list holds just "b".
            HarunamiTest::MessageBoxRecorder inner;
            ShowMessageBox(nullptr, "a", "t", MessageIcon::None, MessageButtons::Ok);
            QCOMPARE(inner.Texts(), QStringList{"a"});
        }
        ShowMessageBox(nullptr, "b", "t", MessageIcon::None, MessageButtons::Ok);
        QCOMPARE(outer.Texts(), QStringList{"b"});
    }

    void RealBoxShowsWhatWasAskedAndReturnsTheButton_data()
    {
        // The enum values travel as int because a test column needs a type known to the
        // meta-object system, which int already is. They are cast back where they are used.
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("expectedIcon");
        QTest::addColumn<int>("expectedButtons");
        QTest::addColumn<int>("result");
        const int yesNo = int(QMessageBox::Yes | QMessageBox::No);
        QTest::newRow("error with OK")
            << int(MessageIcon::Error) << int(MessageButtons::Ok) << int(QMessageBox::Ok)
            << int(QMessageBox::Critical) << int(QMessageBox::Ok) << int(MessageResult::Ok);
        QTest::newRow("question answered Yes")
            << int(MessageIcon::Question) << int(MessageButtons::YesNo) << int(QMessageBox::Yes)
            << int(QMessageBox::Question) << yesNo << int(MessageResult::Yes);
        QTest::newRow("question answered No")
            << int(MessageIcon::Question) << int(MessageButtons::YesNo) << int(QMessageBox::No)
            << int(QMessageBox::Question) << yesNo << int(MessageResult::No);
        // Closing the question with Escape has to give the same result as pressing No, so a
        // dismissed question never counts as consent.
        QTest::newRow("Escape on a question is No")
            << int(MessageIcon::Question) << int(MessageButtons::YesNo) << int(QMessageBox::Escape)
            << int(QMessageBox::Question) << yesNo << int(MessageResult::No);
        QTest::newRow("no icon") << int(MessageIcon::None) << int(MessageButtons::Ok) << int(QMessageBox::Ok)
                                 << int(QMessageBox::NoIcon) << int(QMessageBox::Ok)
                                 << int(MessageResult::Ok);
    }
    void RealBoxShowsWhatWasAskedAndReturnsTheButton()
    {
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, expectedIcon);
        QFETCH(int, expectedButtons);
        QFETCH(int, result);
        QWidget owner;
        owner.show();
        QString text;
        QString title;
        // Empty starting values make the comparisons below well defined even if the timer finds no
        // box to read.
        QMessageBox::Icon shownIcon{};
        QMessageBox::StandardButtons shownButtons{};
        // Armed before ShowMessageBox, which returns only once the box has been answered.
        AnswerNextBox(static_cast<QMessageBox::StandardButton>(press), &text, &title, &shownIcon,
                      &shownButtons);
        const MessageResult answer =
            ShowMessageBox(&owner, QStringLiteral("Delete user <b>Anna</b>?"), QStringLiteral("Delete User"),
                           static_cast<MessageIcon>(icon), static_cast<MessageButtons>(buttons));
        QCOMPARE(int(answer), result);
        // text() gives back the string set on the box with its tags, so this checks that the text
        // arrived unescaped, not how it is drawn.
        QCOMPARE(text, QStringLiteral("Delete user <b>Anna</b>?"));
        QCOMPARE(title, QStringLiteral("Delete User"));
        QCOMPARE(int(shownIcon), expectedIcon);
        QCOMPARE(int(shownButtons), expectedButtons);
    }
};

QTEST_MAIN(DataErrorsTest)
#include "DataErrorsTest.moc"
