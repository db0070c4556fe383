// SPDX-License-Identifier: MIT
#include "app/views/WritingTestPage.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterHeader.h"
#include "app/widgets/FittedText.h"
#include "app/widgets/SquareBox.h"
#include "support/LayoutCheck.h"
#include "support/MessageBoxRecorder.h"
#include "support/SignalRecorder.h"
#include "support/TestPageSupport.h"
#include "support/WidgetPictures.h"

#include <QLabel>
#include <QTest>
#include <QVariantAnimation>
#include <algorithm>
#include <memory>

using namespace Harunami;
using namespace HarunamiTest;

namespace {

// The second entry leaves the KUN reading and the meaning empty, so the label test can check the
// "N/A" texts. The first has all three texts.
const std::vector<FixtureCharacter> kCharacters = {
    {"ジュウ", "とお", "ten"},
    {"チ", "", ""},
};
// Ids follow the position in kCharacters: 0 is the entry with the meaning "ten", 1 the bare one.
// Reordering the table means changing these constants too.
constexpr std::uint16_t kTen = 0;
constexpr std::uint16_t kBare = 1;

// A shown writing page inside a recording parent, on its own database.
struct PageUnderTest
{
    // Show() runs in the constructor body, when the members below already exist. It needs host as
    // the page's parent and answers to watch the page.
    explicit PageUnderTest(const DatabaseWriter& writer) : database(writer) { Show(); }
    explicit PageUnderTest(const std::string& fileName) : database(fileName) { Show(); }

    void Show()
    {
        // The page is owned twice, by the unique_ptr and as a child of host. This works because
        // page is declared after host and so is destroyed first; its destructor takes it off the
        // host's child list before host deletes its children.
        page = std::make_unique<WritingTestPage>(&host);
        // Without guides every pixel off the ink is background.
        page->SetGuideLinesShown(false);
        const QSize size = DesignPixels(WritingTestPage::DesignSize);
        page->resize(size);
        host.resize(size);
        // The signals belong to TestPage, so the page is passed as that base type to match the
        // member pointers. Watching starts before the page is shown and before a question is
        // asked, and the recorded names are what Answers() returns.
        answers.Watch(static_cast<TestPage*>(page.get()), &TestPage::answeredRight, QStringLiteral("right"));
        answers.Watch(static_cast<TestPage*>(page.get()), &TestPage::answeredWrong, QStringLiteral("wrong"));
        // The page is a child widget, so it becomes visible once host is shown as well. The
        // isVisible() checks on the result label depend on both calls.
        page->show();
        host.show();
    }

    // LoadCharacter returns an owning pointer to a temporary, so the loaded Character lives until
    // the end of this statement.
    void Ask(std::uint16_t id) { page->SetCharacter(*GetDatabase().LoadCharacter(id)); }
    QStringList Labels() const
    {
        // The order ON, KUN, meaning has to match the string lists in the label test's data rows.
        return {page->OnLabel().Text(), page->KunLabel().Text(), page->MeaningLabel().Text()};
    }
    QStringList Answers() const { return answers.Names(); }

    // Declaration order matters here: the database is built first and destroyed last, so it is
    // there for as long as the page exists.
    ServicedDatabase database;
    MessageBoxRecorder boxes;
    QWidget host;
    SignalRecorder answers;
    std::unique_ptr<WritingTestPage> page;
};

// Whether the canvas's drawing area holds nothing but its background.
bool IsBlank(const CanvasWindow& canvas)
{
    // Compares the back buffer pixel by pixel with the palette's Base colour and stops at the
    // first difference. This works as a test for ink because Show() turns the guide lines off;
    // with guides drawn, an untouched canvas would not count as blank.
    const QImage image = canvas.BackBuffer();
    const QRgb background = canvas.palette().color(QPalette::Base).rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Drives a real page through mouse input and reads back its labels, canvases and recorded signals.
// Each test builds its own PageUnderTest, asks a character, writes strokes on the input canvas or
// clicks the display, and then checks three things that must agree: the stroke count, what is
// revealed, and the one answer sent when the last stroke is in.
class WritingTestPageTest : public QObject
{
    Q_OBJECT

private slots:
    void CanvasesAreSquareAndTheInputIsCentred()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        const QWidget& display = t.page->Display();
        const QWidget& input = t.page->Input();
        QCOMPARE(display.width(), display.height());
        QCOMPARE(display.width(), CharacterHeader::DesignedDisplaySide());
        QCOMPARE(input.width(), input.height());
        // The canvas position is mapped to page coordinates, so the checks hold however deeply the
        // canvas is nested in the layout.
        const QRect placed(input.mapTo(t.page.get(), QPoint(0, 0)), input.size());
        // One pixel of tolerance covers integer rounding: a 100 pixel wide rectangle at x = 0 has
        // its QRect centre at 49, while half the width is 50.
        QVERIFY(std::abs(placed.center().x() - t.page->width() / 2) <= 1);
        QVERIFY(placed.bottom() < t.page->height());
        QVERIFY(display.mapTo(t.page.get(), QPoint(0, display.height())).y() < placed.y());
        QCOMPARE(display.cursor().shape(), Qt::PointingHandCursor);
        // Qt reports BitmapCursor for a cursor made from a custom image, so this tells it from the
        // standard shapes.
        QCOMPARE(input.cursor().shape(), Qt::BitmapCursor);
        const QStringList faults = LayoutFaults(*t.page);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void LabelsShowTheReadingsAndMeaning_data()
    {
        QTest::addColumn<int>("character");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("every text") << int(kTen) << QStringList{"ジュウ", "とお", "ten"};
        QTest::newRow("no KUN reading, no meaning") << int(kBare) << QStringList{"チ", "N/A", "N/A"};
    }
    void LabelsShowTheReadingsAndMeaning()
    {
        QFETCH(int, character);
        QFETCH(QStringList, labels);
        PageUnderTest t(FixtureWriter(kCharacters));
        t.Ask(static_cast<std::uint16_t>(character));
        QCOMPARE(t.Labels(), labels);
        // Asking a question must not give the answer away: the labels are filled while the display
        // stays empty.
        QVERIFY(IsBlank(t.page->Display()));
    }

    // peekBefore: the number of strokes written when the learner clicks the display; -1 for never.
    void LookingBeforeTheEndMakesTheAnswerWrong_data()
    {
        QTest::addColumn<int>("peekBefore");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("verdict");
        // The loop counter is promoted to int for the comparison with peekBefore, so -1 matches no
        // stroke and the display is never clicked before the end.
        QTest::newRow("written without looking") << -1 << "right"
                                                 << "Right";
        QTest::newRow("looked before the first stroke") << 0 << "wrong"
                                                        << "Wrong (looked at the character)";
        QTest::newRow("looked before the last stroke") << 1 << "wrong"
                                                       << "Wrong (looked at the character)";
    }
    void LookingBeforeTheEndMakesTheAnswerWrong()
    {
        QFETCH(int, peekBefore);
        QFETCH(QString, answer);
        QFETCH(QString, verdict);
        PageUnderTest t(FixtureWriter(kCharacters));
        t.Ask(kTen);
        const ElementVariant glyph = CrossGlyph();
        for (std::uint16_t stroke = 0; stroke < 2; ++stroke) {
            if (stroke == peekBefore) {
                // The first click shows the finished character without animation and marks the
                // question as peeked. The next click, below, starts the stroke animation.
                ClickCanvas(t.page->Display());
                QVERIFY(t.page->HasPeeked());
                QVERIFY(!IsBlank(t.page->Display()));
                QVERIFY(!t.page->Display().IsAnimating());
                // Looking again replays the stroke order.
                ClickCanvas(t.page->Display());
                QVERIFY(t.page->Display().IsAnimating());
            }
            // Peeking does not send the answer at once. Up to the last stroke there is neither a
            // signal nor a verdict, even when the result is already bound to be wrong.
            QVERIFY(t.Answers().isEmpty());
            QVERIFY(t.page->ResultLabel().isHidden());
            // The stroke range is half open: (0, 1) writes the first stroke and (1, 2) the second.
            WriteStrokes(t.page->Input(), glyph, stroke, static_cast<std::uint16_t>(stroke + 1));
            QCOMPARE(t.page->Input().StrokeCount(), std::size_t{stroke} + 1);
        }
        QCOMPARE(t.Answers(), QStringList{answer});
        // The verdict stays beside the character until the next question.
        QVERIFY(t.page->ResultLabel().isVisible());
        QCOMPARE(t.page->ResultLabel().text(), verdict);
        SaveWidgetPicture(t.host, PictureName(QStringLiteral("writing-verdict")));
        QVERIFY(t.answers.Signals().front().sender == t.page.get());
        QVERIFY(t.page->IsAnswered());
        QVERIFY(t.page->IsRevealed());
        if (peekBefore < 0) {
            // Written without looking: the character appears at the end.
            QVERIFY(!IsBlank(t.page->Display()));
        }
        // The character is complete: the canvas takes no more strokes.
        QVERIFY(!t.page->Input().isEnabled());
        // The animation is stopped first, so that the check after the click proves that the click
        // started it.
        t.page->Display().StopAnimation();
        ClickCanvas(t.page->Display());
        QVERIFY(t.page->Display().IsAnimating());
        // Looking after the answer changes nothing: there is still one signal, and the verdict
        // stays.
        QCOMPARE(t.Answers().size(), 1);
        QVERIFY(t.page->ResultLabel().isVisible());
        t.Ask(kBare);
        QVERIFY(t.page->ResultLabel().isHidden());
    }

    void WrongStrokesVanish_data()
    {
        // Client points on the canvas; the first stroke runs across at 40% of the height, left to right.
        QTest::addColumn<bool>("reversed");
        // A fraction of the canvas height: 0.3 moves the stroke from 40% down to 70%, with its
        // shape and direction unchanged.
        QTest::addColumn<float>("shiftDown");
        QTest::addColumn<bool>("dot");
        QTest::newRow("drawn the wrong way") << true << 0.0f << false;
        QTest::newRow("drawn in the wrong place") << false << 0.3f << false;
        QTest::newRow("a dot") << false << 0.0f << true;
    }
    void WrongStrokesVanish()
    {
        QFETCH(bool, reversed);
        QFETCH(float, shiftDown);
        QFETCH(bool, dot);
        PageUnderTest t(FixtureWriter(kCharacters));
        t.Ask(kTen);
        InputCanvas& input = t.page->Input();
        Polyline stroke = StrokeOnCanvas(input, CrossGlyph(), 0);
        const float height = static_cast<float>(input.ClientRect().height());
        for (PointF& p : stroke) {
            p.y += shiftDown * height;
        }
        if (reversed) {
            // The same points in the opposite order give a stroke in the right place that runs the
            // wrong way.
            std::reverse(stroke.begin(), stroke.end());
        }
        if (dot) {
            // A press and release at the stroke's first point, with no movement between them.
            QTest::mouseClick(&input, Qt::LeftButton, {}, CanvasPoint(input, stroke[0]));
        } else {
            DragAlong(input, stroke);
        }
        QCOMPARE(input.StrokeCount(), std::size_t{0});
        QVERIFY(input.isEnabled());
        // The learner may try again.
        WriteStrokes(input, CrossGlyph(), 0, 1);
        QCOMPARE(input.StrokeCount(), std::size_t{1});
        QVERIFY(t.Answers().isEmpty());
    }

    // In a test the hint would be the answer: misses are explained, never hinted.
    void RejectedStrokesAreExplainedButNeverHinted_data()
    {
        QTest::addColumn<bool>("explain");
        QTest::newRow("explaining") << true;
        QTest::newRow("explaining turned off") << false;
    }
    void RejectedStrokesAreExplainedButNeverHinted()
    {
        QFETCH(bool, explain);
        PageUnderTest t(FixtureWriter(kCharacters));
        t.page->SetExplainMistakes(explain);
        t.Ask(kTen);
        InputCanvas& input = t.page->Input();
        Polyline backwards = StrokeOnCanvas(input, CrossGlyph(), 0);
        std::reverse(backwards.begin(), backwards.end());
        // Several misses in a row check that repeating the mistake does not bring up a hint
        // either: after each one the canvas is still blank.
        for (int miss = 0; miss < 4; ++miss) {
            DragAlong(input, backwards);
            QCOMPARE(input.StrokeCount(), std::size_t{0});
            QCOMPARE(input.MistakeShown(), explain);
            QCOMPARE(t.page->MistakeLabel().Text(), explain ? QStringLiteral("Drawn backwards") : QString());
            QVERIFY(IsBlank(input));
        }
        if (explain) {
            SaveWidgetPicture(*t.page, QStringLiteral("writing-page-mistake"));
            // Jumping the fade to its end time clears the mistake without waiting for it in real
            // time.
            input.MistakeFade().setCurrentTime(InputCanvas::MistakeMilliseconds);
            QVERIFY(!input.MistakeShown());
        }
        // A new question starts without the last one's sentence.
        t.Ask(kBare);
        QVERIFY(t.page->MistakeLabel().Text().isEmpty());
        QVERIFY(t.Answers().isEmpty());
    }

    void NewQuestionStartsBlank()
    {
        PageUnderTest t(FixtureWriter(kCharacters));
        t.Ask(kTen);
        // Two clicks reveal the character and start its animation, so the next question has a peek
        // and a reveal to forget.
        ClickCanvas(t.page->Display());
        ClickCanvas(t.page->Display());
        WriteStrokes(t.page->Input(), CrossGlyph(), 0, 2);
        QCOMPARE(t.Answers(), QStringList{"wrong"});
        t.Ask(kBare);
        QVERIFY(!t.page->IsAnswered());
        QVERIFY(!t.page->IsRevealed());
        QVERIFY(!t.page->HasPeeked());
        QVERIFY(!t.page->Display().IsAnimating());
        QVERIFY(IsBlank(t.page->Display()));
        QCOMPARE(t.page->Input().StrokeCount(), std::size_t{0});
        QVERIFY(t.page->Input().isEnabled());
        QVERIFY(IsBlank(t.page->Input()));
        // The peek of the last question does not count against this one.
        WriteStrokes(t.page->Input(), CrossGlyph(), 0, 2);
        // The recorder runs on across questions, so the list holds the answer to the first
        // question followed by the answer to the second.
        QCOMPARE(t.Answers(), (QStringList{"wrong", "right"}));
    }

    void RealCharacterWrittenFromMemory()
    {
        const std::string fileName = RealDatabaseFileName();
        if (fileName.empty()) {
            QSKIP("HARUNAMI_DATABASE is not set");
        }
        PageUnderTest t(fileName);
        IDatabase& database = GetDatabase();
        std::unique_ptr<Character> day;
        // Ids may have gaps, so existence is checked before loading. The search ends at the first
        // match because the loop condition also tests day.
        for (std::uint16_t id = 0; id < database.CharacterCount() && !day; ++id) {
            if (database.CharacterExists(id) &&
                database.LoadCharacter(id)->GetMeaning() ==
                    std::optional<std::string>("day, sun, Japan, counter for days")) {
                day = database.LoadCharacter(id);
            }
        }
        QVERIFY(day != nullptr);
        t.page->SetCharacter(*day);
        QCOMPARE(t.page->OnLabel().Text(), QStringLiteral("ニチ、ジツ"));
        const ElementVariant variant = database.LoadElement(day->GetElementId())->GetVariant(0);
        QCOMPARE(variant.GetStrokeCount(), std::uint16_t{4});
        // Three of the four strokes go in first, to check that the display is still blank one
        // stroke before the end; the fourth then completes the character.
        WriteStrokes(t.page->Input(), variant, 0, 3);
        QCOMPARE(t.page->Input().StrokeCount(), std::size_t{3});
        SaveWidgetPicture(*t.page, QStringLiteral("writing-page-real-writing"));
        QVERIFY(IsBlank(t.page->Display()));
        WriteStrokes(t.page->Input(), variant, 3, 4);
        QCOMPARE(t.Answers(), QStringList{"right"});
        QVERIFY(!IsBlank(t.page->Display()));
        SaveWidgetPicture(*t.page, QStringLiteral("writing-page-real-written"));
    }
};

// Generates main(), which runs the private slots as tests and feeds each one that has a matching
// _data slot once per row. The class is defined in this source file, so its moc output is included
// below.
QTEST_MAIN(WritingTestPageTest)
#include "WritingTestPageTest.moc"
