// SPDX-License-Identifier: MIT
#include "app/views/LessonView.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/render/DrawingSurface.h"
#include "app/render/StrokeRenderer.h"
#include "app/shell/DataErrors.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "app/views/LessonViewDriver.h"
#include "app/widgets/PenCursor.h"
#include "support/CanvasDriver.h"
#include "support/VariantBuilder.h"
#include "support/WidgetPictures.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <stdexcept>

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
constexpr std::uint16_t kScriptedElement = 60000;
constexpr std::uint16_t kSecondScripted = 60001;

// A plus sign: a horizontal stroke, then a vertical one.
Element PlusElement()
{
    Element element;
    element.SetId(kScriptedElement);
    element.AddVariant(
        MakeVariant(100, 100, {LineStroke({20, 50}, {{80, 50}}), LineStroke({50, 15}, {{50, 85}})}));
    return element;
}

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

// Records every message box instead of showing it.
class RecordingPresenter : public Harunami::IMessageBoxPresenter
{
public:
    Harunami::MessageResult Present(const Harunami::MessageBoxRequest& request) override
    {
        requests.push_back(request);
        return Harunami::MessageResult::Ok;
    }
    std::vector<Harunami::MessageBoxRequest> requests;
};

// A lesson view inside a container inside the receiving parent, as the main frame hosts it, on a database
// scripted by the test.
class Harness
{
public:
    explicit Harness(DatabaseScript& script)
    {
        Harunami::SetServiceFactories([&script] { return std::make_unique<ScriptedDatabase>(script); }, {});
        auto* container = new QWidget(&receiver);
        view = new LessonView(container);
        container->resize(view->size());
        receiver.resize(view->size());
        receiver.show();
        if (!QTest::qWaitForWindowExposed(&receiver)) {
            qWarning("the lesson window was not exposed");
        }
    }
    ~Harness()
    {
        SaveWidgetPicture(receiver, PictureName(QStringLiteral("LessonView")));
        Harunami::ReleaseServices();
        Harunami::SetServiceFactories({}, {});
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    InputCanvas& Input() const { return *view->Controls().ControlAs<InputCanvas>(LessonView::InputCanvasId); }
    DisplayCanvas& Display() const
    {
        return *view->Controls().ControlAs<DisplayCanvas>(LessonView::DisplayCanvasId);
    }
    QWidget& Control(int id) const { return *view->Controls().Control(id); }
    bool Enabled(int id) const { return Control(id).isEnabled(); }
    QString Text(int id) const { return view->Controls().ControlAs<QAbstractButton>(id)->text(); }

    // Variant 1 of a character as the database gives it.
    ElementVariant VariantOf(std::uint16_t characterId) const
    {
        HarunamiCommon::IDatabase& database = Harunami::GetDatabase();
        return database.LoadElement(database.LoadCharacter(characterId)->GetElementId())->GetVariant(0);
    }

    // Traces stroke index of variant along its reference and lets the view settle.
    void Trace(const ElementVariant& variant, std::uint16_t index)
    {
        Drag(Input(), ReferencePath(variant, index, Input().ClientRect()));
        Settle();
    }

    void TickAll()
    {
        for (const int id : {LessonView::OnReadingId, LessonView::KunReadingId, LessonView::MeaningId}) {
            Click(Control(id));
        }
        Settle();
    }

    void Press(int buttonId)
    {
        Click(Control(buttonId));
        Settle();
    }

    NoticeReceiver receiver;
    LessonView* view = nullptr;
};

const char* const kHiraganaA = "hiragana a";
const char* const kNaka = "in, inside, middle, mean, center";
const char* const kGi = "deliberation, consultation, debate, consideration";
} // namespace

class LessonViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void TemplateLayoutWithSquareCanvases();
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
    void AbortRecordsNothing_data();
    void AbortRecordsNothing();
    void DisplayClickReplaysTheStrokeOrder();
    void DatabaseFailureAbortsTheLesson_data();
    void DatabaseFailureAbortsTheLesson();
    void DatabaseUnavailableWhenTheViewIsMade();

private:
    DatabaseScript Script() const
    {
        DatabaseScript script;
        script.real = &RealDatabase();
        return script;
    }
};

void LessonViewTest::initTestCase()
{
    QVERIFY2(RealDatabase().CharacterCount() > 0, "the real database is needed: build it with make database");
    for (const char* meaning : {kHiraganaA, kNaka, kGi}) {
        QVERIFY2(FindCharacter(meaning) != 0xFFFF, meaning);
    }
}

void LessonViewTest::cleanup()
{
    // A failed test must not leave its database behind for the next one.
    Harunami::ReleaseServices();
    Harunami::SetServiceFactories({}, {});
}

void LessonViewTest::TemplateLayoutWithSquareCanvases()
{
    DatabaseScript script = Script();
    Harness h(script);
    const Harunami::DialogBaseUnits base = Harunami::BaseUnitsOf(h.view->fontMetrics());
    QCOMPARE(h.view->size(), Harunami::DialogSizeToPixels(197, 264, base));

    // Each canvas is square with the longer side of its placeholder, the display at its corner, the input
    // centred across the view and short of the buttons below it by the template's gap.
    const QRect displayPlace = Harunami::DialogRectToPixels({7, 7, 47, 47}, base);
    const int displaySide = std::max(displayPlace.width(), displayPlace.height());
    QCOMPARE(h.Display().geometry(), QRect(displayPlace.topLeft(), QSize(displaySide, displaySide)));
    const QRect inputPlace = Harunami::DialogRectToPixels({20, 61, 157, 157}, base);
    const int room =
        Harunami::DialogYToPixels(222, base) - Harunami::DialogYToPixels(4, base) - inputPlace.top();
    const int inputSide = std::min(std::max(inputPlace.width(), inputPlace.height()), room);
    QCOMPARE(h.Input().geometry(),
             QRect((h.view->width() - inputSide) / 2, inputPlace.top(), inputSide, inputSide));
    for (const int button : {LessonView::ClearId, LessonView::UndoId, LessonView::HintId}) {
        QVERIFY(!h.Input().geometry().intersects(h.Control(button).geometry()));
    }
    QCOMPARE(Harunami::HelpIdOf(h.Display()), 1000);
    QCOMPARE(Harunami::HelpIdOf(h.Input()), 1001);

    QCOMPARE(h.Control(LessonView::MeaningId).geometry(),
             Harunami::DialogRectToPixels({67, 35, 123, 20}, base));
    QCOMPARE(h.Control(LessonView::NextId).geometry(),
             Harunami::DialogRectToPixels({140, 243, 50, 14}, base));
    QCOMPARE(h.Text(LessonView::NextId), QStringLiteral("&Next"));
    QCOMPARE(h.Text(LessonView::KunReadingId), QStringLiteral("KUN reading"));

    // The template's default mark on Abort goes at the first evaluation, before any lesson.
    Settle();
    QCOMPARE(h.view->Controls().DefaultButton(), Harunami::NoControlId);
    QVERIFY(!h.view->Controls().ControlAs<QPushButton>(LessonView::AbortId)->isDefault());
    QVERIFY(h.Enabled(LessonView::AbortId));
    QVERIFY(!h.Enabled(LessonView::NextId));
}

void LessonViewTest::PenOverTheInputCanvasHandOverTheDisplay()
{
    DatabaseScript script = Script();
    Harness h(script);
    QCOMPARE(h.Display().cursor().shape(), Qt::PointingHandCursor);

    const QCursor pen = h.Input().cursor();
    QCOMPARE(pen.shape(), Qt::BitmapCursor);
    QCOMPARE(pen.hotSpot(), QPoint(3, 4));
    const QImage picture = pen.pixmap().toImage();
    QCOMPARE(picture.size(), QSize(32, 32));
    // The hot spot is the pen's tip: drawn, with nothing of the pen above it or to its left.
    QCOMPARE(picture.pixelColor(3, 4).alpha(), 255);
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
    const QString na = QStringLiteral("N/A");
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
}

void LessonViewTest::LabelsShowReadingsAndMeaning()
{
    QFETCH(QByteArray, on);
    QFETCH(QByteArray, kun);
    QFETCH(QByteArray, meaning);
    QFETCH(QStringList, labels);
    DatabaseScript script = Script();
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] =
        MakeCharacter(kScripted, on.constData(), kun.constData(), meaning.constData());
    Harness h(script);
    h.view->Start({kScripted});
    Settle();

    QCOMPARE(h.Text(LessonView::OnReadingId), labels[0]);
    QCOMPARE(h.Text(LessonView::KunReadingId), labels[1]);
    QCOMPARE(h.Text(LessonView::MeaningId), labels[2]);

    // A missing reading still has to be confirmed.
    const ElementVariant variant = PlusElement().GetVariant(0);
    h.Trace(variant, 0);
    h.Trace(variant, 1);
    Click(h.Control(LessonView::OnReadingId));
    Click(h.Control(LessonView::MeaningId));
    Settle();
    QVERIFY(!h.Enabled(LessonView::NextId));
    Click(h.Control(LessonView::KunReadingId));
    Settle();
    QVERIFY(h.Enabled(LessonView::NextId));
}

void LessonViewTest::TracingEveryStrokeAndTickingEnablesNext_data()
{
    QTest::addColumn<QString>("meaning");
    QTest::addColumn<bool>("tickFirst");
    QTest::newRow("hiragana, ticks after tracing") << QString::fromLatin1(kHiraganaA) << false;
    QTest::newRow("kanji of four strokes, ticks before tracing") << QString::fromLatin1(kNaka) << true;
    QTest::newRow("kanji of twenty strokes, ticks after tracing") << QString::fromLatin1(kGi) << false;
}

void LessonViewTest::TracingEveryStrokeAndTickingEnablesNext()
{
    QFETCH(QString, meaning);
    QFETCH(bool, tickFirst);
    DatabaseScript script = Script();
    Harness h(script);
    const std::uint16_t id = FindCharacter(meaning.toStdString());
    h.view->Start({id});
    Settle();
    const ElementVariant variant = h.VariantOf(id);
    if (tickFirst) {
        h.TickAll();
    }

    for (std::uint16_t k = 0; k < variant.GetStrokeCount(); ++k) {
        QVERIFY(h.Enabled(LessonView::InputCanvasId));
        QVERIFY(h.Enabled(LessonView::HintId));
        QVERIFY(!h.Enabled(LessonView::NextId));
        QCOMPARE(h.view->Controls().DefaultButton(), Harunami::NoControlId);
        QCOMPARE(h.Enabled(LessonView::UndoId), k > 0);
        h.Trace(variant, k);
        QCOMPARE(h.Input().StrokeCount(), std::size_t{k} + 1u);
    }

    // Traced: the canvas takes no further stroke and there is nothing left to hint.
    QVERIFY(!h.Enabled(LessonView::InputCanvasId));
    QVERIFY(!h.Enabled(LessonView::HintId));
    QVERIFY(h.Enabled(LessonView::ClearId));
    h.Trace(variant, 0);
    QCOMPARE(h.Input().StrokeCount(), std::size_t{variant.GetStrokeCount()});

    if (!tickFirst) {
        Click(h.Control(LessonView::OnReadingId));
        Click(h.Control(LessonView::KunReadingId));
        Settle();
        QVERIFY(!h.Enabled(LessonView::NextId));
        // A second click on a ticked box keeps its tick.
        Click(h.Control(LessonView::OnReadingId));
        Click(h.Control(LessonView::MeaningId));
        Settle();
    }
    QVERIFY(h.view->Controls().IsChecked(LessonView::OnReadingId));
    QVERIFY(h.Enabled(LessonView::NextId));
    QCOMPARE(h.view->Controls().DefaultButton(), int(LessonView::NextId));
    QVERIFY(h.view->Controls().ControlAs<QPushButton>(LessonView::NextId)->isDefault());
    QVERIFY(h.receiver.notices.empty());
}

void LessonViewTest::WrongStrokeVanishesAndTheHintStays_data()
{
    QTest::addColumn<int>("wrong");
    // The learner has traced stroke 0 of the kanji and draws this in place of stroke 1.
    QTest::newRow("stroke 1 backwards") << 0;
    QTest::newRow("stroke 2 out of order") << 1;
    QTest::newRow("a click") << 2;
}

void LessonViewTest::WrongStrokeVanishesAndTheHintStays()
{
    QFETCH(int, wrong);
    DatabaseScript script = Script();
    Harness h(script);
    const std::uint16_t id = FindCharacter(kNaka);
    h.view->Start({id});
    Settle();
    const ElementVariant variant = h.VariantOf(id);
    h.Trace(variant, 0);
    h.Press(LessonView::HintId);
    QVERIFY(!h.Enabled(LessonView::HintId));
    const QImage before = h.Input().BackBuffer().copy(h.Input().ClientRect());

    std::vector<QPoint> path = ReferencePath(variant, wrong == 1 ? 2 : 1, h.Input().ClientRect());
    if (wrong == 0) {
        std::reverse(path.begin(), path.end());
    } else if (wrong == 2) {
        path.resize(1);
    }
    Drag(h.Input(), path);
    Settle();

    QCOMPARE(h.Input().StrokeCount(), std::size_t{1});
    QVERIFY(h.Input().CopyCurrentStroke().Empty());
    // The first stroke and the hint are still what the canvas shows; the rejected line is gone from it.
    QCOMPARE(h.Input().grab(h.Input().contentsRect()).toImage().convertToFormat(before.format()), before);
    QVERIFY(!h.Enabled(LessonView::HintId));

    h.Trace(variant, 1);
    QCOMPARE(h.Input().StrokeCount(), std::size_t{2});
    QVERIFY(h.Enabled(LessonView::HintId));
}

void LessonViewTest::HintShowsTheStrokeToDrawNext_data()
{
    QTest::addColumn<int>("traced");
    QTest::newRow("nothing traced shows the first") << 0;
    QTest::newRow("three traced show the fourth") << 3;
}

void LessonViewTest::HintShowsTheStrokeToDrawNext()
{
    QFETCH(int, traced);
    DatabaseScript script = Script();
    Harness h(script);
    const std::uint16_t id = FindCharacter(kNaka);
    h.view->Start({id});
    Settle();
    const ElementVariant variant = h.VariantOf(id);
    for (int k = 0; k < traced; ++k) {
        h.Trace(variant, static_cast<std::uint16_t>(k));
    }

    // What the canvas should show: its strokes so far with the hint of the next stroke drawn over them.
    InputCanvas& input = h.Input();
    QImage expected = input.BackBuffer().copy();
    {
        Harunami::DrawingSurface surface(expected);
        Harunami::DrawStrokeHint(surface, input.ClientRect(), variant, static_cast<std::uint16_t>(traced),
                                 input.palette());
    }
    const QImage before = input.BackBuffer().copy(input.ClientRect());
    h.Press(LessonView::HintId);
    QVERIFY(input.BackBuffer().copy(input.ClientRect()) != before);
    QCOMPARE(input.BackBuffer().copy(input.ClientRect()), expected.copy(input.ClientRect()));
    QVERIFY(!h.Enabled(LessonView::HintId));
    SaveWidgetPicture(h.receiver, PictureName(QStringLiteral("LessonView-hinted")));

    // Keeping the hinted stroke takes the hint away and offers the next one, while there is one.
    h.Trace(variant, static_cast<std::uint16_t>(traced));
    QCOMPARE(h.Enabled(LessonView::HintId), traced + 1 < variant.GetStrokeCount());
}

void LessonViewTest::UndoOrClearReopensACompletedCanvas_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("left");
    QTest::newRow("Undo takes the last stroke") << int(LessonView::UndoId) << 3;
    QTest::newRow("Clear takes them all") << int(LessonView::ClearId) << 0;
}

void LessonViewTest::UndoOrClearReopensACompletedCanvas()
{
    QFETCH(int, button);
    QFETCH(int, left);
    DatabaseScript script = Script();
    Harness h(script);
    const std::uint16_t id = FindCharacter(kNaka);
    h.view->Start({id});
    Settle();
    const ElementVariant variant = h.VariantOf(id);
    h.TickAll();
    for (std::uint16_t k = 0; k < 4; ++k) {
        h.Trace(variant, k);
    }
    QVERIFY(h.Enabled(LessonView::NextId));

    h.Press(button);
    QCOMPARE(h.Input().StrokeCount(), std::size_t(left));
    QVERIFY(h.Enabled(LessonView::InputCanvasId));
    QVERIFY(h.Enabled(LessonView::HintId));
    QVERIFY(!h.Enabled(LessonView::NextId));
    QCOMPARE(h.view->Controls().DefaultButton(), Harunami::NoControlId);
    QCOMPARE(h.Enabled(LessonView::UndoId), left > 0);
    QCOMPARE(h.Enabled(LessonView::ClearId), left > 0);

    for (int k = left; k < 4; ++k) {
        h.Trace(variant, static_cast<std::uint16_t>(k));
    }
    QVERIFY(h.Enabled(LessonView::NextId));
}

void LessonViewTest::OneCharacterLessonEndsAtTheFirstNext_data()
{
    QTest::addColumn<bool>("enter");
    QTest::newRow("Next clicked") << false;
    QTest::newRow("Enter on the default button") << true;
}

void LessonViewTest::OneCharacterLessonEndsAtTheFirstNext()
{
    QFETCH(bool, enter);
    DatabaseScript script = Script();
    Harness h(script);
    const std::uint16_t id = FindCharacter(kHiraganaA);
    h.view->Start({id});
    Settle();
    const ElementVariant variant = h.VariantOf(id);

    // Enter does nothing while Next is disabled.
    QTest::keyClick(h.view, Qt::Key_Return);
    Settle();
    QVERIFY(h.receiver.notices.empty());

    h.TickAll();
    for (std::uint16_t k = 0; k < variant.GetStrokeCount(); ++k) {
        h.Trace(variant, k);
    }
    if (enter) {
        QTest::keyClick(h.view, Qt::Key_Return);
        Settle();
    } else {
        h.Press(LessonView::NextId);
    }
    QCOMPARE(h.receiver.notices, (std::vector<Notice>{{h.view, Harunami::VN_LESSON_COMPLETE, 0}}));
    QCOMPARE(h.view->LearnedCharacters(), std::vector<std::uint16_t>{id});
    // The character stays shown until the next lesson.
    QCOMPARE(h.Input().StrokeCount(), std::size_t{variant.GetStrokeCount()});
}

void LessonViewTest::NextMovesThroughTheLessonInOrder()
{
    DatabaseScript script = Script();
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    script.characters[kSecondScripted] = MakeCharacter(kSecondScripted, "KA", "", "plus");
    Harness h(script);
    const ElementVariant plus = PlusElement().GetVariant(0);
    const auto finish = [&] {
        h.TickAll();
        h.Trace(plus, 0);
        h.Trace(plus, 1);
        h.Press(LessonView::NextId);
    };

    h.view->Start({kSecondScripted, kScripted, kSecondScripted});
    Settle();
    finish();
    // The next character starts afresh: new labels, no ticks, an empty canvas that takes strokes.
    QCOMPARE(h.Text(LessonView::MeaningId), QStringLiteral("ten"));
    for (const int box : {LessonView::OnReadingId, LessonView::KunReadingId, LessonView::MeaningId}) {
        QVERIFY(!h.view->Controls().IsChecked(box));
    }
    QCOMPARE(h.Input().StrokeCount(), std::size_t{0});
    QVERIFY(h.Enabled(LessonView::InputCanvasId));
    QVERIFY(!h.Enabled(LessonView::NextId));
    QCOMPARE(h.view->Controls().DefaultButton(), Harunami::NoControlId);
    QVERIFY(h.receiver.notices.empty());

    finish();
    QCOMPARE(h.Text(LessonView::MeaningId), QStringLiteral("plus"));
    finish();
    QCOMPARE(h.receiver.notices, (std::vector<Notice>{{h.view, Harunami::VN_LESSON_COMPLETE, 0}}));
    QCOMPARE(h.view->LearnedCharacters(),
             (std::vector<std::uint16_t>{kSecondScripted, kScripted, kSecondScripted}));

    // A new lesson replaces the finished one.
    h.view->Start({kScripted});
    Settle();
    QVERIFY(h.view->LearnedCharacters().empty());
    QCOMPARE(h.Text(LessonView::MeaningId), QStringLiteral("ten"));
    QCOMPARE(h.Input().StrokeCount(), std::size_t{0});
    QVERIFY(h.Enabled(LessonView::InputCanvasId));
}

void LessonViewTest::AbortRecordsNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Abort") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("a close request") << 2;
}

void LessonViewTest::AbortRecordsNothing()
{
    QFETCH(int, how);
    DatabaseScript script = Script();
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    Harness h(script);
    const ElementVariant plus = PlusElement().GetVariant(0);
    h.view->Start({kScripted, kScripted});
    Settle();
    h.TickAll();
    h.Trace(plus, 0);
    h.Trace(plus, 1);
    h.Press(LessonView::NextId);
    h.Trace(plus, 0);

    if (how == 0) {
        h.Press(LessonView::AbortId);
    } else if (how == 1) {
        QTest::keyClick(h.view, Qt::Key_Escape);
    } else {
        Harunami::PostCloseRequest(*h.view);
    }
    Settle();
    QCOMPARE(h.receiver.notices, (std::vector<Notice>{{h.view, Harunami::VN_LESSON_ABORTED, 0}}));
    // The view's own state stays as it was; what counts is that the receiver records nothing on abort.
    QCOMPARE(h.view->LearnedCharacters(), std::vector<std::uint16_t>{kScripted});
    QCOMPARE(h.Input().StrokeCount(), std::size_t{1});
}

void LessonViewTest::DisplayClickReplaysTheStrokeOrder()
{
    DatabaseScript script = Script();
    Harness h(script);
    const std::uint16_t naka = FindCharacter(kNaka);
    const std::uint16_t a = FindCharacter(kHiraganaA);
    h.view->Start({naka, a});
    Settle();
    const ElementVariant variant = h.VariantOf(naka);
    DisplayCanvas& display = h.Display();
    const QImage shown = display.BackBuffer().copy(display.ClientRect());

    QTest::mouseClick(&display, Qt::LeftButton, {}, display.rect().center());
    Settle();
    QVERIFY(display.IsAnimating());
    QCOMPARE(display.Animation()->Paths().size(), std::size_t{variant.GetStrokeCount()});
    display.Tick();
    display.Tick();
    QVERIFY(display.BackBuffer().copy(display.ClientRect()) != shown);

    // Moving on stops the replay and shows the next character at once.
    h.TickAll();
    for (std::uint16_t k = 0; k < variant.GetStrokeCount(); ++k) {
        h.Trace(variant, k);
    }
    h.Press(LessonView::NextId);
    QVERIFY(!display.IsAnimating());
    QImage expected(display.BackBuffer().size(), display.BackBuffer().format());
    expected.fill(display.palette().color(QPalette::Base));
    {
        Harunami::DrawingSurface surface(expected);
        Harunami::RenderVariantSmooth(surface, display.ClientRect(), h.VariantOf(a), Qt::black, 2);
    }
    QCOMPARE(display.BackBuffer().copy(display.ClientRect()), expected.copy(display.ClientRect()));
}

void LessonViewTest::DatabaseFailureAbortsTheLesson_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("atNext");
    QTest::addColumn<QString>("message");
    QTest::newRow("first character unreadable") << 0 << false << QStringLiteral("Unable to load character");
    QTest::newRow("element unreadable at Next") << 1 << true << QStringLiteral("Unable to load element");
    QTest::newRow("element without variants") << 2 << true << QStringLiteral("Unable to load element");
    QTest::newRow("composition naming a missing variant")
        << 3 << false << QStringLiteral("Unable to load element");
}

void LessonViewTest::DatabaseFailureAbortsTheLesson()
{
    QFETCH(int, failure);
    QFETCH(bool, atNext);
    QFETCH(QString, message);
    DatabaseScript script = Script();
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    Character broken = MakeCharacter(kSecondScripted, "KA", "", "plus");
    broken.SetElementId(kScriptedElement + 1);
    script.characters[kSecondScripted] = broken;
    switch (failure) {
    case 0:
        script.characterFailures[kSecondScripted] = "Unable to load character";
        break;
    case 1:
        script.elementFailures[kScriptedElement + 1] = [] {
            throw HarunamiCommon::DatabaseLoadException("Unable to load element");
        };
        break;
    case 2:
        script.elements[kScriptedElement + 1] = Element();
        break;
    default:
        script.elementFailures[kScriptedElement + 1] = [] {
            throw std::out_of_range("invalid vector<T> subscript");
        };
        break;
    }
    RecordingPresenter presenter;
    const Harunami::ScopedMessageBoxPresenter scope(presenter);
    Harness h(script);
    const ElementVariant plus = PlusElement().GetVariant(0);

    if (atNext) {
        h.view->Start({kScripted, kSecondScripted});
        Settle();
        h.TickAll();
        h.Trace(plus, 0);
        h.Trace(plus, 1);
        QVERIFY(presenter.requests.empty());
        Click(h.Control(LessonView::NextId));
    } else {
        h.view->Start({kSecondScripted});
    }
    QCOMPARE(presenter.requests.size(), std::size_t{1});
    QCOMPARE(presenter.requests[0].owner, h.view);
    QCOMPARE(presenter.requests[0].text, message);
    QCOMPARE(presenter.requests[0].title, QStringLiteral("Harunami Database Error"));
    QCOMPARE(presenter.requests[0].icon, Harunami::MessageIcon::Error);
    QCOMPARE(presenter.requests[0].buttons, Harunami::MessageButtons::Ok);

    // The view asks itself to close, which aborts the lesson; nothing is left to trace meanwhile.
    Settle();
    QCOMPARE(h.receiver.notices, (std::vector<Notice>{{h.view, Harunami::VN_LESSON_ABORTED, 0}}));
    QVERIFY(!h.Enabled(LessonView::InputCanvasId));
    QVERIFY(!h.Enabled(LessonView::HintId));
    QVERIFY(!h.Enabled(LessonView::NextId));
}

void LessonViewTest::DatabaseUnavailableWhenTheViewIsMade()
{
    RecordingPresenter presenter;
    const Harunami::ScopedMessageBoxPresenter scope(presenter);
    DatabaseScript script = Script();
    script.elements[kScriptedElement] = PlusElement();
    script.characters[kScripted] = MakeCharacter(kScripted, "JUU", "too", "ten");
    bool available = false;
    Harunami::SetServiceFactories(
        [&]() -> std::unique_ptr<HarunamiCommon::IDatabase> {
            if (!available) {
                throw HarunamiCommon::DatabaseLoadException("Unable to open database");
            }
            return std::make_unique<ScriptedDatabase>(script);
        },
        {});
    NoticeReceiver receiver;
    auto* view = new LessonView(&receiver);
    QCOMPARE(presenter.requests.size(), std::size_t{1});
    QCOMPARE(presenter.requests[0].text, QStringLiteral("Unable to open database"));
    QCOMPARE(presenter.requests[0].title, QStringLiteral("Harunami Database Error"));
    QVERIFY(view->Controls().ControlAs<InputCanvas>(LessonView::InputCanvasId) != nullptr);
    Settle();
    QCOMPARE(receiver.notices, (std::vector<Notice>{{view, Harunami::VN_LESSON_ABORTED, 0}}));

    // Once the file can be opened a lesson runs normally.
    available = true;
    view->Start({kScripted});
    Settle();
    QCOMPARE(presenter.requests.size(), std::size_t{1});
    QCOMPARE(view->Controls().ControlAs<QAbstractButton>(LessonView::MeaningId)->text(),
             QStringLiteral("ten"));
    QVERIFY(view->Controls().Control(LessonView::InputCanvasId)->isEnabled());
}

QTEST_MAIN(LessonViewTest)
#include "LessonViewTest.moc"
