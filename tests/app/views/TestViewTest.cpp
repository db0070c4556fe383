// SPDX-License-Identifier: MIT
#include "app/views/TestView.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/shell/DataErrors.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/TestSummaryPage.h"
#include "app/views/ViewLayout.h"
#include "app/views/WritingTestPage.h"
#include "app/widgets/CharacterGrid.h"
#include "common/Exceptions.h"
#include "support/LayoutCheck.h"
#include "support/MessageBoxRecorder.h"
#include "support/PendingWork.h"
#include "support/SignalRecorder.h"
#include "support/TestPageSupport.h"
#include "support/WidgetPictures.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <memory>

using namespace Harunami;
using namespace HarunamiTest;

namespace {

// Ids 0 to 5, each drawn with CrossGlyph(); enough different readings for full candidate groups.
const std::vector<FixtureCharacter> kCharacters = {
    {"イチ", "ひと", "one"}, {"ニ", "ふた", "two"},  {"サン", "み", "three"},
    {"シ", "よ", "four"},    {"ゴ", "いつ", "five"}, {"ロク", "む", "six"},
};

// A shown test view inside a recording parent (standing in for the main frame), on its own database.
struct ViewUnderTest
{
    // The view is built in the constructor body, after all members exist, so the database and the
    // message box recorder are already in place when it first reads a record or reports an error.
    // Both end signals are watched before anything is shown, so an end during showing would be
    // recorded too.
    explicit ViewUnderTest(const DatabaseWriter& writer) : database(writer)
    {
        view = std::make_unique<TestView>(&host);
        const QSize size = DesignPixels(QSize(197, 264));
        view->resize(size);
        host.resize(size);
        ends.Watch(view.get(), &TestView::testFinished, QStringLiteral("testFinished"));
        ends.Watch(view.get(), &TestView::testAborted, QStringLiteral("testAborted"));
        host.show();
        view->show();
    }

    // "writing" or "reading" for the page that shows, "" when none does.
    QString ShownPage() const
    {
        // isHidden() asks whether the page itself was hidden, not whether it can be seen, so the
        // result does not depend on the view or the host being shown. While the summary shows,
        // both pages are hidden and the result is empty. "both" matches no script step, so two
        // pages up at once fail a comparison instead of passing for one of them.
        const bool writing = !view->WritingPage().isHidden();
        const bool reading = !view->ReadingPage().isHidden();
        if (writing == reading) {
            return writing ? QStringLiteral("both") : QString();
        }
        return writing ? QStringLiteral("writing") : QStringLiteral("reading");
    }

    // The question on screen as "<character id> <page>".
    QString Question() const
    {
        // Empty when there is no current character. With character 3 on the writing page it is "3
        // writing", the same form as the first two words of a script step.
        const Character* character = view->CurrentCharacter();
        return character == nullptr ? QString()
                                    : QStringLiteral("%1 %2").arg(character->GetId()).arg(ShownPage());
    }

    // Answers the question on screen as a learner would, right or wrong.
    void Answer(bool right)
    {
        // Call this only while a question is on screen: whatever is not the writing page is taken
        // for the reading page, and the current character is then dereferenced.
        if (!view->WritingPage().isHidden()) {
            WritingTestPage& page = view->WritingPage();
            // A wrong writing answer is a click on the display canvas followed by the full,
            // correct strokes. The click makes the answer count as wrong; the strokes are still
            // needed to complete it, so that Next becomes usable.
            if (!right) {
                ClickCanvas(page.Display());
            }
            WriteStrokes(page.Input(), CrossGlyph(), 0, 2);
            return;
        }
        ReadingTestPage& page = view->ReadingPage();
        const Character& character = *view->CurrentCharacter();
        // A character may lack a reading; the empty text then stands for it in the button lookup.
        const std::string on = character.GetOnReading().value_or("");
        const std::string kun = character.GetKunReading().value_or("");
        // A wrong reading answer picks one On button that does not carry the reading, then goes on
        // to the right ones. The answer is complete only with the right On and the right Kun
        // button, so both clicks below happen in either case. front() needs the page to offer at
        // least one matching button.
        if (!right) {
            ClickRadio(page, Group::On, ReadingButtons(page, Group::On, on, false).front());
        }
        ClickRadio(page, Group::On, ReadingButtons(page, Group::On, on, true).front());
        ClickRadio(page, Group::Kun, ReadingButtons(page, Group::Kun, kun, true).front());
    }

    // The characters the summary shows in a group, in order.
    std::vector<int> SummaryGroup(std::uint32_t group) const
    {
        std::vector<int> ids;
        const CharacterGrid& grid = view->SummaryPage().Characters();
        for (int i = 0; i < grid.ItemCount(); ++i) {
            // The grid holds passed and failed characters together, told apart by the item's
            // group; the item's value is the character id. Grid order is kept, so comparisons with
            // an expected list check the order as well.
            if (grid.Item(i).group == group) {
                ids.push_back(static_cast<int>(grid.Item(i).value));
            }
        }
        return ids;
    }

    // Makes the host the active window, so that the focus is real.
    bool Activate()
    {
        // Without an active window QApplication::focusWidget() is null, whatever setFocus() was
        // called on. The wait gives up after a timeout and returns false, so callers must check
        // the result.
        host.activateWindow();
        return QTest::qWaitForWindowActive(&host);
    }

    // Presses key on the control that has the focus, as the keyboard does.
    void Key(Qt::Key key)
    {
        // The view takes the key when no control has the focus, so a lost focus does not send the
        // key to a null widget.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : view.get(), key);
    }

    QPushButton& Next() { return view->NextButton(); }
    QPushButton& Abort() { return view->AbortButton(); }
    void Press(QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }
    // The labels given to Watch(), in the order the signals came; a signal sent twice appears
    // twice.
    QStringList Ends() const { return ends.Names(); }

    // Runs script: "<id> <page> right|wrong" per question, asserting the question and Next's state.
    bool Follow(const QStringList& script)
    {
        // Returning false after a warning lets the caller wrap the whole run in QVERIFY and stop
        // there, with the failing step in the log.
        for (const QString& step : script) {
            // Takes the first two words: "3 writing right" gives "3 writing", which is compared
            // with Question().
            const QString expected = step.section(QLatin1Char(' '), 0, 1);
            if (Question() != expected) {
                qWarning() << "asked" << Question() << "instead of" << expected;
                return false;
            }
            // Before the answer Next must be disabled and there must be no default button,
            // otherwise Enter could skip the question. After the answer both must have changed.
            if (Next().isEnabled() || view->DefaultButton() != nullptr) {
                qWarning() << "Next usable before the answer to" << step;
                return false;
            }
            // Whatever does not end in "right" is answered wrongly, so a misspelt step counts as a
            // wrong answer.
            Answer(step.endsWith(QLatin1String("right")));
            if (!Next().isEnabled() || view->DefaultButton() != &Next()) {
                qWarning() << "Next not the default after the answer to" << step;
                return false;
            }
            // Checked before Next is pressed. An end caused by the press after the last step is
            // therefore left for the caller to check.
            if (!Ends().isEmpty()) {
                qWarning() << "the test ended early at" << step;
                return false;
            }
            Press(Next());
        }
        return true;
    }

    // Widens the view's 16-bit ids to int, the element type of the data columns, so that QCOMPARE
    // gets two operands of one type. ToIds() goes the other way for Start().
    std::vector<int> Ids(const std::vector<std::uint16_t>& ids) const { return {ids.begin(), ids.end()}; }

    // The order of these members matters, as they are destroyed from the last to the first. The
    // view goes first, while the recorders and the database still exist. It also removes itself
    // from the host's children that way; were the host destroyed first, it would delete the view
    // as its child and the unique_ptr would delete it again.
    ServicedDatabase database;
    MessageBoxRecorder boxes;
    QWidget host;
    SignalRecorder ends;
    std::unique_ptr<TestView> view;
};

// The values must fit into 16 bits; the conversion does not check them.
std::vector<std::uint16_t> ToIds(const std::vector<int>& ids)
{
    return {ids.begin(), ids.end()};
}

} // namespace

// The scripts in these tests rest on one set of rules. A page is passed with two right answers, or
// with three once one answer was wrong, and a second wrong answer fails it. A character passes
// when both pages are passed. It fails at once with the writing page, but a failed reading page
// leaves it open until the writing page is decided. Each test builds its own ViewUnderTest, so no
// test state carries over.
class TestViewTest : public QObject
{
    Q_OBJECT

private slots:
    // A leaveKey of 0 means that the summary is left with a click on Next; other values are the
    // key sent to the summary page.
    void ScriptedTestRunsToItsEnd_data()
    {
        QTest::addColumn<std::vector<int>>("ids");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<std::vector<int>>("passed");
        QTest::addColumn<std::vector<int>>("failed");
        QTest::addColumn<int>("leaveKey");
        // Two right answers on each page make four questions, and the pages take turns.
        QTest::newRow("one character, no mistakes")
            << std::vector<int>{3}
            << QStringList{"3 writing right", "3 reading right", "3 writing right", "3 reading right"}
            << std::vector<int>{3} << std::vector<int>{} << 0;
        // After A writing and B reading, the character with fewer attempts, then its open page with fewer.
        QTest::newRow("two characters, no mistakes")
            << std::vector<int>{0, 1}
            << QStringList{"0 writing right", "1 reading right", "0 reading right", "1 writing right",
                           "0 reading right", "1 writing right", "0 writing right", "1 reading right"}
            << std::vector<int>{0, 1} << std::vector<int>{} << int(Qt::Key_Return);
        // Writing gets one wrong and three right answers, reading two right ones. Reading is
        // passed after the fourth question, so the last two questions both ask for writing.
        QTest::newRow("a first wrong answer asks for three right ones")
            << std::vector<int>{2} << QStringList{"2 writing wrong", "2 reading right", "2 writing right",
                                                  "2 reading right", "2 writing right", "2 writing right"}
            << std::vector<int>{2} << std::vector<int>{} << int(Qt::Key_Escape);
        // The reading page has one right answer and is still open here, yet the test ends: the
        // failed writing page has already decided the character.
        QTest::newRow("a second wrong answer fails the writing page at once")
            << std::vector<int>{4} << QStringList{"4 writing wrong", "4 reading right", "4 writing wrong"}
            << std::vector<int>{} << std::vector<int>{4} << 0;
        // The second wrong reading answer is the fourth question. Writing then stands at one wrong
        // and one right, so two more right answers follow before the character is decided, and it
        // fails although writing passes.
        QTest::newRow("a failed reading page waits for the writing page")
            << std::vector<int>{5} << QStringList{"5 writing wrong", "5 reading wrong", "5 writing right",
                                                  "5 reading wrong", "5 writing right", "5 writing right"}
            << std::vector<int>{} << std::vector<int>{5} << int(Qt::Key_Return);
        // Character 1 fails reading at the fifth question and writing at the seventh, which
        // decides it. Character 0 needs the eighth for its second right reading. Where both pages
        // of a character have equal attempts, the script expects the page that the preceding
        // question did not use: after "0 writing" comes "1 reading".
        QTest::newRow("one passes, one fails")
            << std::vector<int>{1, 0}
            << QStringList{"1 writing wrong", "0 reading right", "1 reading wrong", "0 writing right",
                           "1 reading wrong", "0 writing right", "1 writing wrong", "0 reading right"}
            << std::vector<int>{0} << std::vector<int>{1} << 0;
    }
    // Plays the script to its last question, checks the summary, then leaves it. The end signal is
    // expected only after that last step, not when the final character is decided.
    void ScriptedTestRunsToItsEnd()
    {
        QFETCH(std::vector<int>, ids);
        QFETCH(QStringList, script);
        QFETCH(std::vector<int>, passed);
        QFETCH(std::vector<int>, failed);
        QFETCH(int, leaveKey);
        ViewUnderTest t(FixtureWriter(kCharacters));
        t.view->Start(ToIds(ids));
        QVERIFY(t.Follow(script));
        // The summary stays until the learner goes on: exactly the passed and the failed characters.
        QVERIFY(t.Ends().isEmpty());
        QVERIFY(t.view->IsSummaryShown());
        QCOMPARE(t.ShownPage(), QString());
        QVERIFY(t.view->SummaryPage().isVisible());
        QCOMPARE(t.SummaryGroup(TestSummaryPage::PassedGroup), passed);
        QCOMPARE(t.SummaryGroup(TestSummaryPage::FailedGroup), failed);
        // SummaryGroup() picks out two groups only; the total makes sure that no item sits in some
        // other group.
        QCOMPARE(t.view->SummaryPage().Characters().ItemCount(),
                 static_cast<int>(passed.size() + failed.size()));
        QCOMPARE(t.view->SummaryPage().Headline().text(),
                 QStringLiteral("Test finished: %1 of %2 passed.").arg(passed.size()).arg(ids.size()));
        // One arg() call replaces both %1 markers, so two characters give "2 of 2 decided". Failed
        // characters count as decided.
        QCOMPARE(t.view->ProgressLabel().text(), QStringLiteral("%1 of %1 decided").arg(ids.size()));
        QVERIFY(t.Next().isEnabled());
        QCOMPARE(t.view->DefaultButton(), &t.Next());
        // Once everything is decided there is nothing left to abort. Escape on the summary
        // therefore finishes the test too, as the rows with Qt::Key_Escape check below.
        QVERIFY(!t.Abort().isEnabled());
        SaveWidgetPicture(t.host, PictureName(QStringLiteral("test-view-summary")));
        if (leaveKey == 0) {
            t.Press(t.Next());
        } else {
            QTest::keyClick(&t.view->SummaryPage(), static_cast<Qt::Key>(leaveKey));
        }
        QCOMPARE(t.Ends(), QStringList{"testFinished"});
        // The results must still be readable after testFinished, since a receiver may collect them
        // only then.
        QCOMPARE(t.Ids(t.view->PassedCharacters()), passed);
        QCOMPARE(t.Ids(t.view->FailedCharacters()), failed);
        QVERIFY(t.boxes.requests.empty());
    }

    void AbortKeepsWhatWasDecided_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Abort button, Yes") << false << true;
        QTest::newRow("Escape key, Yes") << true << true;
        QTest::newRow("Abort button, No keeps the test") << false << false;
        QTest::newRow("Escape key, No keeps the test") << true << false;
    }
    void AbortKeepsWhatWasDecided()
    {
        QFETCH(bool, escape);
        QFETCH(bool, confirm);
        ViewUnderTest t(FixtureWriter(kCharacters));
        t.view->Start({0, 1, 2});
        QCOMPARE(t.view->ProgressLabel().text(), QStringLiteral("0 of 3 decided"));
        // 0 passes, 1 fails, 2 needs three right writing answers after a wrong one and stays open.
        QVERIFY(t.Follow({"0 writing right", "1 reading wrong", "2 writing wrong", "0 reading right",
                          "1 writing wrong", "2 reading wrong", "0 writing right", "1 reading wrong",
                          "2 writing right", "0 reading right", "1 writing wrong"}));
        QCOMPARE(t.Question(), QStringLiteral("2 reading"));
        QCOMPARE(t.view->ProgressLabel().text(), QStringLiteral("2 of 3 decided"));
        // Escape goes to the focused control, as from a keyboard, or to the reading page if
        // nothing has the focus; that is the page on screen at this point.
        const auto abort = [&] {
            if (escape) {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus != nullptr ? focus : &t.view->ReadingPage(), Qt::Key_Escape);
            } else {
                t.Press(t.Abort());
            }
        };
        // The answer must be queued before the abort, because the box is answered during the call.
        t.boxes.answers = {confirm ? MessageResult::Yes : MessageResult::No};
        abort();
        QCOMPARE(t.boxes.Texts(),
                 QStringList{"Abort the test? Characters already decided keep their result."});
        QCOMPARE(t.boxes.requests.front().buttons, MessageButtons::YesNo);
        QVERIFY(t.boxes.requests.front().owner == t.view.get());
        if (!confirm) {
            // The test goes on where it was, and can still be aborted.
            QVERIFY(t.Ends().isEmpty());
            QCOMPARE(t.Question(), QStringLiteral("2 reading"));
            // This gives character 2 one wrong and one right answer on both pages, so it stays
            // undecided and the expected result lists below are the same for Yes and No.
            QVERIFY(t.Follow({"2 reading right"}));
            abort();
            QCOMPARE(t.boxes.requests.size(), std::size_t{2});
        }
        // Character 2 is in neither list: an abort does not turn an open character into a failed
        // one.
        QCOMPARE(t.Ends(), QStringList{"testAborted"});
        QCOMPARE(t.Ids(t.view->PassedCharacters()), std::vector<int>{0});
        QCOMPARE(t.Ids(t.view->FailedCharacters()), std::vector<int>{1});
    }

    // Nothing decided, nothing lost: Abort and Escape end the test at once.
    void AbortWithNothingDecidedAsksNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Abort button") << false;
        QTest::newRow("Escape key") << true;
    }
    void AbortWithNothingDecidedAsksNothing()
    {
        QFETCH(bool, escape);
        ViewUnderTest t(FixtureWriter(kCharacters));
        t.view->Start({0, 1});
        // One answer for each character decides neither: 0 has one right answer, and a single
        // wrong one does not fail 1.
        QVERIFY(t.Follow({"0 writing right", "1 reading wrong"}));
        if (escape) {
            QTest::keyClick(&t.view->WritingPage(), Qt::Key_Escape);
        } else {
            t.Press(t.Abort());
        }
        QVERIFY(t.boxes.requests.empty());
        QCOMPARE(t.Ends(), QStringList{"testAborted"});
    }

    void ResultsFromAnotherPageAreIgnored()
    {
        ViewUnderTest t(FixtureWriter(kCharacters));
        // A default entry, with no answers counted, to compare untouched pages against.
        const TestEntry fresh;
        // Without a test, no page result counts.
        t.view->Start({});
        emit t.view->WritingPage().answeredRight();
        QVERIFY(t.view->Records().empty());

        t.view->Start({0});
        QCOMPARE(t.ShownPage(), QStringLiteral("writing"));
        // Emitting the signals directly imitates a result from the page that is not on screen.
        // Both kinds are sent, and neither may be counted or make Next usable.
        emit t.view->ReadingPage().answeredRight();
        emit t.view->ReadingPage().answeredWrong();
        QVERIFY(t.view->Records().front().entries == std::vector<TestEntry>(2, fresh));
        QVERIFY(!t.Next().isEnabled());
        // The page on screen counts.
        emit t.view->WritingPage().answeredWrong();
        // A record has one entry for each page, found by the page index; the answer must land in
        // the writing entry and leave the reading entry alone.
        QCOMPARE(t.view->Records().front().entries[TestView::WritingPageIndex].wrong, std::uint16_t{1});
        QCOMPARE(t.view->Records().front().entries[TestView::ReadingPageIndex], fresh);
    }

    void EnterActsOnlyThroughNext()
    {
        ViewUnderTest t(FixtureWriter(kCharacters));
        t.view->Start({0});
        // The question is still open, so Next is disabled and Enter must have no effect. The same
        // key after the answer moves on. The keys are sent to the page directly, so this test
        // needs no active window.
        QTest::keyClick(&t.view->WritingPage(), Qt::Key_Return);
        QCOMPARE(t.Question(), QStringLiteral("0 writing"));
        t.Answer(true);
        QTest::keyClick(&t.view->WritingPage(), Qt::Key_Return);
        QCOMPARE(t.Question(), QStringLiteral("0 reading"));
        QVERIFY(t.Ends().isEmpty());
    }

    // As the main frame does it: the test starts while the view is hidden, then the view is shown.
    void FocusStartsOnTheQuestionAndEnterGoesOn()
    {
        ViewUnderTest t(FixtureWriter(kCharacters));
        // Has to come first: the focus checks below mean something only in an active window.
        QVERIFY(t.Activate());
        t.view->hide();
        t.view->Start({0, 1});
        t.view->show();
        // The focus was set while the view was hidden. Qt keeps such a request and applies it when
        // the widget is shown, so the learner can start writing without a click.
        QCOMPARE(QApplication::focusWidget(), &t.view->WritingPage().Input());
        // Enter before the answer does nothing, least of all abort.
        t.Key(Qt::Key_Return);
        QCOMPARE(t.Question(), QStringLiteral("0 writing"));
        QVERIFY(t.Ends().isEmpty());

        // The square is done with once the character is written; the focus does not fall on Abort.
        t.Answer(true);
        // Next is enabled by the answer and the writing square gives up its focus. If the focus
        // moved on to Abort, the next key press could reach the wrong button.
        QVERIFY(QApplication::focusWidget() != &t.Abort());
        t.Key(Qt::Key_Return);
        QCOMPARE(t.Question(), QStringLiteral("1 reading"));
        // Each new reading question starts on the first On button, also when the page before it
        // was a reading page, as the later check for character 0 shows.
        QCOMPARE(QApplication::focusWidget(), &t.view->ReadingPage().OnButton(0));
        QVERIFY(t.Ends().isEmpty());

        // Enter is Next even while Abort has the focus.
        t.Answer(true);
        t.Abort().setFocus();
        t.Key(Qt::Key_Return);
        QCOMPARE(t.Question(), QStringLiteral("0 reading"));
        QCOMPARE(QApplication::focusWidget(), &t.view->ReadingPage().OnButton(0));
        QVERIFY(t.Ends().isEmpty());
        QVERIFY(t.boxes.requests.empty());
        SaveWidgetPicture(t.host, QStringLiteral("test-view-progress"));
    }

    // An empty list is also the way to reset the view, so it is tried on a fresh view and again on
    // one with an answered question.
    void StartWithAnEmptyListShowsNothing()
    {
        ViewUnderTest t(FixtureWriter(kCharacters));
        t.view->Start({});
        QCOMPARE(t.ShownPage(), QString());
        QVERIFY(!t.Next().isEnabled());
        // With no test loaded Abort stays enabled, unlike on the summary, where it is disabled.
        QVERIFY(t.Abort().isEnabled());
        QCOMPARE(t.view->DefaultButton(), nullptr);

        // As the main frame resets the view after a test that ended on an answered question.
        t.view->Start({0});
        t.Answer(true);
        QVERIFY(t.Next().isEnabled());
        // The answered question left Next enabled. The reset must clear that along with the
        // current character and the results, and must do so without sending an end signal.
        t.view->Start({});
        QCOMPARE(t.ShownPage(), QString());
        QVERIFY(t.view->CurrentCharacter() == nullptr);
        QVERIFY(!t.Next().isEnabled());
        QVERIFY(t.view->PassedCharacters().empty());
        QVERIFY(t.view->FailedCharacters().empty());
        QVERIFY(t.Ends().isEmpty());
    }

    void PagesCoverTheViewAboveTheButtons()
    {
        ViewUnderTest t(FixtureWriter(kCharacters));
        t.view->Start({0});
        // A failed check inside the lambda returns from the lambda only. Qt still records the
        // failure, but the test function goes on with the next page.
        const auto coversAboveTheButtons = [&t](QWidget& page) {
            QVERIFY(page.isVisible());
            QCOMPARE(page.mapTo(t.view.get(), QPoint(0, 0)), QPoint(0, 0));
            QCOMPARE(page.width(), t.view->width());
            // The point at y = height() lies just below the page's last row, so a page may touch
            // the button row but not overlap it.
            QVERIFY(page.mapTo(t.view.get(), QPoint(0, page.height())).y() <= t.Next().y());
            const QStringList faults = LayoutFaults(*t.view);
            // The layout faults become the failure message, one to a line.
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        };
        coversAboveTheButtons(t.view->WritingPage());
        SaveWidgetPicture(t.host, QStringLiteral("test-view-writing"));
        // A right writing answer and Next bring up the reading page of the same character, the
        // second page to be measured.
        t.Answer(true);
        t.Press(t.Next());
        coversAboveTheButtons(t.view->ReadingPage());
        SaveWidgetPicture(t.host, QStringLiteral("test-view-reading"));
    }

    // A record that cannot be read ends the test the way Abort does, after an error box.
    void UnreadableCharacterAbortsTheTest_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<bool>("secondQuestion");
        QTest::newRow("missing character") << 0 << false;
        QTest::newRow("damaged character record") << 1 << false;
        QTest::newRow("element out of range") << 2 << false;
        QTest::newRow("composition naming a missing variant") << 3 << false;
        QTest::newRow("damaged distractor for the reading page") << 1 << true;
    }
    // Adds one unreadable character to the good ones and lets the view run into it, either at the
    // first question or at the reading page of a good character. Both ways must end in exactly one
    // error box and one testAborted.
    void UnreadableCharacterAbortsTheTest()
    {
        QFETCH(int, damage);
        QFETCH(bool, secondQuestion);
        DatabaseWriter writer = FixtureWriter(kCharacters);
        std::uint16_t bad = 0;
        switch (damage) {
        case 0:
            bad = writer.AddMissingCharacter();
            break;
        case 1:
            bad = writer.AddRecord(RecordKind::Character, {0x01});
            break;
        case 2:
            // The record itself is well formed, but its element number 999 lies beyond the few
            // elements this database has.
            bad = writer.AddCharacter(999, "エ", "え", "bad element");
            break;
        default: {
            // The drawn element gets a single variant, while the placement below asks for variant
            // 5. Both elements exist, so the error shows up only when the composition is resolved.
            Element drawn;
            drawn.AddVariant(CrossGlyph());
            const std::uint16_t placed = writer.AddElement(EncodeElementPayload(drawn));
            const std::uint16_t composed = writer.AddElement(AssembleElementPayload(
                {EncodeComposedVariant(100, 100,
                                       {ElementPlacement{placed, 5, 0, 0, 100, 100}, ElementPlacement{},
                                        ElementPlacement{}, ElementPlacement{}})}));
            bad = writer.AddCharacter(composed, "エ", "え", "bad composition");
        }
        }
        ViewUnderTest t(writer);
        // A constant seed makes the reading page choose the same distractors in each run, so the
        // row that needs the damaged one does not depend on chance. It has to be set before the
        // page builds its question.
        t.view->ReadingPage().SetSeedSource([] { return 1u; });
        // For the second question row the test starts with the good character 0. Its writing page
        // comes up without error, and the damaged record is met only when Next opens the reading
        // page.
        t.view->Start({secondQuestion ? std::uint16_t{0} : bad});
        if (secondQuestion) {
            QVERIFY(t.boxes.requests.empty());
            t.Answer(true);
            t.Press(t.Next());
        }
        QCOMPARE(t.boxes.requests.size(), std::size_t{1});
        QCOMPARE(t.boxes.requests.front().title, QStringLiteral("Harunami Database Error"));
        QVERIFY(t.boxes.requests.front().owner == t.view.get());
        QVERIFY(!t.Next().isEnabled());
        // The abort may reach the recorder through the event loop, so pending work is run before
        // the signals are checked. A second abort would show up as a second name.
        RunPendingWork();
        QCOMPARE(t.Ends(), QStringList{"testAborted"});
        QVERIFY(t.view->PassedCharacters().empty());
    }

    void DatabaseMissingAtCreationIsTriedAgain()
    {
        ViewUnderTest t(FixtureWriter(kCharacters));
        const std::string fileName = t.database.FileName();
        bool available = false;
        // Drops the services in use, so that the next access to the database goes through the
        // factory set below.
        ReleaseServices();
        SetServiceFactories(
            [&available, fileName]() -> std::unique_ptr<IDatabase> {
                if (!available) {
                    throw DatabaseLoadException("Unable to open database");
                }
                return std::make_unique<Database>(fileName);
            },
            {});
        // A second view, built while the database cannot be opened. The fixture's own view was
        // created before that and adds no box to the count.
        TestView view(&t.host);
        SignalRecorder ends;
        ends.Watch(&view, &TestView::testAborted, QStringLiteral("testAborted"));
        // The view and each page say so once; nothing is closed or aborted.
        QCOMPARE(t.boxes.requests.size(), std::size_t{3});
        QCOMPARE(t.boxes.requests.front().text, QStringLiteral("Unable to open database"));
        RunPendingWork();
        QVERIFY(ends.Names().isEmpty());
        available = true;
        // Start() has to fetch the database again instead of keeping the failure from creation.
        // The box count staying at three shows that the new attempt reported no error.
        view.Start({2});
        QCOMPARE(view.CurrentCharacter()->GetId(), std::uint16_t{2});
        QCOMPARE(t.boxes.requests.size(), std::size_t{3});
    }
};

// Supplies main() with the QApplication that widgets need, and runs the private slots as tests,
// each with the rows of its _data slot if it has one.
QTEST_MAIN(TestViewTest)
#include "TestViewTest.moc"
