// SPDX-License-Identifier: MIT
#include "app/views/ReviewView.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/ViewLayout.h"
#include "app/views/WritingTestPage.h"
#include "common/ReviewScheduler.h"
#include "support/MessageBoxRecorder.h"
#include "support/PendingWork.h"
#include "support/SignalRecorder.h"
#include "support/TestPageSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Harunami;
using namespace HarunamiTest;
using namespace std::chrono_literals;

namespace {

// Ids follow the positions, 0 to 5. The meanings turn up in the expected summary texts, such as
// "five" for id 4, so changing one here means changing it there too.
const std::vector<FixtureCharacter> kCharacters = {
    {"イチ", "ひと", "one"}, {"ニ", "ふた", "two"},  {"サン", "み", "three"},
    {"シ", "よ", "four"},    {"ゴ", "いつ", "five"}, {"ロク", "む", "six"},
};

// The present of all tests. A fixed instant keeps due times, intervals and the day of the log the
// same on each run.
const TimePoint kNow = std::chrono::sys_days{2026y / 12 / 19} + 8h;

// How the learner answers the writing page.
enum class Writing
{
    // Both strokes of the cross in order, with nothing rejected and the character not looked at.
    Clean,
    // One stroke written where another was expected, rejected, then the character written right.
    StrokeRejected,
    // The character looked at before the last stroke.
    Looked,
};

// How the learner answers the reading page.
enum class Reading
{
    Right,
    WrongPickFirst,
};

// Learned characters 0 to 5 of category 0, each reviewed before and due some days ago.
UserProgress LearnedProgress(std::uint16_t lapsesOfFirst = 0)
{
    UserProgress progress;
    progress.SetName("Anna");
    CategoryProgress& category = progress.GetCategory(0);
    // Covers the whole fixture, so a character added to kCharacters is learned and due here as
    // well.
    for (std::uint16_t id = 0; id < kCharacters.size(); ++id) {
        category.AddLearned(id);
        CharacterReview review;
        review.characterId = id;
        review.memory = {4.0 + id, 5.0};
        // Each character was due five days after its last review. Id 2, for example, was reviewed
        // 8 days ago and has been due for 3.
        review.lastReview = kNow - std::chrono::days{6 + id};
        review.due = kNow - std::chrono::days{1 + id};
        review.reviews = 3;
        // Only character 0 takes the argument; a test that needs lapses on another one sets them
        // itself.
        review.lapses = id == 0 ? lapsesOfFirst : 0;
        category.GetReviews().Add(review);
    }
    return progress;
}

// Builds the list a session starts from, in the order of the ids given. The due times use the same
// formula as LearnedProgress(), so the list agrees with the progress it is used with.
std::vector<DueReview> ReviewsOf(std::initializer_list<std::uint16_t> ids)
{
    std::vector<DueReview> reviews;
    for (const std::uint16_t id : ids) {
        reviews.push_back({0, id, kNow - std::chrono::days{1 + id}});
    }
    return reviews;
}

// A shown review view inside a recording parent, on its own database and clock.
struct SessionUnderTest
{
    SessionUnderTest() : database(FixtureWriter(kCharacters))
    {
        view = std::make_unique<ReviewView>(&host);
        // Reads the member at each call, so a test can move the time after the session is built.
        // The lambda holds this, so the object has to stay where it is.
        view->SetClock([this] { return now; });
        const QSize size = DesignPixels(QSize(197, 264));
        view->resize(size);
        host.resize(size);
        // Both ways a session can end go into one recorder, so a test sees at once which signal
        // came, and that no other did.
        ends.Watch(view.get(), &ReviewView::reviewFinished, QStringLiteral("reviewFinished"));
        ends.Watch(view.get(), &ReviewView::reviewAborted, QStringLiteral("reviewAborted"));
        host.show();
        view->show();
    }

    // Describes the screen in one text: "4 writing" or "4 reading" for character 4, "summary"
    // after the last one, and an empty text when there is neither a character nor a summary.
    QString Question() const
    {
        const Character* character = view->CurrentCharacter();
        if (character == nullptr) {
            return view->ShowsSummary() ? QStringLiteral("summary") : QString();
        }
        const bool writing = !view->WritingPage().isHidden();
        return QStringLiteral("%1 %2").arg(character->GetId()).arg(writing ? "writing" : "reading");
    }

    // Completes the writing page. Looking and the rejected stroke come first, because the page is
    // finished as soon as both strokes are written.
    void AnswerWriting(Writing how)
    {
        WritingTestPage& page = view->WritingPage();
        if (how == Writing::Looked) {
            ClickCanvas(page.Display());
        }
        if (how == Writing::StrokeRejected) {
            // The down bar where the bar across belongs.
            DragAlong(page.Input(), StrokeOnCanvas(page.Input(), CrossGlyph(), 1));
            // A rejected stroke must not count, or the two strokes written next would not match
            // the ones expected. A failing QCOMPARE returns from this helper only; the calling
            // test goes on but is recorded as failed.
            QCOMPARE(page.Input().StrokeCount(), std::size_t{0});
        }
        WriteStrokes(page.Input(), CrossGlyph(), 0, 2);
        RunPendingWork();
    }

    // Completes the reading page by finding both readings. They are taken from the character on
    // screen, so the helper works for whichever character the session has reached.
    void AnswerReading(Reading how)
    {
        ReadingTestPage& page = view->ReadingPage();
        const Character& character = *view->CurrentCharacter();
        // A character without a reading gives an empty text here, which is also how the reading
        // buttons look up a missing reading.
        const std::string on = character.GetOnReading().value_or("");
        const std::string kun = character.GetKunReading().value_or("");
        if (how == Reading::WrongPickFirst) {
            // Has to come before the right ON pick, since a found group leaves only its right
            // button enabled.
            ClickRadio(page, Group::On, ReadingButtons(page, Group::On, on, false).front());
        }
        ClickRadio(page, Group::On, ReadingButtons(page, Group::On, on, true).front());
        ClickRadio(page, Group::Kun, ReadingButtons(page, Group::Kun, kun, true).front());
        RunPendingWork();
    }

    // Answers both pages of the character on screen, pressing Next after each.
    bool Review(Writing writing, Reading reading)
    {
        // Next must still be disabled on a fresh page; if it were enabled, the answer given below
        // would prove nothing. The helper returns false instead of using QVERIFY, which only works
        // in functions without a result, and the warning tells the step that failed.
        if (!Question().endsWith(QLatin1String("writing")) || Next().isEnabled()) {
            qWarning() << "not a fresh writing question:" << Question();
            return false;
        }
        AnswerWriting(writing);
        if (!Next().isEnabled()) {
            qWarning() << "Next not enabled after writing";
            return false;
        }
        Press(Next());
        // Checks that Next has led to the reading page of the session and that this page starts
        // unanswered as well.
        if (!Question().endsWith(QLatin1String("reading")) || Next().isEnabled()) {
            qWarning() << "not a fresh reading question:" << Question();
            return false;
        }
        AnswerReading(reading);
        if (!Next().isEnabled()) {
            qWarning() << "Next not enabled after reading";
            return false;
        }
        // Finishes the character: the session then shows the writing page of the next one, or the
        // summary after the last.
        Press(Next());
        return true;
    }

    QPushButton& Next() { return view->NextButton(); }
    // Sends a real mouse click, so a disabled button ignores it, and then lets pending work run
    // before the caller looks at the result.
    void Press(QPushButton& button)
    {
        QTest::mouseClick(&button, Qt::LeftButton);
        RunPendingWork();
    }

    // Members are destroyed from the last to the first, so the view goes before the recorder, its
    // parent widget and the database.
    ServicedDatabase database;
    MessageBoxRecorder boxes;
    QWidget host;
    SignalRecorder ends;
    std::unique_ptr<ReviewView> view;
    TimePoint now = kNow;
};

// Returns a reference into progress and throws when the category has no review for the id. A
// temporary progress lives only to the end of the full expression, so a field has to be read at
// once, as in ReviewOf(LearnedProgress(), 3).due. Tests that expect a review to be gone ask Find()
// directly.
const CharacterReview& ReviewOf(const UserProgress& progress, std::uint16_t id)
{
    const CharacterReview* review = progress.FindCategory(0)->GetReviews().Find(id);
    if (review == nullptr) {
        throw std::logic_error("no review");
    }
    return *review;
}

} // namespace

// Drives whole review sessions through the buttons and compares what they leave behind. A test
// prepares a UserProgress, gives it to Start() with a list of due reviews, and answers each
// character's writing and reading page. The view changes that same progress object, so the checks
// read it afterwards, next to the results, the summary and the recorded end signals. Session time
// comes from the clock member and not from the system.
class ReviewViewTest : public QObject
{
    Q_OBJECT

private slots:
    // The grade comes from both pages, and the schedule moves as the scheduler moves it for that grade now.
    void GradeOfTheAnswersMovesTheSchedule_data()
    {
        QTest::addColumn<Writing>("writing");
        QTest::addColumn<Reading>("reading");
        QTest::addColumn<ReviewGrade>("grade");
        // Good needs both pages clean. A rejected stroke alone lowers the grade to Hard, while
        // looking at the character or picking a wrong reading gives Again.
        QTest::newRow("right at the first try") << Writing::Clean << Reading::Right << ReviewGrade::Good;
        QTest::newRow("a stroke rejected on the way")
            << Writing::StrokeRejected << Reading::Right << ReviewGrade::Hard;
        QTest::newRow("character looked at") << Writing::Looked << Reading::Right << ReviewGrade::Again;
        QTest::newRow("wrong reading picked")
            << Writing::Clean << Reading::WrongPickFirst << ReviewGrade::Again;
        // The worse of the two pages decides: Hard from writing and Again from reading give Again.
        QTest::newRow("stroke rejected and wrong reading")
            << Writing::StrokeRejected << Reading::WrongPickFirst << ReviewGrade::Again;
    }
    void GradeOfTheAnswersMovesTheSchedule()
    {
        QFETCH(Writing, writing);
        QFETCH(Reading, reading);
        QFETCH(ReviewGrade, grade);
        SessionUnderTest session;
        UserProgress progress = LearnedProgress();
        // A copy made before the session starts, so the scheduler and the view each move their own
        // schedule from the same state.
        UserProgress expected = progress;
        // The expected values come from the scheduler itself, run for character 2 at the same
        // instant. The test thus checks the grade and the time the view passes on, not the formula
        // behind the intervals.
        const std::optional<ReviewOutcome> outcome =
            ReviewScheduler([] { return kNow; }).Review(expected, 0, 2, grade);
        QVERIFY(outcome);

        session.view->Start(progress, ReviewsOf({2}));
        QVERIFY(session.Review(writing, reading));
        QCOMPARE(session.Question(), QStringLiteral("summary"));
        QCOMPARE(session.view->Results().size(), std::size_t{1});
        QCOMPARE(session.view->Results()[0].outcome.grade, grade);
        const CharacterReview& moved = ReviewOf(progress, 2);
        const CharacterReview& wanted = ReviewOf(expected, 2);
        QCOMPARE(moved.due, wanted.due);
        QCOMPARE(moved.lastReview, kNow);
        QCOMPARE(moved.memory.stability, wanted.memory.stability);
        QCOMPARE(moved.lapses, wanted.lapses);
        // Three reviews from LearnedProgress() plus this one.
        QCOMPARE(moved.reviews, 4u);
        // The two pages of a character make one review in the log, entered on the local day of the
        // session's clock.
        QCOMPARE(progress.GetReviewLog().ReviewsPerDay(LocalDay(kNow), 1), std::vector<std::uint32_t>{1});
        // The characters not asked keep their schedules.
        QCOMPARE(ReviewOf(progress, 3).due, ReviewOf(LearnedProgress(), 3).due);
        QVERIFY(session.boxes.Texts().isEmpty());
    }

    // Each character in the order given, writing then reading, then a summary that Done leaves.
    void AsksEachCharacterWritingThenReadingInOrder()
    {
        SessionUnderTest session;
        UserProgress progress = LearnedProgress();
        // This order is neither that of the ids nor that of the due times, which would be 4, 3, 1,
        // so a view that sorts the list would be noticed.
        session.view->Start(progress, ReviewsOf({4, 1, 3}));
        QStringList asked;
        for (int i = 0; i < 3; ++i) {
            // Read before Review(), which moves the session on to the next character.
            asked << session.Question() + QStringLiteral(" / ") + session.view->ProgressLabel().text();
            QVERIFY(session.Review(Writing::Clean, Reading::Right));
        }
        QCOMPARE(asked, (QStringList{QStringLiteral("4 writing / Review 1 of 3"),
                                     QStringLiteral("1 writing / Review 2 of 3"),
                                     QStringLiteral("3 writing / Review 3 of 3")}));
        QCOMPARE(session.Question(), QStringLiteral("summary"));
        const QStringList lines = session.view->SummaryLines();
        // One headline and one line for each of the three characters; the list widget below holds
        // the three without the headline.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("3 characters reviewed: 3 good, 0 hard, 0 again."));
        // Only the text around the number of days is checked, as the scheduler decides the number.
        // "five" is the meaning of character 4, the first one asked.
        QVERIFY2(lines[1].startsWith(QStringLiteral("Good: next review in ")) &&
                     lines[1].endsWith(QStringLiteral(" days (five)")),
                 qPrintable(lines[1]));
        QCOMPARE(session.view->SummaryList().count(), 3);
        // Reaching the summary does not end the session yet; the signal comes when the summary is
        // left with the same button that served as Next.
        QVERIFY(session.ends.Names().isEmpty());
        QVERIFY(session.Next().isEnabled());
        session.Press(session.Next());
        QCOMPARE(session.ends.Names(), QStringList{QStringLiteral("reviewFinished")});
        for (const int id : {4, 1, 3}) {
            QVERIFY(ReviewOf(progress, static_cast<std::uint16_t>(id)).due > kNow);
        }
        // Character 0 was due but not in the list, so it has to stay overdue.
        QVERIFY(ReviewOf(progress, 0).due < kNow);
    }

    // A fourth Again sends the character back to be learned and the summary says so; a third keeps it.
    void FourthLapseReturnsTheCharacterToBeLearned()
    {
        SessionUnderTest session;
        // Character 0 starts with three lapses and character 1 with two. Both get Again below, one
        // for looking and one for a wrong reading, so they end at four and three, on either side
        // of the limit.
        UserProgress progress = LearnedProgress(3);
        progress.GetCategory(0).GetReviews().Find(1)->lapses = 2;
        session.view->Start(progress, ReviewsOf({0, 1}));
        QVERIFY(session.Review(Writing::Looked, Reading::Right));
        QVERIFY(session.Review(Writing::Clean, Reading::WrongPickFirst));
        const CategoryProgress& category = *progress.FindCategory(0);
        QVERIFY(!category.IsLearned(0));
        // Returning a character removes its schedule along with its learned mark, so it is not
        // asked in a later review while it waits to be learned again.
        QVERIFY(category.GetReviews().Find(0) == nullptr);
        QVERIFY(category.IsLearned(1));
        QCOMPARE(ReviewOf(progress, 1).lapses, std::uint16_t{3});
        QVERIFY(session.view->Results()[0].outcome.returnedToLearn);
        QVERIFY(!session.view->Results()[1].outcome.returnedToLearn);
        const QStringList lines = session.view->SummaryLines();
        // Both characters count as Again, but only the returned one is named, by its meaning.
        QCOMPARE(lines[0],
                 QStringLiteral("2 characters reviewed: 0 good, 0 hard, 2 again. Forgotten too often, back "
                                "to the characters to be learned: one."));
        QCOMPARE(lines[1],
                 QStringLiteral("Again: forgotten 4 times, back to the characters to be learned (one)"));
    }

    // Abort before any character keeps everything; after one it shows what that one did and keeps the rest.
    void AbortKeepsWhatWasReviewed()
    {
        {
            // The inner block destroys this session, with its view and database, before the second
            // one is built.
            SessionUnderTest session;
            UserProgress progress = LearnedProgress();
            session.view->Start(progress, ReviewsOf({1, 2}));
            // Only the writing page is answered. A character is graded after both pages, so
            // aborting now leaves its schedule and the log untouched, and with no result to show
            // the session ends without a summary.
            session.AnswerWriting(Writing::Clean);
            session.Press(session.view->AbortButton());
            QCOMPARE(session.ends.Names(), QStringList{QStringLiteral("reviewAborted")});
            QCOMPARE(ReviewOf(progress, 1).due, ReviewOf(LearnedProgress(), 1).due);
            QVERIFY(progress.GetReviewLog().Days().empty());
        }
        SessionUnderTest session;
        UserProgress progress = LearnedProgress();
        session.view->Start(progress, ReviewsOf({1, 2}));
        QVERIFY(session.Review(Writing::Clean, Reading::Right));
        session.AnswerWriting(Writing::Clean);
        // Escape on the view has to do the same as the abort button.
        QTest::keyClick(session.view.get(), Qt::Key_Escape);
        RunPendingWork();
        // One character is finished, so aborting leads to its summary first and no signal is sent
        // yet. Leaving that summary then reports reviewFinished, not reviewAborted.
        QVERIFY(session.ends.Names().isEmpty());
        QCOMPARE(session.Question(), QStringLiteral("summary"));
        QCOMPARE(
            session.view->SummaryLines()[0],
            QStringLiteral("1 character reviewed before the session was aborted: 1 good, 0 hard, 0 again."));
        QVERIFY(ReviewOf(progress, 1).due > kNow);
        // The writing page of character 2 was answered, yet half a character changes nothing.
        QCOMPARE(ReviewOf(progress, 2).due, ReviewOf(LearnedProgress(), 2).due);
        session.Press(session.Next());
        QCOMPARE(session.ends.Names(), QStringList{QStringLiteral("reviewFinished")});
    }

    // A character that cannot be read is reported and ends the session: at once when it is the first, with
    // the summary of the ones before otherwise; nothing of it changes.
    void UnreadableCharacterEndsTheSession_data()
    {
        QTest::addColumn<bool>("oneBefore");
        QTest::newRow("first character") << false;
        QTest::newRow("after one reviewed") << true;
    }
    void UnreadableCharacterEndsTheSession()
    {
        QFETCH(bool, oneBefore);
        SessionUnderTest session;
        UserProgress progress = LearnedProgress();
        // Id 40 is learned and has a due review in the progress, but the fixture database ends at
        // id 5, so the session can ask for it and not load it.
        progress.GetCategory(0).AddLearned(40);
        CharacterReview missing;
        missing.characterId = 40;
        missing.due = kNow - 24h;
        missing.lastReview = kNow - 72h;
        progress.GetCategory(0).GetReviews().Add(missing);
        // The list is either 40 alone or 1 followed by 40, so the failure comes in Start() or on
        // the way from the first character to the next.
        std::vector<DueReview> reviews = oneBefore ? ReviewsOf({1}) : std::vector<DueReview>{};
        reviews.push_back({0, 40, missing.due});
        session.view->Start(progress, reviews);
        if (oneBefore) {
            QVERIFY(session.Review(Writing::Clean, Reading::Right));
        }
        // With 40 alone no helper has run pending work since Start(), so it is done here before
        // messages and signals are counted.
        RunPendingWork();
        QCOMPARE(session.boxes.Texts().size(), 1);
        // After one reviewed character the summary is still open, so no end signal is expected;
        // without one the session is aborted at once.
        QCOMPARE(session.ends.Names(),
                 oneBefore ? QStringList{} : QStringList{QStringLiteral("reviewAborted")});
        QCOMPARE(session.view->ShowsSummary(), oneBefore);
        QCOMPARE(session.view->Results().size(), oneBefore ? std::size_t{1} : std::size_t{0});
        QCOMPARE(ReviewOf(progress, 40).due, missing.due);
        QCOMPARE(ReviewOf(progress, 40).reviews, 0u);
    }

    // A clock set back since the last review never schedules the next one before now.
    void ClockSetBackStillSchedulesAhead()
    {
        SessionUnderTest session;
        UserProgress progress = LearnedProgress();
        // Character 2 was last reviewed 8 days before kNow, so the session runs 11 days before it
        // and the time since the last review is negative, minus 3 days. The change works after
        // construction because the view asks the clock anew.
        session.now = ReviewOf(progress, 2).lastReview - std::chrono::days{3};
        session.view->Start(progress, ReviewsOf({2}));
        QVERIFY(session.Review(Writing::Clean, Reading::Right));
        QVERIFY(ReviewOf(progress, 2).due > session.now);
        // The last review moves back to the session's own time and does not keep the later one.
        QCOMPARE(ReviewOf(progress, 2).lastReview, session.now);
    }
};

// Creates the application object that widgets need before it runs the slots of the class.
QTEST_MAIN(ReviewViewTest)
#include "ReviewViewTest.moc"
