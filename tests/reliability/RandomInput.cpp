// SPDX-License-Identifier: MIT
#include "RandomInput.h"

#include "app/MainFrame.h"
#include "app/canvas/CanvasWindow.h"
#include "app/canvas/InputCanvas.h"
#include "app/dialogs/UserManagerDialog.h"
#include "app/shell/Services.h"
#include "app/views/CharacterRecords.h"
#include "app/views/LessonView.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/TestPage.h"
#include "app/views/TestView.h"
#include "app/views/WritingTestPage.h"
#include "app/widgets/FittedButtons.h"
#include "common/IDatabase.h"
#include "common/PolylineToolkit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <malloc.h>
#include <memory>
#include <optional>
#include <typeinfo>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime: the bytes allocated and not yet freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace RandomRun {

namespace {

// The class of a widget without the program's namespace, e.g. "CategoryView" or "QMessageBox".
std::string TypeName(const QWidget& widget)
{
    // The demangler returns a buffer from malloc, hence the deleter that calls free. If demangling
    // fails, the raw type name is used, which still tells the kinds apart. Because typeid is
    // applied to a reference, it gives the widget's dynamic type, not QWidget.
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(widget).name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(widget).name();
    const std::string ours = "Harunami::";
    if (name.compare(0, ours.size(), ours) == 0) {
        name.erase(0, ours.size());
    }
    return name;
}

// Keys a learner presses, the everyday ones more often.
struct KeyPress
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Relative to the sum of all weights, not a percentage. The table sums to 68, so Tab with its
    // 8 is pressed in about 12 of 100 cases, and adding a row makes every other key a little
    // rarer.
    int weight;
};

const std::vector<KeyPress>& Keys()
{
    static const std::vector<KeyPress> keys = {
        {Qt::Key_Tab, Qt::NoModifier, 8},    {Qt::Key_Backtab, Qt::ShiftModifier, 3},
        {Qt::Key_Return, Qt::NoModifier, 5}, {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_Space, Qt::NoModifier, 6},  {Qt::Key_Escape, Qt::NoModifier, 2},
        {Qt::Key_Up, Qt::NoModifier, 4},     {Qt::Key_Down, Qt::NoModifier, 4},
        {Qt::Key_Left, Qt::NoModifier, 4},   {Qt::Key_Right, Qt::NoModifier, 4},
        {Qt::Key_Home, Qt::NoModifier, 2},   {Qt::Key_End, Qt::NoModifier, 2},
        {Qt::Key_PageUp, Qt::NoModifier, 2}, {Qt::Key_PageDown, Qt::NoModifier, 2},
        {Qt::Key_Delete, Qt::NoModifier, 2}, {Qt::Key_Backspace, Qt::NoModifier, 2},
        {Qt::Key_F1, Qt::NoModifier, 1},     {Qt::Key_F1, Qt::ShiftModifier, 1},
        {Qt::Key_F10, Qt::NoModifier, 1},    {Qt::Key_A, Qt::AltModifier, 1},
        {Qt::Key_N, Qt::AltModifier, 1},     {Qt::Key_O, Qt::AltModifier, 1},
        {Qt::Key_D, Qt::AltModifier, 1},     {Qt::Key_C, Qt::AltModifier, 1},
        {Qt::Key_F, Qt::AltModifier, 1},     {Qt::Key_H, Qt::AltModifier, 1},
        {Qt::Key_A, Qt::ControlModifier, 1}, {Qt::Key_Z, Qt::ControlModifier, 1},
        {Qt::Key_X, Qt::NoModifier, 2},      {Qt::Key_1, Qt::NoModifier, 1},
    };
    return keys;
}

// Names typed into the fields of the dialogs: plain, accented, Japanese, and empty-looking ones.
const std::vector<QString>& Words()
{
    static const std::vector<QString> words = {
        QStringLiteral("Anna"),         QStringLiteral("anna"),
        QStringLiteral("Bob"),          QStringLiteral("Zo\u00EB"),
        QStringLiteral("\u82B1\u5B50"), QStringLiteral("  "),
        QStringLiteral("a&b<c>\"d\""),  QStringLiteral("x"),
        QStringLiteral("Learner 2"),
    };
    return words;
}

// Tells which widgets PickWidget should prefer. The last test is on the parent: it finds the
// viewport of a scroll area, which is the child that receives the mouse there. A widget without a
// parent fails it, since qobject_cast of null gives null.
bool Interactive(const QWidget& widget)
{
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           qobject_cast<const QLineEdit*>(&widget) != nullptr ||
           qobject_cast<const QMenuBar*>(&widget) != nullptr ||
           dynamic_cast<const Harunami::CanvasWindow*>(&widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(widget.parentWidget()) != nullptr;
}

} // namespace

// AddressSanitizer replaces the allocator, so the figures of the C library would not describe its
// heap, and the count comes from its runtime instead. Samples from the two kinds of build are
// therefore not comparable.
std::size_t LiveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks come from mmap and are counted apart from the rest.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Every choice draws from the one generator seeded here. Adding, removing or reordering a draw
// anywhere changes all choices after it, so a seed then leads to a different run.
RandomInput::RandomInput(const Limits& limits, std::function<QWidget*()> mainWindow)
    : m_limits(limits), m_mainWindow(std::move(mainWindow)), m_random(limits.seed)
{}

void RandomInput::Start()
{
    m_clock.start();
    // The first step waits for an event loop, so Start returns at once and nothing is sent before
    // the loop runs.
    QTimer::singleShot(0, this, &RandomInput::Step);
}

// Only counts the address, by its text, and opens nothing.
void RandomInput::OpenUrl(const QUrl& url)
{
    ++m_openedUrls[url.toString()];
}

// Gives 0 to bound - 1. For a bound of 1 or less it gives 0 without drawing, since the
// distribution needs an ordered range. Code that uses the result as an index must therefore rule
// out an empty list itself.
int RandomInput::Below(int bound)
{
    return bound <= 1 ? 0 : std::uniform_int_distribution<int>(0, bound - 1)(m_random);
}

bool RandomInput::Chance(double probability)
{
    return std::bernoulli_distribution(probability)(m_random);
}

// Called after the events are sent. An event that runs a nested event loop, such as a click
// opening a modal dialog, returns only when that loop ends, so it is counted late and under the
// kind that the last nested step set.
void RandomInput::Count(std::uint64_t events)
{
    m_events += events;
    m_byWindow[m_currentKind] += events;
    if (m_events >= m_nextSample) {
        m_heapSamples.emplace_back(m_events, LiveHeapBytes());
        // Counted from the present total, not from the missed mark, because a stroke adds many
        // events at once. With sampleEvery at 1000, a sample taken at 1007 puts the next one at
        // 2007.
        m_nextSample = m_events + m_limits.sampleEvery;
    }
}

// Performs one action per call and keeps itself going with a zero timer. Qt can handle its own
// events between two steps, and a step can run inside the event loop of a dialog that an earlier
// step opened and has not yet returned from.
void RandomInput::Step()
{
    const qint64 now = m_clock.elapsed();
    // m_lastStep is negative until the first step, which has no pause before it. The time between
    // two steps covers the handling of the events sent, so a handler that blocks shows up as a
    // long pause.
    if (m_lastStep >= 0) {
        m_longestPause = std::max(m_longestPause, now - m_lastStep);
    }
    m_lastStep = now;
    if (m_stopping) {
        Unwind();
        return;
    }
    const bool outOfTime = now > std::chrono::milliseconds(m_limits.budget).count();
    if (m_events >= m_limits.events || outOfTime) {
        // Reaching the number of events counts as a full run even if the time ran out in the same
        // step.
        m_outOfTime = outOfTime && m_events < m_limits.events;
        m_stopping = true;
        QTimer::singleShot(0, this, &RandomInput::Step);
        return;
    }
    // First: what comes next may open a modal dialog, whose event loop must find the next step waiting.
    QTimer::singleShot(0, this, &RandomInput::Step);
    // With no window to act on, this step does nothing, but the next one is already scheduled, so
    // the run waits until a window appears or the budget ends.
    if (QWidget* window = TargetWindow()) {
        const std::string kind = KindOf(*window);
        // Counts the steps in a row spent in one kind of window. It starts again at 0 when the
        // kind changes, which also happens when a menu or a dialog opens over a view.
        m_actionsHere = kind == m_currentKind ? m_actionsHere + 1 : 0;
        m_currentKind = kind;
        // A box stays the target for several steps. Comparing it with the last one counts it once,
        // not once a step.
        if (qobject_cast<QMessageBox*>(window) != nullptr && window != m_lastMessageBox) {
            m_lastMessageBox = window;
            ++m_messageBoxes[window->windowTitle().toStdString()];
        }
        ++m_actions;
        // Deleting a learner loses everything learned; most of the time the learner thinks better of it, so
        // that the run keeps learners with characters to test.
        if (auto* box = qobject_cast<QMessageBox*>(window);
            box != nullptr && box->windowTitle() == QLatin1String(Harunami::UserManagerDialog::DeleteTitle) &&
            !Chance(0.2)) {
            QTest::keyClick(box, Qt::Key_Escape);
            Count(1);
            return;
        }
        // A learner who has stayed long in one place goes back from there now and then, so that the run
        // reaches every view and dialog rather than spending itself in one lesson.
        if (m_actionsHere > 150 && Chance(0.1)) {
            // Keys go to the widget with the focus, as from a keyboard, and to the window itself
            // if none has it.
            QWidget* focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
            QTest::keyClick(focus, Qt::Key_Escape);
            Count(1);
            return;
        }
        Act(*window);
    }
}

// Closes one layer per pass, from the top down: popup, modal dialog, then the main window. Each
// pass returns to the event loop before the next, so that the nested loop of a closed dialog can
// end and the layer below it becomes the active one.
void RandomInput::Unwind()
{
    const auto again = [this] { QTimer::singleShot(0, this, &RandomInput::Unwind); };
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        again();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        again();
        return;
    }
    // The main window is asked to close only once. A later pass that finds nothing open schedules
    // no other, and that ends the chain of timers.
    if (!m_finished) {
        m_finished = true;
        if (QWidget* frame = m_mainWindow()) {
            frame->close();
        }
        // A box the closing shows still needs an answer.
        again();
    }
}

QWidget* RandomInput::TargetWindow() const
{
    QWidget* frame = m_mainWindow();
    // A main window hidden with no modal dialog has closed, and its event loop ends once the event it
    // handles now is done: a learner has nothing left to click, not even a menu still open.
    if (frame != nullptr && !frame->isVisible() && QApplication::activeModalWidget() == nullptr) {
        return nullptr;
    }
    // A popup comes before a modal dialog, and that before the main window, because this is the
    // order in which Qt lets them take input. Events sent to a window that is blocked would test
    // something no learner can do.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    return frame != nullptr && frame->isVisible() ? frame : nullptr;
}

// The main window is named after the view it shows, so that counts and the length of a stay are
// kept by view. The two pages of the test view count as separate kinds; the reading page is the
// one named whenever the writing page is not visible.
std::string RandomInput::KindOf(QWidget& window) const
{
    auto* frame = dynamic_cast<Harunami::MainFrame*>(&window);
    if (frame == nullptr) {
        return TypeName(window);
    }
    QWidget* view = frame->CurrentView();
    if (view == nullptr) {
        return "MainFrame";
    }
    std::string kind = TypeName(*view);
    if (view == &frame->Test()) {
        kind += frame->Test().WritingPage().isVisible() ? "/WritingTestPage" : "/ReadingTestPage";
    }
    return kind;
}

void RandomInput::Act(QWidget& window)
{
    if (auto* menu = qobject_cast<QMenu*>(&window)) {
        ActOnMenu(*menu);
        return;
    }
    // In a test the learner mostly tries to answer; in a lesson, to trace.
    if (auto* frame = dynamic_cast<Harunami::MainFrame*>(&window);
        frame != nullptr && Chance(frame->CurrentView() == &frame->Test() ? 0.5 : 0.2) &&
        ActKnowingly(*frame)) {
        return;
    }
    // The limits are cumulative. Of 100 rolls, 30 are clicks, 6 double clicks, 5 right clicks, 17
    // strokes, 27 keys, 5 typed words and 4 wheel turns. The last 6 open a menu in the main
    // window, or press a key in other windows, which have no branch of their own for it.
    const int roll = Below(100);
    if (roll < 30) {
        if (QWidget* widget = PickWidget(window)) {
            Click(*widget, Qt::LeftButton, false);
        }
    } else if (roll < 36) {
        if (QWidget* widget = PickWidget(window)) {
            Click(*widget, Qt::LeftButton, true);
        }
    } else if (roll < 41) {
        if (QWidget* widget = PickWidget(window)) {
            Click(*widget, Qt::RightButton, false);
        }
    } else if (roll < 58) {
        // Strokes go mostly to a canvas, where the learner draws.
        std::vector<QWidget*> canvases;
        // The search also returns canvases on pages that are not showing, so those are left out.
        for (auto* canvas : window.findChildren<Harunami::CanvasWindow*>()) {
            if (canvas->isVisible() && canvas->isEnabled()) {
                canvases.push_back(canvas);
            }
        }
        QWidget* widget = !canvases.empty() && Chance(0.8)
                              ? canvases[static_cast<std::size_t>(Below(static_cast<int>(canvases.size())))]
                              : PickWidget(window);
        if (widget != nullptr) {
            Stroke(*widget);
        }
    } else if (roll < 85) {
        Key(window);
    } else if (roll < 90) {
        Type(window);
    } else if (roll < 94) {
        if (QWidget* widget = PickWidget(window)) {
            Wheel(*widget);
        }
    } else if (auto* frame = dynamic_cast<Harunami::MainFrame*>(&window)) {
        // The menu bar: a click on one of its menus opens it, the next steps act on it.
        QMenuBar& bar = *frame->menuBar();
        const QList<QAction*> menus = bar.actions();
        if (!menus.isEmpty()) {
            QAction* menu = menus[Below(static_cast<int>(menus.size()))];
            QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(menu).center());
            Count(1);
        }
    } else {
        Key(window);
    }
}

void RandomInput::ActOnMenu(QMenu& menu)
{
    std::vector<QAction*> actions;
    // Disabled actions stay in the choice, since a learner can click on them too.
    for (QAction* action : menu.actions()) {
        if (action->isVisible() && !action->isSeparator()) {
            actions.push_back(action);
        }
    }
    // The keys also serve a menu with nothing to click. This test must come before the choice of
    // an action, which would index an empty list.
    if (actions.empty() || Chance(0.15)) {
        static const std::vector<Qt::Key> keys = {Qt::Key_Escape, Qt::Key_Down,  Qt::Key_Up,
                                                  Qt::Key_Return, Qt::Key_Right, Qt::Key_Left};
        QTest::keyClick(&menu, keys[static_cast<std::size_t>(Below(static_cast<int>(keys.size())))]);
        Count(1);
        return;
    }
    QAction* action = actions[static_cast<std::size_t>(Below(static_cast<int>(actions.size())))];
    // Leaving the program costs a new start with its preload; most of the time the learner thinks better.
    if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Q) && !Chance(0.1)) {
        QTest::keyClick(&menu, Qt::Key_Escape);
        Count(1);
        return;
    }
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    Count(1);
}

namespace {
// Gives a fact as the views word it, including one that is absent. The index of characters and the
// expected answers both go through here, so that they can be compared with the text on the screen.
QString LabelText(const std::optional<std::string>& text)
{
    return Harunami::FactText(text);
}
} // namespace

// Works back from the three texts on the screen to the id of the character, by an index built on
// the first call and kept for the run. Characters with the same three texts share a key: emplace
// keeps the first, so the lowest id wins. Returns 0xFFFF when nothing matches.
std::uint16_t RandomInput::CharacterShown(const QString& on, const QString& kun, const QString& meaning)
{
    if (m_charactersByText.empty()) {
        HarunamiCommon::IDatabase& database = Harunami::GetDatabase();
        // The counter is wider than an id on purpose: 16 bits would wrap before reaching a count
        // of 65536. Ids may have gaps, which the check below skips.
        for (std::uint32_t id = 0; id < database.CharacterCount(); ++id) {
            const auto characterId = static_cast<std::uint16_t>(id);
            if (!database.CharacterExists(characterId)) {
                continue;
            }
            const auto character = database.LoadCharacter(characterId);
            const QString key = LabelText(character->GetOnReading()) + QLatin1Char('|') +
                                LabelText(character->GetKunReading()) + QLatin1Char('|') +
                                LabelText(character->GetMeaning());
            m_charactersByText.emplace(key.toStdString(), characterId);
        }
    }
    const QString key = on + QLatin1Char('|') + kun + QLatin1Char('|') + meaning;
    const auto found = m_charactersByText.find(key.toStdString());
    return found == m_charactersByText.end() ? 0xFFFF : found->second;
}

// Does the next sensible thing for the view shown, one action per call, and returns true if it
// did. It keeps no progress of its own: what comes next is read from the canvas and the buttons
// each time, so random actions in between do no harm.
bool RandomInput::ActKnowingly(Harunami::MainFrame& frame)
{
    using HarunamiCommon::ElementVariant;
    QWidget* view = frame.CurrentView();
    // The return type deduced for a lambda is never a reference, so the variant comes back by
    // value and outlives the character and element loaded here.
    const auto variantOf = [](std::uint16_t characterId) {
        HarunamiCommon::IDatabase& database = Harunami::GetDatabase();
        return database.LoadElement(database.LoadCharacter(characterId)->GetElementId())->GetVariant(0);
    };
    const auto nextStroke = [this, &variantOf](Harunami::InputCanvas& canvas, std::uint16_t characterId) {
        const ElementVariant variant = variantOf(characterId);
        // The number of strokes on the canvas is also the index of the next one: with 2 of 5
        // drawn, index 2 is written, the third stroke. Once all are drawn it returns false, and
        // the caller moves on to the buttons.
        if (canvas.StrokeCount() >= variant.GetStrokeCount() || !canvas.isVisible()) {
            return false;
        }
        WriteStroke(canvas, variant, static_cast<std::uint16_t>(canvas.StrokeCount()));
        return true;
    };
    if (view == &frame.Lesson()) {
        Harunami::LessonView& lesson = frame.Lesson();
        const std::uint16_t id = CharacterShown(lesson.OnReadingBox().Text(), lesson.KunReadingBox().Text(),
                                                lesson.MeaningBox().Text());
        if (id == 0xFFFF) {
            return false;
        }
        if (nextStroke(lesson.Input(), id)) {
            return true;
        }
        // Traced: the facts confirmed one by one, then on to the next character; the summary at the end.
        for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
                 &lesson.OnReadingBox(), &lesson.KunReadingBox(), &lesson.MeaningBox(), &lesson.NextButton(),
                 &lesson.ContinueButton()}) {
            if (button->isVisible() && button->isEnabled() &&
                !(button->isCheckable() && button->isChecked())) {
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
                Count(1);
                return true;
            }
        }
        return false;
    }
    if (view != &frame.Test() || frame.Test().CurrentCharacter() == nullptr) {
        return false;
    }
    const HarunamiCommon::Character& character = *frame.Test().CurrentCharacter();
    if (frame.Test().WritingPage().isVisible() &&
        nextStroke(frame.Test().WritingPage().Input(), character.GetId())) {
        return true;
    }
    // In half the cases the button is left alone even if it is ready, so that an answer on the
    // reading page may be tried or changed first.
    if (QAbstractButton* next = &frame.Test().NextButton();
        next->isVisible() && next->isEnabled() && Chance(0.5)) {
        QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(6, next->height() / 2));
        Count(1);
        return true;
    }
    if (!frame.Test().ReadingPage().isVisible()) {
        return false;
    }
    Harunami::ReadingTestPage& page = frame.Test().ReadingPage();
    // Only one of the two groups is answered per call, chosen at random, so a question with both
    // needs at least two steps. The right candidate is found by its text. If it is hidden or
    // disabled, the result is false and a random action follows.
    const bool on = Chance(0.5);
    const QString answer = LabelText(on ? character.GetOnReading() : character.GetKunReading());
    for (std::size_t k = 0; k < Harunami::CandidatesPerGroup; ++k) {
        Harunami::CandidateButton* radio = on ? &page.OnButton(k) : &page.KunButton(k);
        if (radio->isVisible() && radio->isEnabled() && radio->Text() == answer) {
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
            Count(1);
            return true;
        }
    }
    return false;
}

// Needs an index below the stroke count of the variant and a path of at least one point, since the
// press goes to the first and the release to the last.
void RandomInput::WriteStroke(Harunami::CanvasWindow& canvas, const HarunamiCommon::ElementVariant& variant,
                              std::uint16_t index)
{
    // Along the reference mapped onto the canvas, some pixels per move, as a learner writes.
    HarunamiCommon::Polyline path = HarunamiCommon::FlattenStroke(variant.GetStroke(index), 32);
    const QRect client = canvas.ClientRect();
    // The mapped points are relative to the drawing area, while mouse events are relative to the
    // whole widget, frame included. The corner of the contents makes up the difference.
    const auto toWidget = [&canvas](HarunamiCommon::PointF p) {
        return canvas.contentsRect().topLeft() +
               QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    };
    for (HarunamiCommon::PointF& p : path) {
        p = HarunamiCommon::MapToRect(p, client.left(), client.top(), client.width(), client.height(),
                                      variant);
    }
    // A handler may destroy the canvas during the stroke. The guarded pointer then turns null, and
    // the rest of the stroke is dropped.
    QPointer<QWidget> target(&canvas);
    QTest::mousePress(&canvas, Qt::LeftButton, {}, toWidget(path[0]));
    std::uint64_t sent = 1;
    for (std::size_t i = 1; i < path.Size() && target; ++i) {
        const HarunamiCommon::PointF a = path[i - 1];
        const HarunamiCommon::PointF b = path[i];
        // About one move for 8 pixels, rounded down, but never none. Points 20 pixels apart give
        // 20 / 8 = 2 moves of 10 pixels each; points 5 pixels apart give 1. The last move lands on
        // the point itself, since t is then 1.
        const int steps = std::max(1, static_cast<int>(HarunamiCommon::Detail::Distance(a, b) / 8.0f));
        for (int step = 1; step <= steps && target; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(steps);
            QTest::mouseMove(target, toWidget({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}));
            ++sent;
        }
    }
    if (target) {
        QTest::mouseRelease(target, Qt::LeftButton, {}, toWidget(path[path.Size() - 1]));
        ++sent;
    }
    Count(sent);
}

// Draws by weight among the window and its usable children. With one button and one label in a
// window the weights are 1, 4 and 1, so the button is taken four times out of six. The window is
// in the list from the start, so the draw never meets an empty one.
QWidget* RandomInput::PickWidget(QWidget& window)
{
    std::vector<QWidget*> candidates{&window};
    std::vector<int> weights{1};
    for (QWidget* child : window.findChildren<QWidget*>()) {
        // Children that are windows themselves, such as dialogs, are left out: they are targets in
        // their own right, and TargetWindow decides when they can be reached.
        if (child->isVisible() && child->isEnabled() && !child->isWindow() && child->width() > 2 &&
            child->height() > 2) {
            candidates.push_back(child);
            weights.push_back(Interactive(*child) ? 4 : 1);
        }
    }
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    return candidates[pick(m_random)];
}

QPoint RandomInput::PointIn(const QWidget& widget)
{
    return {Below(widget.width()), Below(widget.height())};
}

void RandomInput::Click(QWidget& widget, Qt::MouseButton button, bool twice)
{
    const QPoint at = PointIn(widget);
    if (twice) {
        // A double click arrives as press, release, double-click press and release.
        QPointer<QWidget> target(&widget);
        QTest::mouseClick(&widget, button, {}, at);
        if (target) {
            QTest::mouseDClick(target, button, {}, at);
        }
        if (target) {
            QTest::mouseRelease(target, button, {}, at);
        }
        Count(3);
        return;
    }
    QTest::mouseClick(&widget, button, {}, at);
    // An event is counted per call to the test library, so a click counts as one although it is a
    // press and a release.
    Count(1);
}

void RandomInput::Stroke(QWidget& widget)
{
    QPointer<QWidget> target(&widget);
    QPoint at = PointIn(widget);
    QTest::mousePress(&widget, Qt::LeftButton, {}, at);
    // Between 2 and 25 moves.
    const int moves = 2 + Below(24);
    // Either a straight line in steps or a wandering scribble; some leave the widget.
    const QPoint end = PointIn(widget);
    const bool straight = Chance(0.5);
    int sent = 1;
    for (int i = 1; i <= moves && target; ++i) {
        if (straight) {
            // Each move covers an equal share of what is left, so the last one, divided by 1, ends
            // exactly on the target. From 0 to 12 in 4 moves the steps are 12 / 4, 9 / 3, 6 / 2
            // and 3 / 1, each 3 pixels.
            at = at + (end - at) / std::max(1, moves - i + 1);
        } else {
            // From -15 to 15 pixels each way, with no limit at the edges.
            at += QPoint(Below(31) - 15, Below(31) - 15);
        }
        QTest::mouseMove(target, at);
        ++sent;
    }
    if (target) {
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        ++sent;
    }
    Count(static_cast<std::uint64_t>(sent));
}

void RandomInput::Wheel(QWidget& widget)
{
    const QPoint at = PointIn(widget);
    const int notches = Below(7) - 3;
    // Qt counts 120 units to a notch. The draw gives -3 to 3, and a 0, which would scroll nothing,
    // becomes one notch up.
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * (notches == 0 ? 1 : notches)),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
    Count(1);
}

void RandomInput::Key(QWidget& window)
{
    // The weights are listed in the order of Keys, because the number drawn is used as an index
    // into it.
    std::vector<int> weights;
    for (const KeyPress& key : Keys()) {
        weights.push_back(key.weight);
    }
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    const KeyPress& key = Keys()[pick(m_random)];
    QWidget* focus = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    QTest::keyClick(focus, key.key, key.modifiers);
    Count(1);
}

void RandomInput::Type(QWidget& window)
{
    QWidget* focus = window.focusWidget() != nullptr ? window.focusWidget() : &window;
    const QString& word = Words()[static_cast<std::size_t>(Below(static_cast<int>(Words().size())))];
    QPointer<QWidget> target(focus);
    std::uint64_t sent = 0;
    for (const QChar c : word) {
        // A key may make its handler destroy the field. The rest of the word is then dropped, and
        // only the keys sent are counted.
        if (!target) {
            break;
        }
        // Letters and digits by their keys; anything else as text, as an input method delivers it.
        const char latin = c.toLatin1();
        const bool keyed = (latin >= 'a' && latin <= 'z') || (latin >= 'A' && latin <= 'Z') ||
                           (latin >= '0' && latin <= '9');
        // Qt numbers its letter keys by the capital's code, so 'a' (0x61) becomes Key_A (0x41).
        // The text sent with it stays as it is in the word, and so "anna" arrives in small
        // letters.
        const auto key = keyed ? static_cast<Qt::Key>(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
        ++sent;
    }
    Count(sent);
}

} // namespace RandomRun
