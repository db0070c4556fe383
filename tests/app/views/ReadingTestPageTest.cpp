// SPDX-License-Identifier: MIT
#include "app/views/ReadingTestPage.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/views/RandomGenerator.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/FittedText.h"
#include "support/LayoutCheck.h"
#include "support/MessageBoxRecorder.h"
#include "support/SignalRecorder.h"
#include "support/TestPageSupport.h"
#include "support/WidgetPictures.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <set>

using namespace Harunami;
using namespace HarunamiTest;

namespace {

// Seven characters; "チ" has no KUN reading, so the empty text is also a possible distractor of the others.
const std::vector<FixtureCharacter> kCharacters = {
    {"イチ", "ひと", "one"}, {"ニ", "ふた", "two"}, {"サン", "み", "three"}, {"シ", "よ", "four"},
    {"ゴ", "いつ", "five"},  {"チ", "", "ground"},  {"ロク", "む", "six"},
};
// Ids of the two characters most tests ask. They equal the positions in kCharacters, so putting an
// entry in front of them or reordering the list changes the question and breaks the literal
// readings expected below.
constexpr std::uint16_t kOne = 0;
constexpr std::uint16_t kGround = 5;

// A shown reading page inside a parent, on its own database; the page's answers are recorded.
struct PageUnderTest
{
    // Writes the fixture characters into a database made for this test; the other constructor
    // opens an existing file by name instead. Both end in Show(), so the page is on screen before
    // the test body runs, but without a question until Ask() is called.
    explicit PageUnderTest(const DatabaseWriter& writer) : database(writer) { Show(); }
    explicit PageUnderTest(const std::string& fileName) : database(fileName) { Show(); }

    // Needs the database in place, so the constructors call it only after the member is
    // initialised. Page and host get the same size because nothing here puts the page into a
    // layout that would resize it along with its parent.
    void Show()
    {
        page = std::make_unique<ReadingTestPage>(&host);
        const QSize size = DesignPixels(ReadingTestPage::DesignSize);
        page->resize(size);
        host.resize(size);
        // The two signals are members of the TestPage base, so the pointer is cast to that type to
        // match the member pointers. The recorded names "right" and "wrong" are the strings the
        // tests compare with.
        answers.Watch(static_cast<TestPage*>(page.get()), &TestPage::answeredRight, QStringLiteral("right"));
        answers.Watch(static_cast<TestPage*>(page.get()), &TestPage::answeredWrong, QStringLiteral("wrong"));
        page->show();
        host.show();
    }

    // Asks the character with this id of the database.
    void Ask(std::uint16_t id) { page->SetCharacter(*GetDatabase().LoadCharacter(id)); }

    CandidateButton& Radio(Group group, std::size_t index) { return CandidateOf(*page, group, index); }
    QString Label(Group group) const
    {
        return (group == Group::On ? page->OnLabel() : page->KunLabel()).Text();
    }

    // Positions, within the group, of the buttons that carry the answer when right is true, or of
    // the others when it is false. The order of the buttons depends on the seed, so tests look the
    // positions up after each Ask() instead of writing them down. An empty answer stands for a
    // missing reading.
    std::vector<std::size_t> Buttons(Group group, const std::string& answer, bool right)
    {
        return ReadingButtons(*page, group, answer, right);
    }

    void Click(Group group, std::size_t index) { ClickRadio(*page, group, index); }

    // Gives the ON buttons first, then the KUN buttons, so two results can be compared as a whole,
    // order included.
    std::vector<QString> ButtonTexts()
    {
        std::vector<QString> texts;
        for (const Group group : {Group::On, Group::Kun}) {
            for (std::size_t k = 0; k < CandidatesPerGroup; ++k) {
                // A hidden button counts as an empty text, whatever text it still holds from an
                // earlier question. isHidden() tells whether the button itself was hidden, not
                // whether its parents are on screen.
                texts.push_back(Radio(group, k).isHidden() ? QString() : Radio(group, k).Text());
            }
        }
        return texts;
    }

    // The order of the members matters: they are destroyed from the last to the first, so the page
    // goes before the recorder, the host and the database it works with.
    ServicedDatabase database;
    MessageBoxRecorder boxes;
    QWidget host;
    SignalRecorder answers;
    // Owned here although host is its Qt parent. Being destroyed first, the page takes itself off
    // the children of host, which therefore does not delete it a second time.
    std::unique_ptr<ReadingTestPage> page;
};

// Whether every character of text has a glyph in font or one of its fallbacks: no empty boxes.
bool AllGlyphsResolve(const QString& text, const QFont& font)
{
    // Laying the text out is what applies the font fallback: each glyph run then holds indexes
    // into the font that was really chosen for that stretch of text.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            // Index 0 is the glyph a font keeps for characters it does not have, usually drawn as
            // an empty box.
            if (glyph == 0) {
                return false;
            }
        }
    }
    // A text without any glyph run fails, so an empty button text cannot pass just because there
    // was nothing to look at.
    return !layout.glyphRuns().isEmpty();
}

} // namespace

// Tests the reading page from outside: a question is set, radio buttons are clicked, and labels,
// button states and recorded answers are compared. Qt Test runs each private slot as a test, and a
// slot whose name ends in _data supplies the rows for the slot of the same name, so the two names
// have to change together. Each test builds its own PageUnderTest, so no picks or candidates carry
// over from one test to the next.
class ReadingTestPageTest : public QObject
{
    Q_OBJECT

private slots:
    void NewQuestionHidesTheReadings()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        t.Ask(kOne);
        QCOMPARE(t.Label(Group::On), QStringLiteral("?"));
        QCOMPARE(t.Label(Group::Kun), QStringLiteral("?"));
        QCOMPARE(t.page->MeaningLabel().Text(), QStringLiteral("one"));
        QCOMPARE(t.Buttons(Group::On, "イチ", true).size(), std::size_t{1});
        QCOMPARE(t.Buttons(Group::Kun, "ひと", true).size(), std::size_t{1});
        // The fixture has at least five different readings for both groups, so no button is
        // hidden. If the missing KUN reading is drawn as a distractor, its button must still show
        // some text.
        for (const QString& text : t.ButtonTexts()) {
            QVERIFY(!text.isEmpty());
        }
        QVERIFY(!t.page->IsAnswered());
        // The character itself is shown, in the square display.
        DisplayCanvas& display = t.page->Display();
        QCOMPARE(display.width(), display.height());
        QVERIFY(display.BackBuffer().copy(display.ClientRect()).convertToFormat(QImage::Format_Mono) !=
                QImage(display.ClientRect().size(), QImage::Format_Mono));
    }

    void NoKunReadingIsOneRightNotAvailable_data()
    {
        // The seed decides which distractors are drawn and where the buttons stand; the missing
        // reading has to appear exactly once for each of them.
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 2") << 2u;
        QTest::newRow("seed 3") << 3u;
        QTest::newRow("a time of day") << 1766000000u;
    }
    void NoKunReadingIsOneRightNotAvailable()
    {
        QFETCH(quint32, seed);
        PageUnderTest t(FixtureWriter(kCharacters));
        // Has to come before Ask(), because the candidates are drawn while the question is set.
        // The lambda copies the seed, so it stays constant for the whole test.
        t.page->SetSeedSource([seed] { return seed; });
        t.Ask(kGround);
        // The missing reading is looked up as an empty text, while the page shows it to the
        // learner as "N/A".
        const std::vector<std::size_t> notAvailable = t.Buttons(Group::Kun, "", true);
        QCOMPARE(notAvailable.size(), std::size_t{1});
        t.Click(Group::On, t.Buttons(Group::On, "チ", true).front());
        t.Click(Group::Kun, notAvailable.front());
        // One answer for two clicks: finding the ON reading alone reports nothing, the result
        // follows when the KUN group is found as well.
        QCOMPARE(t.answers.Names(), QStringList{"right"});
        QCOMPARE(t.Label(Group::Kun), QStringLiteral("N/A"));
    }

    // Picks: "on" or "kun", then "right", "wrong" (the first wrong button) or "wrong2" (another one).
    void PicksGiveOneResult_data()
    {
        // The column answers holds the signals expected after all picks, and answered tells
        // whether both groups were found by then. A wrong pick settles the result as wrong, but it
        // is reported only once both readings are found.
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("answered");
        const QStringList right{"right"};
        const QStringList wrong{"wrong"};
        // The last two picks hit buttons that are already found; they must not send the result a
        // second time.
        QTest::newRow("both right, then the right ones again")
            << QStringList{"on right", "kun right", "on right", "kun right"} << right << true;
        QTest::newRow("KUN first, both right") << QStringList{"kun right", "on right"} << right << true;
        QTest::newRow("wrong ON, then right")
            << QStringList{"on wrong", "on right", "kun right"} << wrong << true;
        QTest::newRow("right ON, wrong KUN, then right")
            << QStringList{"on right", "kun wrong", "kun right"} << wrong << true;
        QTest::newRow("two wrong ON picks")
            << QStringList{"on wrong", "on wrong2", "on right", "kun right"} << wrong << true;
        QTest::newRow("the same wrong pick twice")
            << QStringList{"kun wrong", "kun wrong", "kun right", "on right"} << wrong << true;
        // The KUN reading is still open here, so no result is expected yet although the wrong pick
        // has already decided it.
        QTest::newRow("one reading found, one wrong pick")
            << QStringList{"on right", "kun wrong"} << QStringList{} << false;
    }
    void PicksGiveOneResult()
    {
        QFETCH(QStringList, picks);
        QFETCH(QStringList, answers);
        QFETCH(bool, answered);
        PageUnderTest t(FixtureWriter(kCharacters));
        t.Ask(kOne);
        // The positions are looked up once, before the first click, and hold for all picks, as the
        // buttons keep their places until the next question.
        const std::vector<std::size_t> onRight = t.Buttons(Group::On, "イチ", true);
        const std::vector<std::size_t> onWrong = t.Buttons(Group::On, "イチ", false);
        const std::vector<std::size_t> kunRight = t.Buttons(Group::Kun, "ひと", true);
        const std::vector<std::size_t> kunWrong = t.Buttons(Group::Kun, "ひと", false);
        // Pairs of group (true for ON) and button index. Being a set, it counts the same wrong
        // pick made twice as one.
        std::set<std::pair<bool, std::size_t>> pickedWrong;
        for (const QString& pick : picks) {
            const bool on = pick.startsWith(QLatin1String("on"));
            const Group group = on ? Group::On : Group::Kun;
            const std::vector<std::size_t>& rightIds = on ? onRight : kunRight;
            const std::vector<std::size_t>& wrongIds = on ? onWrong : kunWrong;
            // Turns the word into a button. For "on wrong2" the group is ON, the endings "right"
            // and "wrong" do not match, and the last wrong button is taken. With one right button
            // among five there are four wrong ones, so "wrong" and "wrong2" are different buttons.
            const std::size_t index = pick.endsWith(QLatin1String("right"))    ? rightIds.front()
                                      : pick.endsWith(QLatin1String("wrong2")) ? wrongIds.back()
                                                                               : wrongIds.front();
            t.Click(group, index);
            // Holds for a repeated pick too: a click on a button that is already disabled changes
            // nothing, and the button keeps its check.
            QVERIFY(t.Radio(group, index).isChecked());
            if (!pick.endsWith(QLatin1String("right"))) {
                pickedWrong.insert({on, index});
            }
        }
        QCOMPARE(t.answers.Names(), answers);
        QCOMPARE(t.page->IsAnswered(), answered);
        // Stands before the checks below because a failing QCOMPARE returns from the test and
        // would skip the picture.
        SaveWidgetPicture(t.host, PictureName(QStringLiteral("reading-marks")));
        for (const bool on : {true, false}) {
            const Group group = on ? Group::On : Group::Kun;
            const std::size_t rightIndex = (on ? onRight : kunRight).front();
            // Read from the button, not from the list of picks, so one loop serves finished and
            // unfinished groups. After "on right", "kun wrong" it is true for ON and false for
            // KUN.
            const bool found = t.Radio(group, rightIndex).isChecked();
            // A group found right shows its reading and keeps only the right button enabled, marked right; a
            // wrong pick is marked wrong and cannot be picked again.
            QCOMPARE(t.Label(group), found ? (on ? QStringLiteral("イチ") : QStringLiteral("ひと")) : "?");
            for (std::size_t k = 0; k < CandidatesPerGroup; ++k) {
                const bool wrong = pickedWrong.count({on, k}) != 0;
                // In a found group just the right button is enabled; in an open group all but the
                // wrong picks are. For "on right", "kun wrong" that leaves one ON button and four
                // KUN buttons enabled.
                QCOMPARE(t.Radio(group, k).isEnabled(), found ? k == rightIndex : !wrong);
                // Wrong marks outlast the end of the group: after "on wrong", "on right" one
                // button is marked right, one wrong and three not at all.
                const CandidateButton::Mark mark = found && k == rightIndex ? CandidateButton::Mark::Right
                                                   : wrong                  ? CandidateButton::Mark::Wrong
                                                                            : CandidateButton::Mark::None;
                QCOMPARE(t.Radio(group, k).GetMark(), mark);
            }
        }
    }

    // A group found right hands the focus to the other group's first candidate that can be picked.
    void FocusGoesOnToTheGroupLeft_data()
    {
        QTest::addColumn<bool>("onFirst");
        QTest::newRow("ON found first") << true;
        QTest::newRow("KUN found first") << false;
    }
    void FocusGoesOnToTheGroupLeft()
    {
        QFETCH(bool, onFirst);
        PageUnderTest t(FixtureWriter(kCharacters));
        t.host.activateWindow();
        // The application has a focus widget only while one of its windows is active, so the check
        // at the end would mean nothing without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&t.host));
        t.Ask(kOne);
        const Group first = onFirst ? Group::On : Group::Kun;
        const Group left = onFirst ? Group::Kun : Group::On;
        const std::size_t right = t.Buttons(first, onFirst ? "イチ" : "ひと", true).front();
        const std::size_t wrong = t.Buttons(left, onFirst ? "ひと" : "イチ", false).front();
        // A wrong pick in the group left first: the focus skips the button that cannot be picked again.
        t.Click(left, wrong);
        // This click finds the first group and moves the focus, so the wrong pick in the other
        // group has to be made before it.
        t.Click(first, right);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        // Looks for the first button that is still enabled. If the right button of this group is
        // at 0, the wrong pick was button 1 and the focus belongs on 0; otherwise the wrong pick
        // was button 0 and it belongs on 1. The loop ends because the right button is still
        // enabled.
        std::size_t expected = 0;
        while (!t.Radio(left, expected).isEnabled()) {
            ++expected;
        }
        QCOMPARE(focus, &t.Radio(left, expected));
    }

    // Candidates read as learners read them, picks judged on the stored bytes: "ひと(つ)" stored as such only
    // looks like "ひと.つ".
    void CandidatesShowReadingsAsReadButCompareTheStoredBytes_data()
    {
        QTest::addColumn<QString>("picked"); // the stored KUN reading picked first
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("the stored reading") << "ひと.つ" << QStringList{"right"};
        QTest::newRow("looks the same, stored otherwise") << "ひと(つ)" << QStringList{"wrong"};
        QTest::newRow("another reading") << "み.つ" << QStringList{"wrong"};
    }
    void CandidatesShowReadingsAsReadButCompareTheStoredBytes()
    {
        QFETCH(QString, picked);
        QFETCH(QStringList, answers);
        // Five characters: every KUN reading is a candidate of each question.
        PageUnderTest t(FixtureWriter({{"イチ", "ひと.つ", "one"},
                                       {"イツ", "ひと(つ)", "lookalike"},
                                       {"サン", "み.つ", "three"},
                                       {"シ", "よ.つ、-よ", "four"},
                                       {"ゴ", "いつ.つ", "five"}}));
        t.Ask(kOne);
        // Entry k belongs to KUN button k, which lets the test find a button by its stored text
        // where the shown text is ambiguous.
        const std::vector<std::string>& stored = t.page->Candidates().kun;
        QCOMPARE(stored.size(), CandidatesPerGroup);
        QStringList shown;
        std::optional<std::size_t> pick;
        std::optional<std::size_t> right;
        for (std::size_t k = 0; k < CandidatesPerGroup; ++k) {
            shown << t.Radio(Group::Kun, k).Text();
            // Keeps the earlier find when entry k does not match. Searching the shown texts would
            // not do, as two buttons read "ひと(つ)".
            pick = stored[k] == picked.toStdString() ? std::optional(k) : pick;
            right = stored[k] == "ひと.つ" ? std::optional(k) : right;
        }
        // No seed is set here, so the order of the buttons differs from run to run. Sorting
        // removes it, and the expected list below is written in sorted order.
        shown.sort();
        QCOMPARE(shown, (QStringList{"いつ(つ)", "ひと(つ)", "ひと(つ)", "み(つ)", "よ(つ)、～よ"}));
        // Both positions are dereferenced below, so a reading that was not drawn has to fail the
        // test here.
        QVERIFY(pick && right);

        t.Click(Group::On, t.Buttons(Group::On, "イチ", true).front());
        t.Click(Group::Kun, *pick);
        // For the row that picks the stored reading this clicks the same button again and must not
        // add an answer. For the other rows it is the click that completes the page and lets the
        // wrong result out.
        t.Click(Group::Kun, *right);
        QCOMPARE(t.answers.Names(), answers);
        QCOMPARE(t.Label(Group::Kun), QStringLiteral("ひと(つ)"));
        // The stored texts stay as they were.
        QCOMPARE(t.page->Candidates().kun, stored);
    }

    void QuestionsInTheSameSecondDrawTheSameCandidates()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        std::vector<QString> first;
        std::vector<QString> second;
        // Real time: two questions are tried until both fall into one second.
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Both questions lie between this clock reading and the one after them, so equal
            // readings mean that both were drawn from the same second. If all five attempts cross
            // a second, the last pair is compared all the same.
            const std::uint32_t before = TimeInSeconds();
            t.Ask(kOne);
            first = t.ButtonTexts();
            t.Ask(kOne);
            second = t.ButtonTexts();
            if (TimeInSeconds() == before) {
                break;
            }
        }
        QCOMPARE(second, first);
    }

    void DefaultClockIsTheRealOne()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        const Character one = *GetDatabase().LoadCharacter(kOne);
        // Real time: the question and the draw it is compared with are tried until both fall into one second.
        ReadingCandidates expected;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const std::uint32_t now = TimeInSeconds();
            t.Ask(kOne);
            // Repeats the draw the page should have made, from a generator seeded with the same
            // second. It is made anew in each attempt because drawing advances its state.
            RandomGenerator generator(now);
            expected = BuildReadingCandidates(GetDatabase(), one, generator);
            if (TimeInSeconds() == now) {
                break;
            }
        }
        // Compares the stored candidates in their order, so the page must make the same draw as
        // BuildReadingCandidates and not merely offer the same set.
        QCOMPARE(t.page->Candidates().on, expected.on);
        QCOMPARE(t.page->Candidates().kun, expected.kun);
    }

    void PagesASecondApartDrawDifferentOrders()
    {
        // A clock of the test's own: two pages made a second apart, each asking the same character.
        std::uint32_t clock = 1766000000u;
        PageUnderTest first(FixtureWriter(kCharacters));
        // Captures the clock by reference, so the changes below reach the seed sources of both
        // pages. A page notices them only at its next question.
        first.page->SetSeedSource([&clock] { return clock; });
        first.Ask(kOne);
        ++clock;
        PageUnderTest second(FixtureWriter(kCharacters));
        second.page->SetSeedSource([&clock] { return clock; });
        second.Ask(kOne);
        // Two seeds can draw the same order by chance. With the fixed start value and this fixture
        // they do not, but a change to either can make this check fail without a fault in the
        // page.
        QVERIFY(first.ButtonTexts() != second.ButtonTexts());
        // The same second draws the same again.
        --clock;
        second.Ask(kOne);
        QCOMPARE(second.ButtonTexts(), first.ButtonTexts());
    }

    void LongReadingsStayInsideTheirGroup_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("the designed size") << DesignPixels(ReadingTestPage::DesignSize);
        // An empty size is a marker: the smallest size is known only once the page holds the long
        // texts, so the test fills it in after the question is set.
        QTest::newRow("the smallest size") << QSize();
        QTest::newRow("a large window") << QSize(1600, 930);
    }
    void LongReadingsStayInsideTheirGroup()
    {
        QFETCH(QSize, size);
        // Three readings in one stored text. It is a single candidate, so it all has to fit on one
        // button or be cut there.
        const std::string longReading = "ながい.よみ、とても.ながい.よみ、まだまだ.つづく.よみ";
        PageUnderTest t(
            FixtureWriter({{"イチ", longReading, "one and a meaning long enough to wrap twice over"},
                           {"ニ", "ふた", "two"},
                           {"サン", "み", "three"},
                           {"シ", "よ", "four"},
                           {"ゴ", "いつ", "five"}}));
        t.Ask(0);
        if (size.isEmpty()) {
            size = t.page->minimumSizeHint();
        }
        // Both are resized, since the page does not follow the size of its parent by itself.
        t.host.resize(size);
        t.page->resize(size);
        const QStringList faults = LayoutFaults(*t.page);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The first button of each group lies inside its frame, below the title.
        for (const Group group : {Group::On, Group::Kun}) {
            const QGroupBox& box = group == Group::On ? t.page->OnGroupBox() : t.page->KunGroupBox();
            // geometry() is given in the coordinates of the button's parent, so this comparison
            // makes sense only while the buttons are direct children of the group box.
            QVERIFY(box.contentsRect().contains(t.Radio(group, 0).geometry()));
        }
        const std::size_t right = t.Buttons(Group::Kun, longReading, true).front();
        // Whether the text is cut depends on the size under test, so the expectation follows the
        // button: the whole reading as tool tip when it is cut, no tool tip when it fits.
        QCOMPARE(t.Radio(Group::Kun, right).toolTip(),
                 t.Radio(Group::Kun, right).IsCut() ? QString::fromStdString(ReadingAsPlainText(longReading))
                                                    : QString());
        SaveWidgetPicture(t.host, PictureName(QStringLiteral("ReadingTestPage")));
    }

    void EachQuestionTakesAFreshSeed()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        std::uint32_t seed = 1;
        // The seed is read through the reference at each question, so assigning to the variable is
        // enough to change the next draw.
        t.page->SetSeedSource([&seed] { return seed; });
        t.Ask(kOne);
        const std::vector<QString> first = t.ButtonTexts();
        seed = 2;
        t.Ask(kOne);
        QVERIFY(t.ButtonTexts() != first);
        // Going back to the first seed must bring back the first order, which shows that the draw
        // depends on the seed and not on the questions asked in between.
        seed = 1;
        t.Ask(kOne);
        QCOMPARE(t.ButtonTexts(), first);
    }

    void NewQuestionResetsThePicks()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        // With a constant seed the second question puts the same readings on the same buttons, so
        // a check or a disabled state left over from the first one would show up at the same
        // index.
        t.page->SetSeedSource([] { return 7u; });
        t.Ask(kOne);
        t.Click(Group::On, t.Buttons(Group::On, "イチ", false).front());
        t.Click(Group::On, t.Buttons(Group::On, "イチ", true).front());
        t.Click(Group::Kun, t.Buttons(Group::Kun, "ひと", true).front());
        QCOMPARE(t.answers.Names(), QStringList{"wrong"});
        t.Ask(kOne);
        QVERIFY(!t.page->IsAnswered());
        QCOMPARE(t.Label(Group::On), QStringLiteral("?"));
        for (std::size_t k = 0; k < CandidatesPerGroup; ++k) {
            QVERIFY(t.Radio(Group::On, k).isEnabled());
            QVERIFY(!t.Radio(Group::On, k).isChecked());
        }
        // The wrong pick of the last question does not count against this one.
        t.Click(Group::On, t.Buttons(Group::On, "イチ", true).front());
        // Two right picks must give "right" now; a remembered wrong pick would turn this second
        // answer into "wrong".
        t.Click(Group::Kun, t.Buttons(Group::Kun, "ひと", true).front());
        QCOMPARE(t.answers.Names(), (QStringList{"wrong", "right"}));
    }

    void FewReadingsHideTheSpareButtons()
    {
        // Three different ON readings and four different KUN readings.
        PageUnderTest t(
            FixtureWriter({{"ア", "か", "a"}, {"イ", "き", "b"}, {"ア", "く", "c"}, {"ウ", "け", "d"}}));
        t.Ask(0);
        std::vector<bool> shown;
        for (const Group group : {Group::On, Group::Kun}) {
            for (std::size_t k = 0; k < CandidatesPerGroup; ++k) {
                shown.push_back(!t.Radio(group, k).isHidden());
            }
        }
        // Five entries for ON, then five for KUN. "ア" occurs twice and is offered once, which
        // leaves three ON candidates and two spare buttons; the four KUN readings leave one spare.
        // The spare buttons are the last ones of the group.
        QCOMPARE(shown, (std::vector<bool>{true, true, true, false, false, true, true, true, true, false}));
        t.Click(Group::On, t.Buttons(Group::On, "ア", true).front());
        t.Click(Group::Kun, t.Buttons(Group::Kun, "か", true).front());
        QCOMPARE(t.answers.Names(), QStringList{"right"});

        // A reading the database does not have adds a candidate, and its button comes back.
        Character stranger;
        // "エ" joins the three ON readings of the database and makes four candidates, so button 3
        // returns and button 4 stays hidden. The KUN reading "か" is already there and adds none.
        stranger.SetOnReading("エ");
        stranger.SetKunReading("か");
        t.page->SetCharacter(stranger);
        QVERIFY(!t.Radio(Group::On, 3).isHidden());
        QVERIFY(t.Radio(Group::On, 4).isHidden());
    }

    void DisplayClickReplaysTheStrokeOrder()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        t.Ask(kOne);
        // Shows that the question itself starts no animation, so the one seen after the click
        // comes from the click.
        QVERIFY(!t.page->Display().IsAnimating());
        ClickCanvas(t.page->Display());
        QVERIFY(t.page->Display().IsAnimating());
        // A new question stops the animation and shows the new character at once.
        t.Ask(kOne);
        QVERIFY(!t.page->Display().IsAnimating());
    }

    void RealReadingsShowAsKana()
    {
        const std::string fileName = RealDatabaseFileName();
        // The test needs a database that is not part of the fixtures; without one it is skipped
        // and does not count as failed.
        if (fileName.empty()) {
            QSKIP("HARUNAMI_DATABASE is not set");
        }
        PageUnderTest t(fileName);
        // 地: ON readings only.
        std::uint16_t ground = 0;
        // Finds the character by its meaning, so the test does not depend on its id. Existence is
        // checked before loading, because the result of LoadCharacter() is dereferenced.
        for (std::uint16_t id = 0; id < GetDatabase().CharacterCount(); ++id) {
            if (GetDatabase().CharacterExists(id) && GetDatabase().LoadCharacter(id)->GetMeaning() ==
                                                         std::optional<std::string>("ground, earth")) {
                ground = id;
                break;
            }
        }
        // 0 doubles as "not found", so the search works only as long as the wanted character does
        // not have id 0.
        QVERIFY(ground != 0);
        t.Ask(ground);
        QCOMPARE(t.Buttons(Group::Kun, "", true).size(), std::size_t{1});
        // Both ON readings are stored as one text and form one candidate, so a single click finds
        // the group.
        t.Click(Group::On, t.Buttons(Group::On, "チ、ジ", true).front());
        QCOMPARE(t.Label(Group::On), QStringLiteral("チ、ジ"));
        for (const Group group : {Group::On, Group::Kun}) {
            for (std::size_t k = 0; k < CandidatesPerGroup; ++k) {
                // Uses each button's own font, as the fallback starts from the font the text is
                // drawn with.
                QVERIFY2(AllGlyphsResolve(t.Radio(group, k).Text(), t.Radio(group, k).font()),
                         qPrintable(t.Radio(group, k).Text()));
            }
        }
        SaveWidgetPicture(*t.page, QStringLiteral("reading-page-real"));
    }
};

// The test class is declared in this source file, so the moc output included below has to be
// compiled with it; without it the meta-object that Qt Test reads the slots from would be
// undefined at link time.
QTEST_MAIN(ReadingTestPageTest)
#include "ReadingTestPageTest.moc"
