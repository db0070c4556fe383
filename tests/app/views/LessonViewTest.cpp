// SPDX-License-Identifier: MIT
#include "app/views/LessonView.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/render/DrawingSurface.h"
#include "app/render/MistakePicture.h"
#include "app/render/StrokeRenderer.h"
#include "app/shell/DataErrors.h"
#include "app/shell/HelpId.h"
#include "app/views/LessonViewDriver.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterHeader.h"
#include "app/widgets/FittedButtons.h"
#include "app/widgets/FittedText.h"
#include "app/widgets/PenCursor.h"
#include "app/widgets/SquareBox.h"
#include "common/DatabaseWriter.h"
#include "common/ElementPayload.h"
#include "support/CanvasDriver.h"
#include "support/LayoutCheck.h"
#include "support/MessageBoxRecorder.h"
#include "support/PendingWork.h"
#include "support/SignalRecorder.h"
#include "support/VariantBuilder.h"
#include "support/WidgetPictures.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>
#include <memory>
#include <stdexcept>

using Harunami::ConfirmationCheckBox;
using Harunami::DisplayCanvas;
using Harunami::InputCanvas;
using Harunami::LessonView;
using HarunamiCommon::Character;
using HarunamiCommon::Element;
using HarunamiCommon::ElementVariant;
using namespace HarunamiTest;

namespace {
// Character ids of the scripted records, far above the real database's.
constexpr std::uint16_t kScripted = 60000;
// Elements and characters are looked up in separate maps of the script, so this id may equal
// kScripted without a clash. The id after it, 60001, is what DatabaseFailureAbortsTheLesson gives
// to an element that cannot be loaded.
constexpr std::uint16_t kScriptedElement = 60000;
constexpr std::uint16_t kSecondScripted = 60001;

// A plus sign: a horizontal stroke, then a vertical one.
Element PlusElement()
{
    Element element;
    element.SetId(kScriptedElement);
    // The strokes cross at (50,50), the centre of the 100 by 100 variant, and leave the corners
    // blank. LessonCountsItsCharactersAndEndsOnASummary relies on both when it samples the glyph's
    // pixels. Stroke 0 is the horizontal one; tests address strokes by that index from 0.
    element.AddVariant(
        MakeVariant(100, 100, {LineStroke({20, 50}, {{80, 50}}), LineStroke({50, 15}, {{50, 85}})}));
    return element;
}

// Characters made here share the plus sign's element, so one traced variant serves a lesson of
// different ids. A test that needs another element sets its id afterwards.
Character MakeCharacter(std::uint16_t id, const char* on, const char* kun, const char* meaning)
{
    Character character;
    character.SetId(id);
    character.SetElementId(kScriptedElement);
    character.SetOnReading(on);
    character.SetKunReading(kun);
    character.SetMeaning(meaning);
    return character;
}

// A lesson view inside a container inside the window that stands for the main frame, on a database scripted
// by the test; the view's signals are recorded there.
class Harness
{
public:
    // The factory holds a copy of the script, so a test must finish filling its script before it
    // makes the harness; later changes would not reach the database.
    explicit Harness(const DatabaseScript& script) : services([script] { return ScriptedDatabase(script); })
    {
        // No layout ties the window, the container and the view together. They are sized one by
        // one here, and a test that resizes the view has to resize the three again.
        auto* container = new QWidget(&receiver);
        view = new LessonView(container);
        const QSize size = Harunami::DesignPixels(LessonView::DesignSize);
        view->resize(size);
        container->resize(size);
        receiver.resize(size);
        // The signals are connected once the view exists, so one emitted directly in its
        // constructor would be missed, while one that waits for pending work is still recorded.
        signals_.Watch(view, &LessonView::lessonCompleted, QStringLiteral("lessonCompleted"));
        signals_.Watch(view, &LessonView::lessonAborted, QStringLiteral("lessonAborted"));
        signals_.Watch(view, &LessonView::summaryClosed, QStringLiteral("summaryClosed"));
        receiver.show();
        // A window that is not exposed in time gives a warning and does not stop the test; a
        // failure in painting or key input that follows can then be traced back to this line in
        // the log.
        if (!QTest::qWaitForWindowExposed(&receiver)) {
            qWarning("the lesson window was not exposed");
        }
    }
    // Members are destroyed after this body, so the window is still whole when its picture is
    // taken. The picture is also saved when a failed check has left the test early, and then shows
    // the state at the failure.
    ~Harness() { SaveWidgetPicture(receiver, PictureName(QStringLiteral("LessonView"))); }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    InputCanvas& Input() const { return view->Input(); }
    DisplayCanvas& Display() const { return view->Display(); }
    // What the view said so far, in order.
    QStringList Signals() const { return signals_.Names(); }

    // Variant 1 of a character as the database gives it.
    ElementVariant VariantOf(std::uint16_t characterId) const
    {
        // Asks the same service the view uses, so a test traces the variant the view judges
        // against. The character id must exist, as the result of the load is used unchecked. The
        // variant is returned by value and so does not depend on the loaded element staying alive.
        HarunamiCommon::IDatabase& database = Harunami::GetDatabase();
        return database.LoadElement(database.LoadCharacter(characterId)->GetElementId())->GetVariant(0);
    }

    // Traces stroke index of variant along its reference and lets the view settle.
    void Trace(const ElementVariant& variant, std::uint16_t index)
    {
        // The path is made for the canvas's current client area, so it fits after a resize too.
        // Whether the stroke was kept is not checked here: a test that cares compares StrokeCount
        // afterwards.
        Drag(Input(), ReferencePath(variant, index, Input().ClientRect()));
        RunPendingWork();
    }

    void TickAll()
    {
        // A click on a ticked box keeps its tick, so this may be called again for a character
        // whose boxes are already ticked, as AbortAsksBeforeTracedCharactersAreLost does after the
        // answer No.
        for (QWidget* box : Boxes()) {
            Click(*box);
        }
        RunPendingWork();
    }

    // Click and settle in one step. A test that must look at the state between the click and the
    // queued work that follows calls Click itself, as DatabaseFailureAbortsTheLesson does on Next.
    void Press(QWidget& button)
    {
        Click(button);
        RunPendingWork();
    }

    std::vector<QWidget*> Boxes() const
    {
        // The boxes stay owned by the view; the vector just lists them from top to bottom of the
        // facts.
        return {&view->OnReadingBox(), &view->KunReadingBox(), &view->MeaningBox()};
    }

    // What the view sees of the screen: the canvas's client area as painted now.
    QImage ShownInput() const
    {
        // The grab starts at the contents rectangle, so a point in client coordinates, such as one
        // from ReferencePath, is used as a pixel position in this picture without an offset. The
        // fixed format matters because QImage's equality also compares formats.
        return Input().grab(Input().contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage BackBufferAtScreenSize() const
    {
        // Brings the back buffer to the size and format of ShownInput, so the two can be compared
        // directly. They are equal when nothing, such as a mistake, lies over the canvas.
        return Input().BackBuffer().scaled(Input().ClientRect().size()).convertToFormat(QImage::Format_RGB32);
    }

    // Declared first, so that the scripted database is in place before the constructor makes the
    // view, and is taken away after the window and the view in it are gone.
    ScopedServices services;
    // Questions are answered as each test scripts, Yes when it does not.
    MessageBoxRecorder boxes;
    // Owns the container and through it the view, by Qt's parent and child rule. It comes after
    // the services and the message box recorder, so both outlive the widgets.
    QWidget receiver;
    // Owned by the widget tree under receiver, so nothing deletes it here.
    LessonView* view = nullptr;

private:
    // Declared last and so destroyed first, while the view it watches still exists.
    SignalRecorder signals_;
};

// The mouse path of stroke index of the plus sign on the canvas, changed the way a learner gets it wrong.
enum class Fault
{
    Backwards,   // stroke 0 from its end to its start
    OtherStroke, // stroke 1 in place of stroke 0
    Shifted,     // stroke 0 moved up and to the left by a fifth of the canvas
    Short,       // the first 40% of stroke 0
};

// Starts from the right path of the stroke and spoils it in one way, so a test knows which
// explanation to expect. For OtherStroke the path is that of stroke + 1, which on the plus sign
// exists for stroke 0 alone.
std::vector<QPoint> FaultyPath(const InputCanvas& canvas, Fault fault, std::uint16_t stroke = 0)
{
    const ElementVariant plus = PlusElement().GetVariant(0);
    std::vector<QPoint> path =
        ReferencePath(plus, fault == Fault::OtherStroke ? stroke + 1 : stroke, canvas.ClientRect());
    switch (fault) {
    case Fault::Backwards:
        // The points stay the same and just their order changes, so the rejected line covers the
        // expected one completely. That is why the row "backwards" expects no part of the expected
        // stroke to show apart.
        std::reverse(path.begin(), path.end());
        break;
    case Fault::Shifted:
        for (QPoint& point : path) {
            // Whole pixels: on a client side of 300 each point moves 60 to the left and 60 up. The
            // shape and the direction of the stroke stay right, which leaves its place as the
            // fault.
            point -= QPoint(canvas.ClientSide() / 5, canvas.ClientSide() / 5);
        }
        break;
    case Fault::Short:
        // Multiplied before dividing, because 2 / 5 in whole numbers would be 0. A path of 50
        // points keeps its first 20.
        path.resize(path.size() * 2 / 5);
        break;
    // Nothing to change: the other stroke was already chosen when the path was made.
    case Fault::OtherStroke:
        break;
    }
    return path;
}

// Skips the test that needs the real database when it has not been built.
#define REQUIRE_REAL_DATABASE()                                                                              \
    do {                                                                                                     \
        if (SharedRealDatabase() == nullptr) {                                                               \
            QSKIP("the real database has not been built (make database)");                                   \
        }                                                                                                    \
    } while (false)

// The meanings are the search keys that FindCharacter looks up in the real database, so they must
// match the text of its records. initTestCase checks that each is found. Tests on kNaka also count
// on its having four strokes.
const char* const kHiraganaA = "hiragana a";
const char* const kNaka = "in, inside, middle, mean, center";
const char* const kGi = "deliberation, consultation, debate, consideration";
} // namespace

// Qt Test runs the private slots as tests: a function takes its rows from the slot of the same
// name with _data, initTestCase runs once before them, and cleanup runs after each row. The tests
// make their own view and database script, so their order does not matter. Those on real
// characters pass an empty script and take their ids from FindCharacter.
class LessonViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void DesignedSizeWithSquareCanvases();
    void WritingSquareTakesTheRoomLeft_data();
    void WritingSquareTakesTheRoomLeft();
    void PenOverTheInputCanvasHandOverTheDisplay();
    void LabelsShowReadingsAndMeaning_data();
    void LabelsShowReadingsAndMeaning();
    void TracingEveryStrokeAndTickingEnablesNext_data();
    void TracingEveryStrokeAndTickingEnablesNext();
    void WrongStrokeVanishesAndTheHintStays_data();
    void WrongStrokeVanishesAndTheHintStays();
    void HintShowsTheStrokeToDrawNext_data();
    void HintShowsTheStrokeToDrawNext();
    void UndoOrClearReopensACompletedCanvas_data();
    void UndoOrClearReopensACompletedCanvas();
    void OneCharacterLessonEndsAtTheFirstNext_data();
    void OneCharacterLessonEndsAtTheFirstNext();
    void NextMovesThroughTheLessonInOrder();
    void AbortAsksBeforeTracedCharactersAreLost_data();
    void AbortAsksBeforeTracedCharactersAreLost();
    void RejectedStrokeIsExplainedThenClears_data();
    void RejectedStrokeIsExplainedThenClears();
    void ThreeMissesOnAStrokeShowItsHint_data();
    void ThreeMissesOnAStrokeShowItsHint();
    void ExplainMistakesOffRemovesSilently();
    void LessonCountsItsCharactersAndEndsOnASummary_data();
    void LessonCountsItsCharactersAndEndsOnASummary();
    void DisplayClickReplaysTheStrokeOrder();
    void DatabaseFailureAbortsTheLesson_data();
    void DatabaseFailureAbortsTheLesson();
    void DatabaseUnavailableWhenTheViewIsMade();
};

void LessonViewTest::initTestCase()
{
    // Without the real database the tests that need it skip; the scripted ones still run.
    if (SharedRealDatabase() == nullptr) {
        // A warning and a plain return, since QSKIP in initTestCase would skip the whole test
        // class, the scripted tests included.
        qWarning("the real database has not been built: the tests on real characters skip");
        return;
    }
    for (const char* meaning : {kHiraganaA, kNaka, kGi}) {
        // 0xFFFF is FindCharacter's answer for a meaning it does not find. A failure here stops
        // the run before the first test, with the missing meaning as its message, instead of
        // letting later tests trace the wrong character.
        QVERIFY2(FindCharacter(meaning) != 0xFFFF, meaning);
    }
}

void LessonViewTest::cleanup()
{
    // A failed test must not leave its database behind for the next one.
    Harunami::ReleaseServices();
    Harunami::SetServiceFactories({}, {});
}

void LessonViewTest::DesignedSizeWithSquareCanvases()
{
    DatabaseScript script;
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    Harness h(script);
    // One lesson has to be started first, since the labels, the drawing and the button states
    // checked below come from a character being shown.
    h.view->Start({kScripted});
    RunPendingWork();

    // The drawing is the placeholder of the design made square, at the top left; the writing square is
    // centred across the view, between the facts and the buttons.
    const int displaySide = Harunami::CharacterHeader::DesignedDisplaySide();
    QCOMPARE(h.Display().size(), QSize(displaySide, displaySide));
    // The canvas sits in a box of its own, so its geometry is relative to that box. Mapping its
    // corner to the view makes it comparable with the view's width and with the buttons.
    const QRect input(h.Input().mapTo(h.view, QPoint(0, 0)), h.Input().size());
    QCOMPARE(input.width(), input.height());
    // One pixel of slack is needed for whole-number centres. A 200 pixel square at x = 100 covers
    // 100 to 299, so QRect gives its centre as 199, while half of a 400 pixel view is 200.
    QVERIFY2(std::abs(input.center().x() - h.view->width() / 2) <= 1, qPrintable(QString::number(input.x())));
    QVERIFY(input.bottom() < h.view->ClearButton().geometry().top());
    QVERIFY(input.top() > h.view->MeaningBox().mapTo(h.view, QPoint(0, 0)).y());
    // The faults come back as texts, one for each, so an empty list means a sound layout and a
    // failure prints them line by line.
    const QStringList faults = LayoutFaults(*h.view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(Harunami::HelpIdOf(h.Display()), 1000);
    QCOMPARE(Harunami::HelpIdOf(h.Input()), 1001);

    QCOMPARE(h.view->NextButton().text(), QStringLiteral("&Next"));
    QCOMPARE(h.view->AbortButton().text(), QStringLiteral("&Abort"));
    // Reading order is the keyboard's order.
    QCOMPARE(TabOrder(*h.view),
             (QList<QWidget*>{&h.view->OnReadingBox(), &h.view->KunReadingBox(), &h.view->MeaningBox(),
                              &h.view->ClearButton(), &h.view->UndoButton(), &h.view->HintButton(),
                              &h.view->AbortButton(), &h.view->NextButton(), &h.view->ContinueButton()}));

    // The design's default mark on Abort goes at the first evaluation.
    QCOMPARE(h.view->DefaultButton(), nullptr);
    QVERIFY(!h.view->AbortButton().isDefault());
    QVERIFY(h.view->AbortButton().isEnabled());
    QVERIFY(!h.view->NextButton().isEnabled());
}

void LessonViewTest::WritingSquareTakesTheRoomLeft_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("larger");
    // The empty size stands for the view's own minimum, which is known only once the view exists;
    // the test fills it in. "larger" tells whether the writing square must end up wider than at
    // the designed size.
    QTest::newRow("the smallest size") << QSize() << false;
    QTest::newRow("wide and low") << QSize(1600, 500) << true;
    QTest::newRow("narrow and tall") << QSize(420, 1000) << true;
    QTest::newRow("a maximised window") << QSize(1600, 960) << true;
}

void LessonViewTest::WritingSquareTakesTheRoomLeft()
{
    QFETCH(QSize, size);
    QFETCH(bool, larger);
    DatabaseScript script;
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] =
        MakeCharacter(kScripted, "JUU", "too", "ten, a very long meaning that no narrow window has room for");
    Harness h(script);
    h.view->Start({kScripted});
    RunPendingWork();
    // Both widths are taken before the resize, as the base for "larger" and for the scale of the
    // drawing below.
    const int designed = h.Input().width();
    const int displayed = h.Display().width();
    if (size.isEmpty()) {
        size = h.view->minimumSizeHint();
    }
    // Resized from the outside in, by hand, because no layout passes the window's size on to the
    // container or the view.
    h.receiver.resize(size);
    h.view->parentWidget()->resize(size);
    h.view->resize(size);
    RunPendingWork();

    const QStringList faults = LayoutFaults(*h.view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // Square, centred in its box, as large as the box allows.
    const QRect box = h.view->InputBox().geometry();
    QCOMPARE(h.Input().width(), h.Input().height());
    // A box of 420 by 600 pixels, for example, must hold a square of 420: the smaller side sets
    // the size, and the room left on the other side is shared by centring.
    QCOMPARE(h.Input().width(), std::min(box.width(), box.height()));
    QVERIFY((h.Input().geometry().center() - QRect(QPoint(0, 0), box.size()).center()).manhattanLength() <=
            1);
    QCOMPARE(h.Input().width() > designed, larger);
    // The drawing grows with the view, by the view's smaller ratio, within its bounds.
    const QSize design = Harunami::DesignPixels(LessonView::DesignSize);
    // Divided as doubles, since whole numbers would lose the fraction. If the design were 400 by
    // 500 pixels, a view of 1600 by 500 would give min(4, 1) = 1, so width alone does not enlarge
    // the drawing. The lower bound of 1 keeps it at its designed size in the smallest view, the
    // upper one stops it in a maximised window.
    const double scale =
        std::clamp(std::min(double(size.width()) / design.width(), double(size.height()) / design.height()),
                   1.0, Harunami::CharacterHeader::LargestScale);
    QVERIFY2(std::abs(h.Display().width() - displayed * scale) <= 2,
             qPrintable(QString::number(h.Display().width())));
    // The long meaning is cut to its two lines in a small window, and told whole in its tooltip then.
    ConfirmationCheckBox& meaning = h.view->MeaningBox();
    // The tooltip follows the cut: a meaning that fits has none, so the same check holds for the
    // small and the large rows. Only the smallest size is required to cut it.
    QCOMPARE(meaning.toolTip(), meaning.IsCut() ? meaning.Text() : QString());
    if (!larger) {
        QVERIFY(meaning.IsCut());
    }

    // A stroke traced on the grown square is judged as on the designed one.
    const ElementVariant plus = PlusElement().GetVariant(0);
    // The path is made from the resized canvas, so a kept stroke shows that drawing and judging
    // use the same new scale.
    h.Trace(plus, 0);
    QCOMPARE(h.Input().StrokeCount(), std::size_t{1});
    SaveWidgetPicture(h.receiver, PictureName(QStringLiteral("LessonView")));
}

void LessonViewTest::PenOverTheInputCanvasHandOverTheDisplay()
{
    DatabaseScript script;
    // An empty script is enough, as no lesson is started: the cursors belong to the canvases from
    // the time the view is made.
    Harness h(script);
    QCOMPARE(h.Display().cursor().shape(), Qt::PointingHandCursor);

    const QCursor pen = h.Input().cursor();
    QCOMPARE(pen.shape(), Qt::BitmapCursor);
    QCOMPARE(pen.hotSpot(), QPoint(3, 4));
    const QImage picture = pen.pixmap().toImage();
    QCOMPARE(picture.size(), QSize(32, 32));
    // The hot spot is the pen's tip: drawn, with nothing of the pen above it or to its left.
    QCOMPARE(picture.pixelColor(3, 4).alpha(), 255);
    // Checks the rows above the tip and the columns left of it. Of the 1024 pixels, the 29 by 28
    // block from (3,4) down and to the right may hold the pen; the other 212 must be fully
    // transparent.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (x < 3 || y < 4) {
                QVERIFY2(picture.pixelColor(x, y).alpha() == 0,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }
}

void LessonViewTest::LabelsShowReadingsAndMeaning_data()
{
    QTest::addColumn<QByteArray>("on");
    QTest::addColumn<QByteArray>("kun");
    QTest::addColumn<QByteArray>("meaning");
    QTest::addColumn<QStringList>("labels");
    // Shown for an empty reading or meaning, so that a box has something to confirm even when the
    // record has nothing.
    const QString na = QStringLiteral("N/A");
    // Three bytes make one character here: the nine bytes of the ON reading must come out as three
    // characters. Read as Latin-1 they would become nine, and the comparison with the label would
    // fail.
    QTest::newRow("Japanese readings as UTF-8")
        << QByteArray("\xe3\x83\x81\xe3\x83\xa5\xe3\x82\xa6") << QByteArray("\xe3\x81\xaa\xe3\x81\x8b")
        << QByteArray("middle")
        << QStringList{QStringLiteral("チュウ"), QStringLiteral("なか"), QStringLiteral("middle")};
    QTest::newRow("no KUN reading") << QByteArray("a") << QByteArray() << QByteArray("hiragana a")
                                    << QStringList{QStringLiteral("a"), na, QStringLiteral("hiragana a")};
    QTest::newRow("nothing at all") << QByteArray() << QByteArray() << QByteArray()
                                    << QStringList{na, na, na};
    QTest::newRow("a long meaning wraps, whole")
        << QByteArray("KA") << QByteArray("ka") << QByteArray("increase, add, join, include, Canada")
        << QStringList{QStringLiteral("KA"), QStringLiteral("ka"),
                       QStringLiteral("increase, add, join, include, Canada")};
    QTest::newRow("an ampersand is a character, not a shortcut")
        << QByteArray("A&B") << QByteArray("x") << QByteArray("this & that")
        << QStringList{QStringLiteral("A&B"), QStringLiteral("x"), QStringLiteral("this & that")};
}

void LessonViewTest::LabelsShowReadingsAndMeaning()
{
    QFETCH(QByteArray, on);
    QFETCH(QByteArray, kun);
    QFETCH(QByteArray, meaning);
    QFETCH(QStringList, labels);
    DatabaseScript script;
    script.elements[kScriptedElement] = PlusElement();
    // The setters take plain C strings. An empty QByteArray still points to a terminated empty
    // string, so they get "" and not a null pointer.
    script.characters[kScripted] =
        MakeCharacter(kScripted, on.constData(), kun.constData(), meaning.constData());
    Harness h(script);
    h.view->Start({kScripted});
    RunPendingWork();

    QCOMPARE(h.view->OnReadingBox().Text(), labels[0]);
    QCOMPARE(h.view->KunReadingBox().Text(), labels[1]);
    QCOMPARE(h.view->MeaningBox().Text(), labels[2]);
    const QStringList faults = LayoutFaults(*h.view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // A missing reading still has to be confirmed.
    const ElementVariant variant = PlusElement().GetVariant(0);
    // Both strokes are traced and two boxes ticked first, which leaves the KUN box as the one
    // thing that holds Next back. In the rows without a KUN reading this shows that "N/A" needs
    // its tick like a real reading.
    h.Trace(variant, 0);
    h.Trace(variant, 1);
    Click(h.view->OnReadingBox());
    Click(h.view->MeaningBox());
    RunPendingWork();
    QVERIFY(!h.view->NextButton().isEnabled());
    Click(h.view->KunReadingBox());
    RunPendingWork();
    QVERIFY(h.view->NextButton().isEnabled());
}

void LessonViewTest::TracingEveryStrokeAndTickingEnablesNext_data()
{
    // Ticking before and after tracing are both covered, because either the last stroke or the
    // last tick can be what completes the character, and Next has to react to both.
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<bool>("tickFirst");
    QTest::newRow("hiragana, ticks after tracing") << QString::fromLatin1(kHiraganaA) << false;
    QTest::newRow("kanji of four strokes, ticks before tracing") << QString::fromLatin1(kNaka) << true;
    QTest::newRow("kanji of twenty strokes, ticks after tracing") << QString::fromLatin1(kGi) << false;
}

void LessonViewTest::TracingEveryStrokeAndTickingEnablesNext()
{
    REQUIRE_REAL_DATABASE();
    QFETCH(QString, meaning);
    QFETCH(bool, tickFirst);
    DatabaseScript script;
    // The script adds no records of its own; the character comes from the real database, in which
    // FindCharacter looks up its id.
    Harness h(script);
    const std::uint16_t id = FindCharacter(meaning.toStdString());
    h.view->Start({id});
    RunPendingWork();
    const ElementVariant variant = h.VariantOf(id);
    if (tickFirst) {
        h.TickAll();
    }

    // With the ticks set first, the missing strokes alone must keep Next disabled at each step, so
    // the checks come before the stroke is traced. Undo is enabled from the second round on, when
    // k is 1 and there is a stroke to take back.
    for (std::uint16_t k = 0; k < variant.GetStrokeCount(); ++k) {
        QVERIFY(h.Input().isEnabled());
        QVERIFY(h.view->HintButton().isEnabled());
        QVERIFY(!h.view->NextButton().isEnabled());
        QCOMPARE(h.view->DefaultButton(), nullptr);
        QCOMPARE(h.view->UndoButton().isEnabled(), k > 0);
        h.Trace(variant, k);
        QCOMPARE(h.Input().StrokeCount(), std::size_t{k} + 1u);
    }

    // Traced: the canvas takes no further stroke and there is nothing left to hint.
    QVERIFY(!h.Input().isEnabled());
    QVERIFY(!h.view->HintButton().isEnabled());
    QVERIFY(h.view->ClearButton().isEnabled());
    // A disabled widget gets no mouse events, so this extra stroke must leave the count as it was.
    h.Trace(variant, 0);
    QCOMPARE(h.Input().StrokeCount(), std::size_t{variant.GetStrokeCount()});

    if (!tickFirst) {
        // Two of three ticks are not enough. The ON box is then clicked again before the last box
        // is ticked: if a click took a tick away, Next would stay disabled below.
        Click(h.view->OnReadingBox());
        Click(h.view->KunReadingBox());
        RunPendingWork();
        QVERIFY(!h.view->NextButton().isEnabled());
        // A second click on a ticked box keeps its tick.
        Click(h.view->OnReadingBox());
        Click(h.view->MeaningBox());
        RunPendingWork();
    }
    QVERIFY(h.view->OnReadingBox().isChecked());
    QVERIFY(h.view->NextButton().isEnabled());
    QCOMPARE(h.view->DefaultButton(), &h.view->NextButton());
    QVERIFY(h.view->NextButton().isDefault());
    // Being ready is not being finished: the lesson reports nothing until Next is pressed.
    QVERIFY(h.Signals().isEmpty());
}

void LessonViewTest::WrongStrokeVanishesAndTheHintStays_data()
{
    // The number selects how the path is spoiled in the test: 0 reverses stroke 1, 1 takes stroke
    // 2 instead, 2 keeps a single point. Strokes are counted from 0, so stroke 1 is the second
    // one.
    QTest::addColumn<int>("wrong");
    // The learner has traced stroke 0 of the kanji and draws this in place of stroke 1.
    QTest::newRow("stroke 1 backwards") << 0;
    QTest::newRow("stroke 2 out of order") << 1;
    QTest::newRow("a click") << 2;
}

void LessonViewTest::WrongStrokeVanishesAndTheHintStays()
{
    REQUIRE_REAL_DATABASE();
    QFETCH(int, wrong);
    DatabaseScript script;
    Harness h(script);
    const std::uint16_t id = FindCharacter(kNaka);
    h.view->Start({id});
    RunPendingWork();
    const ElementVariant variant = h.VariantOf(id);
    h.Trace(variant, 0);
    // The hint is drawn before the mistake is made, so the copy taken below holds stroke 0 and the
    // hint, and shows whether the rejection disturbs either. The copy is deep, as the canvas goes
    // on painting into its own image.
    h.Press(h.view->HintButton());
    QVERIFY(!h.view->HintButton().isEnabled());
    const QImage before = h.Input().BackBuffer().copy();

    std::vector<QPoint> path = ReferencePath(variant, wrong == 1 ? 2 : 1, h.Input().ClientRect());
    if (wrong == 0) {
        std::reverse(path.begin(), path.end());
    } else if (wrong == 2) {
        // With one point left the drag is a press and a release at the same place. It must be
        // rejected like a wrong stroke and leave no dot behind.
        path.resize(1);
    }
    Drag(h.Input(), path);
    RunPendingWork();

    QCOMPARE(h.Input().StrokeCount(), std::size_t{1});
    QVERIFY(h.Input().CopyCurrentStroke().Empty());
    // The first stroke and the hint are still what the canvas shows once the mistake has faded; the
    // rejected line is gone from it.
    QCOMPARE(h.Input().BackBuffer(), before);
    QVERIFY(h.Input().MistakeShown());
    // Jumps to the end of the animation instead of waiting for it, which keeps the test fast and
    // independent of the machine's timing.
    h.Input().MistakeFade().setCurrentTime(InputCanvas::MistakeMilliseconds);
    RunPendingWork();
    QCOMPARE(h.Input().grab(h.Input().contentsRect()).toImage().convertToFormat(before.format()),
             before.scaled(h.Input().ClientRect().size()));
    QVERIFY(!h.view->HintButton().isEnabled());

    // Keeping stroke 1 uses up its hint, and since two more strokes follow, Hint is offered again.
    h.Trace(variant, 1);
    QCOMPARE(h.Input().StrokeCount(), std::size_t{2});
    QVERIFY(h.view->HintButton().isEnabled());
}

void LessonViewTest::HintShowsTheStrokeToDrawNext_data()
{
    // The number of traced strokes is also the index of the next one, as strokes count from 0:
    // with three traced, the hint is for index 3, the fourth and last stroke of kNaka.
    QTest::addColumn<int>("traced");
    QTest::newRow("nothing traced shows the first") << 0;
    QTest::newRow("three traced show the fourth") << 3;
}

void LessonViewTest::HintShowsTheStrokeToDrawNext()
{
    REQUIRE_REAL_DATABASE();
    QFETCH(int, traced);
    DatabaseScript script;
    Harness h(script);
    const std::uint16_t id = FindCharacter(kNaka);
    h.view->Start({id});
    RunPendingWork();
    const ElementVariant variant = h.VariantOf(id);
    for (int k = 0; k < traced; ++k) {
        h.Trace(variant, static_cast<std::uint16_t>(k));
    }

    // What the canvas should show: its strokes so far with the hint of the next stroke drawn over them, at
    // the canvas's scale.
    InputCanvas& input = h.Input();
    // Copied after the tracing and before Hint is pressed, so the expected picture starts from
    // just what the canvas holds then. The surface below lives in a block of its own, so drawing
    // has ended when the image is compared.
    QImage expected = input.BackBuffer().copy();
    {
        Harunami::DrawingSurface surface(expected);
        Harunami::DrawNumberedStrokeHint(surface, input.ClientRect(), variant,
                                         static_cast<std::uint16_t>(traced), input.palette(),
                                         input.ClientSide() / InputCanvas::ReferenceSide);
    }
    const QImage before = input.BackBuffer().copy();
    h.Press(h.view->HintButton());
    // Guards the comparison that follows: if the hint drew nothing at all, the expected and the
    // actual picture would be equal as well.
    QVERIFY(input.BackBuffer() != before);
    QCOMPARE(input.BackBuffer(), expected);
    QVERIFY(!h.view->HintButton().isEnabled());
    SaveWidgetPicture(h.receiver, PictureName(QStringLiteral("LessonView-hinted")));

    // Keeping the hinted stroke takes the hint away and offers the next one, while there is one.
    h.Trace(variant, static_cast<std::uint16_t>(traced));
    // With nothing traced before, 1 < 4 holds and Hint comes back. With three traced before, 4 < 4
    // does not, and Hint stays disabled because the character is complete.
    QCOMPARE(h.view->HintButton().isEnabled(), traced + 1 < variant.GetStrokeCount());
}

void LessonViewTest::UndoOrClearReopensACompletedCanvas_data()
{
    QTest::addColumn<QString>("button");
    // The strokes that remain of the four: Undo leaves three, Clear none. The same number decides
    // whether Undo and Clear themselves stay enabled.
    QTest::addColumn<int>("left");
    QTest::newRow("Undo takes the last stroke") << "Undo" << 3;
    QTest::newRow("Clear takes them all") << "Clear" << 0;
}

void LessonViewTest::UndoOrClearReopensACompletedCanvas()
{
    REQUIRE_REAL_DATABASE();
    QFETCH(QString, button);
    QFETCH(int, left);
    DatabaseScript script;
    Harness h(script);
    const std::uint16_t id = FindCharacter(kNaka);
    h.view->Start({id});
    RunPendingWork();
    const ElementVariant variant = h.VariantOf(id);
    // Ticked once and not again below. Next coming back after the retracing therefore shows that
    // Undo and Clear take strokes away but leave the ticks.
    h.TickAll();
    for (std::uint16_t k = 0; k < 4; ++k) {
        h.Trace(variant, k);
    }
    QVERIFY(h.view->NextButton().isEnabled());

    h.Press(button == QLatin1String("Undo") ? h.view->UndoButton() : h.view->ClearButton());
    QCOMPARE(h.Input().StrokeCount(), std::size_t(left));
    QVERIFY(h.Input().isEnabled());
    QVERIFY(h.view->HintButton().isEnabled());
    // The ticks are still there, so it is the missing strokes that disable Next and take away its
    // default mark.
    QVERIFY(!h.view->NextButton().isEnabled());
    QCOMPARE(h.view->DefaultButton(), nullptr);
    QCOMPARE(h.view->UndoButton().isEnabled(), left > 0);
    QCOMPARE(h.view->ClearButton().isEnabled(), left > 0);

    // Traces just the strokes that were taken away: index 3 after Undo, 0 to 3 after Clear.
    for (int k = left; k < 4; ++k) {
        h.Trace(variant, static_cast<std::uint16_t>(k));
    }
    QVERIFY(h.view->NextButton().isEnabled());
}

void LessonViewTest::OneCharacterLessonEndsAtTheFirstNext_data()
{
    QTest::addColumn<bool>("enter");
    QTest::newRow("Next clicked") << false;
    QTest::newRow("Enter on the default button") << true;
}

void LessonViewTest::OneCharacterLessonEndsAtTheFirstNext()
{
    REQUIRE_REAL_DATABASE();
    QFETCH(bool, enter);
    DatabaseScript script;
    Harness h(script);
    const std::uint16_t id = FindCharacter(kHiraganaA);
    h.view->Start({id});
    RunPendingWork();
    const ElementVariant variant = h.VariantOf(id);

    // Enter does nothing while Next is disabled.
    QTest::keyClick(h.view, Qt::Key_Return);
    RunPendingWork();
    QVERIFY(h.Signals().isEmpty());

    h.TickAll();
    for (std::uint16_t k = 0; k < variant.GetStrokeCount(); ++k) {
        h.Trace(variant, k);
    }
    if (enter) {
        QTest::keyClick(h.view, Qt::Key_Return);
        RunPendingWork();
    } else {
        h.Press(h.view->NextButton());
    }
    QCOMPARE(h.Signals(), QStringList{"lessonCompleted"});
    // A character counts as learned once Next has accepted it, so the list is complete by the time
    // lessonCompleted has been received.
    QCOMPARE(h.view->LearnedCharacters(), std::vector<std::uint16_t>{id});
    // The character stays shown until the next lesson.
    QCOMPARE(h.Input().StrokeCount(), std::size_t{variant.GetStrokeCount()});
}

void LessonViewTest::NextMovesThroughTheLessonInOrder()
{
    DatabaseScript script;
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    script.characters[kSecondScripted] = MakeCharacter(kSecondScripted, "KA", "", "plus");
    Harness h(script);
    const ElementVariant plus = PlusElement().GetVariant(0);
    // One character from start to Next. The two scripted characters share the plus sign's element,
    // so the same strokes finish either of them.
    const auto finish = [&] {
        h.TickAll();
        h.Trace(plus, 0);
        h.Trace(plus, 1);
        h.Press(h.view->NextButton());
    };

    // The first id comes back as the third, so a lesson that dropped duplicates or sorted its ids
    // would fail the comparison with LearnedCharacters below.
    h.view->Start({kSecondScripted, kScripted, kSecondScripted});
    RunPendingWork();
    finish();
    // The next character starts afresh: new labels, no ticks, an empty canvas that takes strokes.
    QCOMPARE(h.view->MeaningBox().Text(), QStringLiteral("ten"));
    // Checked here because the next finish() ticks the boxes again and would hide ticks carried
    // over from the character before.
    for (ConfirmationCheckBox* box :
         {&h.view->OnReadingBox(), &h.view->KunReadingBox(), &h.view->MeaningBox()}) {
        QVERIFY(!box->isChecked());
    }
    QCOMPARE(h.Input().StrokeCount(), std::size_t{0});
    QVERIFY(h.Input().isEnabled());
    QVERIFY(!h.view->NextButton().isEnabled());
    QCOMPARE(h.view->DefaultButton(), nullptr);
    QVERIFY(h.Signals().isEmpty());

    finish();
    QCOMPARE(h.view->MeaningBox().Text(), QStringLiteral("plus"));
    finish();
    QCOMPARE(h.Signals(), QStringList{"lessonCompleted"});
    QCOMPARE(h.view->LearnedCharacters(),
             (std::vector<std::uint16_t>{kSecondScripted, kScripted, kSecondScripted}));

    // A new lesson replaces the finished one.
    h.view->Start({kScripted});
    RunPendingWork();
    QVERIFY(h.view->LearnedCharacters().empty());
    QCOMPARE(h.view->MeaningBox().Text(), QStringLiteral("ten"));
    QCOMPARE(h.Input().StrokeCount(), std::size_t{0});
    QVERIFY(h.Input().isEnabled());
}

void LessonViewTest::AbortAsksBeforeTracedCharactersAreLost_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("finishedOne");
    QTest::addColumn<bool>("currentTraced");
    QTest::addColumn<bool>("yes");
    // how: 0 Abort, 1 Escape, 2 a close request.
    QTest::newRow("Abort with nothing traced asks nothing") << 0 << false << false << true;
    QTest::newRow("Escape with nothing traced asks nothing") << 1 << false << false << true;
    QTest::newRow("Abort after a finished character, Yes") << 0 << true << false << true;
    QTest::newRow("Abort after a finished character, No") << 0 << true << false << false;
    QTest::newRow("Escape after a finished character, Yes") << 1 << true << false << true;
    QTest::newRow("Escape after a finished character, No") << 1 << true << false << false;
    QTest::newRow("a close request after a finished character, Yes") << 2 << true << false << true;
    QTest::newRow("Escape with the first character traced, No") << 1 << false << true << false;
}

void LessonViewTest::AbortAsksBeforeTracedCharactersAreLost()
{
    QFETCH(int, how);
    QFETCH(bool, finishedOne);
    QFETCH(bool, currentTraced);
    QFETCH(bool, yes);
    DatabaseScript script;
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    Harness h(script);
    const ElementVariant plus = PlusElement().GetVariant(0);
    // The same character twice, so that with finishedOne the lesson stands at its second and last
    // character, and otherwise at its first.
    h.view->Start({kScripted, kScripted});
    RunPendingWork();
    h.TickAll();
    if (finishedOne) {
        h.Trace(plus, 0);
        h.Trace(plus, 1);
        h.Press(h.view->NextButton());
    }
    // Drawn in all rows, so a half-traced character alone must not lead to a question. The second
    // stroke, with currentTraced, completes it and makes it worth asking about.
    h.Trace(plus, 0);
    if (currentTraced) {
        h.Trace(plus, 1);
    }
    const std::size_t strokes = h.Input().StrokeCount();
    // Queued before the request, because the recorder answers the box as soon as it is asked.
    // Where nothing is asked the answer is simply left over.
    h.boxes.answers.push_back(yes ? Harunami::MessageResult::Yes : Harunami::MessageResult::No);

    if (how == 0) {
        h.Press(h.view->AbortButton());
    } else if (how == 1) {
        QTest::keyClick(h.view, Qt::Key_Escape);
    } else {
        // Posted and not carried out at once; the RunPendingWork below delivers it.
        Harunami::PostCloseRequest(*h.view);
    }
    RunPendingWork();
    const bool asked = finishedOne || currentTraced;
    QCOMPARE(h.boxes.requests.size(), std::size_t{asked ? 1u : 0u});
    if (asked) {
        const Harunami::MessageBoxRequest& question = h.boxes.requests[0];
        QCOMPARE(question.owner, h.view);
        QCOMPARE(question.buttons, Harunami::MessageButtons::YesNo);
        QCOMPARE(question.icon, Harunami::MessageIcon::Question);
        QVERIFY2(question.text.startsWith(QStringLiteral("Abort the lesson?")), qPrintable(question.text));
    }
    // The view's own state stays as it was; what counts is that the receiver records nothing on abort.
    QCOMPARE(h.view->LearnedCharacters().size(), std::size_t{finishedOne ? 1u : 0u});
    QCOMPARE(h.Input().StrokeCount(), strokes);
    if (!asked || yes) {
        QCOMPARE(h.Signals(), QStringList{"lessonAborted"});
        return;
    }
    // No keeps the lesson where it was: it goes on to its end.
    QVERIFY(h.Signals().isEmpty());
    QVERIFY(h.view->isVisible());
    // Picks up at the stroke that is still missing. That it is accepted as stroke 1 shows that the
    // question did not clear the canvas.
    if (!currentTraced) {
        h.Trace(plus, 1);
    }
    // After a finished character the boxes are empty and need this; in the other case they are
    // still ticked, and the second click leaves them so.
    h.TickAll();
    h.Press(h.view->NextButton());
    // The lesson stood at its first character, so its second one remains to be done before it can
    // complete.
    if (!finishedOne) {
        h.TickAll();
        h.Trace(plus, 0);
        h.Trace(plus, 1);
        h.Press(h.view->NextButton());
    }
    QCOMPARE(h.Signals(), QStringList{"lessonCompleted"});
    QCOMPARE(h.view->LearnedCharacters(), (std::vector<std::uint16_t>{kScripted, kScripted}));
}

void LessonViewTest::DisplayClickReplaysTheStrokeOrder()
{
    REQUIRE_REAL_DATABASE();
    DatabaseScript script;
    Harness h(script);
    const std::uint16_t naka = FindCharacter(kNaka);
    const std::uint16_t a = FindCharacter(kHiraganaA);
    h.view->Start({naka, a});
    RunPendingWork();
    const ElementVariant variant = h.VariantOf(naka);
    DisplayCanvas& display = h.Display();
    // A deep copy of the finished drawing, to tell below that the replay has changed what is
    // shown.
    const QImage shown = display.BackBuffer().copy();

    QTest::mouseClick(&display, Qt::LeftButton, {}, display.rect().center());
    RunPendingWork();
    QVERIFY(display.IsAnimating());
    QCOMPARE(display.Animation()->Paths().size(), std::size_t{variant.GetStrokeCount()});
    // The steps are made by calling Tick directly, so the test does not have to wait for the
    // animation's timer.
    display.Tick();
    display.Tick();
    QVERIFY(display.BackBuffer() != shown);

    // Moving on stops the replay and shows the next character at once.
    h.TickAll();
    // The whole character is traced and accepted without waiting for the replay to end, so a
    // running replay must not block the learner.
    for (std::uint16_t k = 0; k < variant.GetStrokeCount(); ++k) {
        h.Trace(variant, k);
    }
    h.Press(h.view->NextButton());
    QVERIFY(!display.IsAnimating());
    // Built from nothing with the size, format and pixel ratio of the real buffer. The ratio is
    // set before drawing, as it decides how coordinates map to pixels. Anything left of the replay
    // or of the first character would make the comparison fail.
    QImage expected(display.BackBuffer().size(), display.BackBuffer().format());
    expected.setDevicePixelRatio(display.BackBuffer().devicePixelRatio());
    expected.fill(display.palette().color(QPalette::Base));
    {
        Harunami::DrawingSurface surface(expected);
        Harunami::RenderVariantSmooth(surface, display.ClientRect(), h.VariantOf(a), Qt::black,
                                      display.PenWidth());
    }
    QCOMPARE(display.BackBuffer(), expected);
}

void LessonViewTest::DatabaseFailureAbortsTheLesson_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("atNext");
    QTest::addColumn<QString>("message");
    // The number selects the switch case that damages the script. With atNext a readable character
    // comes first, so that the failure meets a lesson that already has a finished character to
    // lose.
    QTest::newRow("first character unreadable") << 0 << false << QStringLiteral("Unable to load character");
    QTest::newRow("element unreadable at Next") << 1 << true << QStringLiteral("Unable to load element");
    QTest::newRow("element without variants") << 2 << true << QStringLiteral("Unable to load element");
    QTest::newRow("composition naming a missing variant, read from a file")
        << 3 << false << QStringLiteral("Unable to load element");
}

void LessonViewTest::DatabaseFailureAbortsTheLesson()
{
    QFETCH(int, failure);
    QFETCH(bool, atNext);
    QFETCH(QString, message);
    DatabaseScript script;
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    // Its element is 60001, which the script does not hold: the cases below decide what loading
    // that element leads to.
    Character broken = MakeCharacter(kSecondScripted, "KA", "", "plus");
    broken.SetElementId(kScriptedElement + 1);
    script.characters[kSecondScripted] = broken;
    // A file whose composed element places the third variant of a drawn one, which has one.
    QTemporaryDir folder;
    // Declared before the harness and after the folder. The script keeps a plain pointer to this
    // database, so it has to outlive the harness, and the file's folder in turn outlives the
    // database.
    std::unique_ptr<HarunamiCommon::Database> damaged;
    switch (failure) {
    case 0:
        script.characterFailures[kSecondScripted] = "Unable to load character";
        break;
    case 1:
        // The character itself loads and its element throws, so the view must report the second
        // step of loading as well as the first.
        script.elementFailures[kScriptedElement + 1] = [] {
            throw HarunamiCommon::DatabaseLoadException("Unable to load element");
        };
        break;
    case 2:
        // This element loads without an exception but has no variant to trace. The view has to
        // notice that itself and give the same message as for a failed load.
        script.elements[kScriptedElement + 1] = Element();
        break;
    default: {
        HarunamiCommon::DatabaseWriter writer;
        // Element 0 marks an unused placement, so the drawn one comes after it.
        writer.AddElement({});
        // The id is taken from the writer instead of being assumed, so the placement below is sure
        // to name this element.
        const std::uint16_t drawn = writer.AddElement(HarunamiCommon::EncodeElementPayload(PlusElement()));
        const HarunamiCommon::ElementPlacement unused{0, 1, 0, 0, 0, 0};
        // The first placement asks for variant 3 of an element that has one, and the other three
        // are marked unused by element 0. The data is well formed, so the file can be written and
        // opened, and the fault comes to light when the element is loaded.
        const std::uint16_t composed =
            writer.AddElement(HarunamiCommon::AssembleElementPayload({HarunamiCommon::EncodeComposedVariant(
                100, 100,
                {HarunamiCommon::ElementPlacement{drawn, 3, 0, 0, 100, 100}, unused, unused, unused})}));
        writer.AddCharacter(composed, "KA", "", "plus");
        const std::string file = folder.filePath(QStringLiteral("database")).toStdString();
        writer.WriteFile(file);
        damaged = std::make_unique<HarunamiCommon::Database>(file);
        script.behind = damaged.get();
        // Takes the scripted character out, so that this case rests on the record in the file,
        // which has id 0.
        script.characters.erase(kSecondScripted);
        break;
    }
    }
    const std::uint16_t unreadable = failure == 3 ? 0 : kSecondScripted;
    Harness h(script);
    MessageBoxRecorder& boxes = h.boxes;
    const ElementVariant plus = PlusElement().GetVariant(0);

    if (atNext) {
        h.view->Start({kScripted, unreadable});
        RunPendingWork();
        h.TickAll();
        h.Trace(plus, 0);
        h.Trace(plus, 1);
        QVERIFY(boxes.requests.empty());
        // A plain Click, not Press: the checks below look at the message box before the queued
        // close request has run.
        Click(h.view->NextButton());
    } else {
        h.view->Start({unreadable});
    }
    // Checked without running pending work, so the box must have been shown within the call to
    // Start or the click itself.
    QCOMPARE(boxes.requests.size(), std::size_t{1});
    QCOMPARE(boxes.requests[0].owner, h.view);
    QCOMPARE(boxes.requests[0].text, message);
    QCOMPARE(boxes.requests[0].title, QStringLiteral("Harunami Database Error"));
    QCOMPARE(boxes.requests[0].icon, Harunami::MessageIcon::Error);
    QCOMPARE(boxes.requests[0].buttons, Harunami::MessageButtons::Ok);

    // The view asks itself to close, which aborts the lesson; nothing is left to trace meanwhile.
    RunPendingWork();
    QCOMPARE(h.Signals(), QStringList{"lessonAborted"});
    // A lesson that cannot go on is not questioned, traced characters or not.
    QCOMPARE(boxes.requests.size(), std::size_t{1});
    // The strokes, the hint and Next must all be out of reach, or the learner could go on with a
    // lesson that has been reported as aborted.
    QVERIFY(!h.Input().isEnabled());
    QVERIFY(!h.view->HintButton().isEnabled());
    QVERIFY(!h.view->NextButton().isEnabled());
}

void LessonViewTest::DatabaseUnavailableWhenTheViewIsMade()
{
    MessageBoxRecorder boxes;
    DatabaseScript script;
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    bool available = false;
    // Captures by reference, so that setting "available" later changes what the factory does. The
    // flag and the script are declared before the services and therefore outlive them. The harness
    // cannot be used here, as its factory has no way to fail and then recover.
    const ScopedServices services([&]() -> std::unique_ptr<HarunamiCommon::IDatabase> {
        if (!available) {
            throw HarunamiCommon::DatabaseLoadException("Unable to open database");
        }
        return ScriptedDatabase(script);
    });
    QWidget receiver;
    SignalRecorder recorder;
    auto* view = new LessonView(&receiver);
    // Connecting after the constructor is early enough: the error box is shown during
    // construction, but lessonAborted is still waiting as pending work.
    recorder.Watch(view, &LessonView::lessonAborted, QStringLiteral("lessonAborted"));
    QCOMPARE(boxes.requests.size(), std::size_t{1});
    QCOMPARE(boxes.requests[0].text, QStringLiteral("Unable to open database"));
    QCOMPARE(boxes.requests[0].title, QStringLiteral("Harunami Database Error"));
    RunPendingWork();
    QCOMPARE(recorder.Names(), QStringList{"lessonAborted"});

    // Once the file can be opened a lesson runs normally.
    available = true;
    view->Start({kScripted});
    RunPendingWork();
    QCOMPARE(boxes.requests.size(), std::size_t{1});
    QCOMPARE(view->MeaningBox().Text(), QStringLiteral("ten"));
    QVERIFY(view->Input().isEnabled());
}

void LessonViewTest::RejectedStrokeIsExplainedThenClears_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("sentence");
    // Whether some of the expected stroke lies away from the rejected one, where its colour shows.
    QTest::addColumn<bool>("expectedApart");
    // The reversed stroke runs over the same points as the expected one, so nothing of the
    // expected colour shows beside it. In the other rows some of the expected stroke lies clear of
    // what was drawn.
    QTest::newRow("backwards") << int(Fault::Backwards) << "Drawn backwards" << false;
    QTest::newRow("the second stroke first")
        << int(Fault::OtherStroke) << "That is stroke 2; stroke 1 comes first" << true;
    QTest::newRow("up and to the left")
        << int(Fault::Shifted) << "Start further down and to the right" << true;
    QTest::newRow("too short") << int(Fault::Short) << "Too short" << true;
}

void LessonViewTest::RejectedStrokeIsExplainedThenClears()
{
    QFETCH(int, fault);
    QFETCH(QString, sentence);
    QFETCH(bool, expectedApart);
    DatabaseScript script;
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    Harness h(script);
    h.view->Start({kScripted});
    RunPendingWork();
    InputCanvas& input = h.Input();
    const QImage before = input.BackBuffer().copy();
    // Made once and drawn twice in this test, the second time to have a mistake on show when the
    // right stroke begins.
    const std::vector<QPoint> drawn = FaultyPath(input, static_cast<Fault>(fault));

    Drag(input, drawn);
    RunPendingWork();
    QCOMPARE(input.StrokeCount(), std::size_t{0});
    QCOMPARE(h.view->MistakeLabel().Text(), sentence);
    QVERIFY(input.MistakeShown());
    // The mistake lies over the canvas, never in its back buffer: nothing of it can stay behind.
    QCOMPARE(input.BackBuffer(), before);
    const QImage shown = h.ShownInput();
    // A point halfway along the drawn path lies well inside the line, where the colour is expected
    // to be pure and not blended at an edge.
    const QPoint middle = drawn[drawn.size() / 2];
    QCOMPARE(shown.pixelColor(middle), Harunami::MistakePicture::DrawnColour());
    // The expected stroke shows in its light colour where the rejected one does not cover it.
    const std::vector<QPoint> expected = ReferencePath(PlusElement().GetVariant(0), 0, input.ClientRect());
    // Measured from centre line to centre line. Two pen widths leave a gap between the lines, so
    // the sampled pixel is not touched by the rejected stroke.
    const qreal apart = 2 * input.PenWidth();
    bool found = false;
    // Samples the middle part, away from both ends: of 50 points, indices 15 to 34. The short
    // stroke covers indices 0 to 19 of these, so a clear point can still be found further along.
    for (std::size_t i = expected.size() * 3 / 10; i < expected.size() * 7 / 10 && !found; ++i) {
        const bool clear = std::all_of(drawn.begin(), drawn.end(), [&](const QPoint& point) {
            return std::hypot(point.x() - expected[i].x(), point.y() - expected[i].y()) > apart;
        });
        if (clear) {
            QCOMPARE(shown.pixelColor(expected[i]),
                     Harunami::MistakePicture::ExpectedColour(input.palette()));
            found = true;
        }
    }
    // Compares both ways: the colour must be found where the rows promise it, and for the
    // backwards stroke no point may count as clear, since each expected point is also a drawn one.
    QCOMPARE(found, expectedApart);
    SaveWidgetPicture(h.receiver, PictureName(QStringLiteral("LessonView-mistake")));

    // Fading: the red weakens towards the background.
    input.MistakeFade().setCurrentTime(InputCanvas::MistakeMilliseconds * 7 / 10);
    QVERIFY(input.MistakeOpacity() > 0.1 && input.MistakeOpacity() < 0.9);
    const QColor fading = h.ShownInput().pixelColor(middle);
    // Green is the channel to watch: it is low in the red line and high in the light background,
    // so a value in between shows the two blended.
    QVERIFY2(fading.green() > 40 && fading.green() < 240, qPrintable(fading.name()));

    // Faded: the canvas shows its back buffer again; the sentence stays to be read.
    input.MistakeFade().setCurrentTime(InputCanvas::MistakeMilliseconds);
    RunPendingWork();
    QVERIFY(!input.MistakeShown());
    QCOMPARE(h.ShownInput(), h.BackBufferAtScreenSize());
    QCOMPARE(h.view->MistakeLabel().Text(), sentence);

    // A new stroke takes a mistake and its sentence away at once.
    Drag(input, drawn);
    RunPendingWork();
    QVERIFY(input.MistakeShown());
    const std::vector<QPoint> right = ReferencePath(PlusElement().GetVariant(0), 0, input.ClientRect());
    // Pressed, moved and released step by step instead of with Drag, because the mistake must be
    // gone at the press, before the new stroke is finished or judged. The offset turns client
    // coordinates into widget coordinates.
    QTest::mousePress(&input, Qt::LeftButton, {}, input.contentsRect().topLeft() + right.front());
    QVERIFY(!input.MistakeShown());
    QVERIFY(h.view->MistakeLabel().Text().isEmpty());
    for (const QPoint& point : right) {
        QTest::mouseMove(&input, input.contentsRect().topLeft() + point);
    }
    QTest::mouseRelease(&input, Qt::LeftButton, {}, input.contentsRect().topLeft() + right.back());
    RunPendingWork();
    // The press that took the mistake away must also have begun a normal stroke, which is kept.
    QCOMPARE(input.StrokeCount(), std::size_t{1});
    QVERIFY(h.view->MistakeLabel().Text().isEmpty());
}

void LessonViewTest::ThreeMissesOnAStrokeShowItsHint_data()
{
    // m: the next stroke drawn backwards; t: the next stroke traced; u: Undo.
    QTest::addColumn<QString>("steps");
    // The index of the stroke whose hint must have appeared by itself, or -1 for none.
    QTest::addColumn<int>("hinted");
    QTest::newRow("three misses on the first stroke") << "mmm" << 0;
    QTest::newRow("two misses are not yet enough") << "mm" << -1;
    QTest::newRow("three misses on the second stroke") << "tmmm" << 1;
    // Four misses in total, but two on each side of the kept stroke, so neither stroke reaches
    // three. The Undo row does the same with two misses on each stroke.
    QTest::newRow("a kept stroke starts the count again") << "mmtmm" << -1;
    QTest::newRow("Undo starts the count again") << "tmmumm" << -1;
}

void LessonViewTest::ThreeMissesOnAStrokeShowItsHint()
{
    QFETCH(QString, steps);
    QFETCH(int, hinted);
    DatabaseScript script;
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    Harness h(script);
    h.view->Start({kScripted});
    RunPendingWork();
    InputCanvas& input = h.Input();
    const ElementVariant plus = PlusElement().GetVariant(0);
    QImage unhinted;
    for (const QChar step : steps) {
        // The number of kept strokes is the index of the one expected next, so a miss or a trace
        // follows the lesson through Undo as well.
        const auto next = static_cast<std::uint16_t>(input.StrokeCount());
        if (step == QLatin1Char('m')) {
            // Taken anew before each miss. Since the rows end with a miss, the last copy shows the
            // canvas just before the hint could appear.
            unhinted = input.BackBuffer().copy();
            Drag(input, FaultyPath(input, Fault::Backwards, next));
            RunPendingWork();
        } else if (step == QLatin1Char('t')) {
            h.Trace(plus, next);
        } else {
            h.Press(h.view->UndoButton());
        }
    }
    // For "tmmumm" this is 1 - 1 = 0: the misses add nothing, and Undo takes the traced stroke
    // back.
    QCOMPARE(input.StrokeCount(), std::size_t(steps.count(QLatin1Char('t')) - steps.count(QLatin1Char('u'))));
    QCOMPARE(h.view->MistakeLabel().Text(), QStringLiteral("Drawn backwards"));
    // A hint that came by itself counts like one asked for: while it is on the canvas, Hint is
    // disabled.
    QCOMPARE(h.view->HintButton().isEnabled(), hinted < 0);
    // Without a hint the canvas must equal the copy exactly. With one, the expected picture is
    // that copy with the hint of the given stroke drawn over it, in the way the button would draw
    // it.
    QImage expected = unhinted.copy();
    if (hinted >= 0) {
        Harunami::DrawingSurface surface(expected);
        Harunami::DrawNumberedStrokeHint(surface, input.ClientRect(), plus,
                                         static_cast<std::uint16_t>(hinted), input.palette(),
                                         input.ClientSide() / InputCanvas::ReferenceSide);
    }
    QCOMPARE(input.BackBuffer(), expected);
    if (hinted >= 0) {
        SaveWidgetPicture(h.receiver, PictureName(QStringLiteral("LessonView-auto-hint")));
    }
}

void LessonViewTest::ExplainMistakesOffRemovesSilently()
{
    DatabaseScript script;
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    Harness h(script);
    h.view->Start({kScripted});
    RunPendingWork();
    InputCanvas& input = h.Input();
    // Explaining is on in a new view, without the test having asked for it.
    QVERIFY(h.view->ExplainsMistakes());

    // Turned off while a mistake shows: it goes with its sentence.
    Drag(input, FaultyPath(input, Fault::Shifted));
    RunPendingWork();
    QVERIFY(input.MistakeShown());
    h.view->SetExplainMistakes(false);
    // Checked right after the call, without running pending work: the mistake and its sentence
    // have to go at once.
    QVERIFY(!input.MistakeShown());
    QVERIFY(h.view->MistakeLabel().Text().isEmpty());

    // Off: a rejected stroke just vanishes, however often, and no hint comes by itself.
    const QImage before = input.BackBuffer().copy();
    // Four misses, one more than the three that bring up a hint while explaining is on.
    for (int miss = 0; miss < 4; ++miss) {
        Drag(input, FaultyPath(input, Fault::Backwards));
        RunPendingWork();
        QVERIFY(!input.MistakeShown());
        QVERIFY(h.view->MistakeLabel().Text().isEmpty());
        QCOMPARE(h.ShownInput(), h.BackBufferAtScreenSize());
    }
    QCOMPARE(input.StrokeCount(), std::size_t{0});
    // The unchanged back buffer and the enabled Hint button together show that no hint was drawn.
    QCOMPARE(input.BackBuffer(), before);
    QVERIFY(h.view->HintButton().isEnabled());

    h.view->SetExplainMistakes(true);
    // One miss is enough to see that explanations are back, and the misses made while they were
    // off have left nothing that prevents them.
    Drag(input, FaultyPath(input, Fault::Backwards));
    RunPendingWork();
    QVERIFY(input.MistakeShown());
}

void LessonViewTest::LessonCountsItsCharactersAndEndsOnASummary_data()
{
    QTest::addColumn<int>("leave");
    QTest::newRow("Continue clicked") << 0;
    QTest::newRow("Enter") << 1;
    QTest::newRow("Escape") << 2;
}

void LessonViewTest::LessonCountsItsCharactersAndEndsOnASummary()
{
    QFETCH(int, leave);
    DatabaseScript script;
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    script.characters[kSecondScripted] = MakeCharacter(kSecondScripted, "KA", "", "plus");
    Harness h(script);
    const ElementVariant plus = PlusElement().GetVariant(0);
    h.view->Start({kScripted, kSecondScripted});
    RunPendingWork();
    for (int character = 1; character <= 2; ++character) {
        // The position counts from 1 and must already have moved on when the second round begins,
        // so the label has to read "Character 1 of 2" and then "Character 2 of 2".
        QCOMPARE(h.view->PositionLabel().text(), QStringLiteral("Character %1 of 2").arg(character));
        QVERIFY(!h.view->SummaryShown());
        h.TickAll();
        h.Trace(plus, 0);
        h.Trace(plus, 1);
        h.Press(h.view->NextButton());
    }

    // Complete at once, so nothing is lost while the learner reads the summary.
    QCOMPARE(h.Signals(), QStringList{"lessonCompleted"});
    QVERIFY(h.view->SummaryShown());
    QVERIFY(h.view->SummaryPage().isVisible());
    QVERIFY(!h.Input().isVisible());
    QCOMPARE(h.view->SummaryGlyphs().size(), std::size_t{2});
    for (const QLabel* glyph : h.view->SummaryGlyphs()) {
        // Each glyph is drawn: the plus sign's crossing is ink.
        const QImage picture = glyph->pixmap().toImage();
        QVERIFY(!picture.isNull());
        // The strokes cross at the glyph's centre, so it must be dark, while near the corner at
        // (2,2) there is paper. qGray runs from 0 for black to 255 for white, and 128 parts the
        // two.
        QVERIFY(qGray(picture.pixel(picture.width() / 2, picture.height() / 2)) < 128);
        QVERIFY(qGray(picture.pixel(2, 2)) > 128);
    }
    // Enter has to close the summary, so the default mark moves from Next to Continue.
    QCOMPARE(h.view->DefaultButton(), &h.view->ContinueButton());
    const QStringList faults = LayoutFaults(*h.view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    SaveWidgetPicture(h.receiver, PictureName(QStringLiteral("LessonView-summary")));

    if (leave == 0) {
        h.Press(h.view->ContinueButton());
    } else {
        // Both keys go to the view. Escape during a lesson with a finished character asks before
        // it aborts; on the summary it has to close without a question, as the check on the
        // message boxes shows.
        QTest::keyClick(h.view, leave == 1 ? Qt::Key_Return : Qt::Key_Escape);
        RunPendingWork();
    }
    // The exact list also rules out a lessonAborted after Escape: the lesson was complete before
    // the summary was left.
    QCOMPARE(h.Signals(), (QStringList{"lessonCompleted", "summaryClosed"}));
    QVERIFY(h.boxes.requests.empty());

    // The next lesson starts on its first character again.
    h.view->Start({kSecondScripted});
    RunPendingWork();
    QVERIFY(!h.view->SummaryShown());
    QVERIFY(h.Input().isVisible());
    QCOMPARE(h.view->PositionLabel().text(), QStringLiteral("Character 1 of 1"));
}

// Supplies main with the application object that widgets need. The generated .moc file is included
// below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(LessonViewTest)
#include "LessonViewTest.moc"
