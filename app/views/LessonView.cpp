// SPDX-License-Identifier: MIT
#include "app/views/LessonView.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/shell/DataErrors.h"
#include "app/shell/Services.h"
#include "app/shell/ViewNotify.h"
#include "app/widgets/PenCursor.h"
#include "common/Exceptions.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace Harunami {

using HarunamiCommon::Character;
using HarunamiCommon::DatabaseLoadException;
using HarunamiCommon::Element;
using HarunamiCommon::ElementVariant;
using HarunamiCommon::IDatabase;
using HarunamiCommon::Rect16;
using HarunamiCommon::StrokeTemplateSet;

namespace {
constexpr int kWidthDlu = 197;
constexpr int kHeightDlu = 264;
constexpr std::uint32_t kSamplesPerStroke = 128;
constexpr int kAnimationTickMilliseconds = 10;
// Between the bottom of the input canvas's placeholder and the buttons below it.
constexpr int kGapAboveButtonsDlu = 4;
const char* const kUnableToLoadElement = "Unable to load element";
const char* const kUnableToLoadCharacter = "Unable to load character";

// Dialog 202.
constexpr ControlEntry kControls[] = {
    {LessonView::DisplayCanvasId,
     ControlKind::Placeholder,
     "Display Canvas",
     {7, 7, 47, 47},
     NoStyle,
     LessonView::DisplayCanvasHelpId},
    {LessonView::OnReadingId, ControlKind::CheckBox, "ON reading", {67, 7, 123, 10}},
    {LessonView::KunReadingId, ControlKind::CheckBox, "KUN reading", {67, 21, 123, 10}},
    {LessonView::MeaningId, ControlKind::CheckBox, "Meaning", {67, 35, 123, 20}, MultiLine | AlignTop},
    {LessonView::InputCanvasId,
     ControlKind::Placeholder,
     "Input Canvas",
     {20, 61, 157, 157},
     NoStyle,
     LessonView::InputCanvasHelpId},
    {LessonView::ClearId, ControlKind::PushButton, "&Clear", {19, 222, 50, 14}},
    {LessonView::UndoId, ControlKind::PushButton, "&Undo", {73, 222, 50, 14}},
    {LessonView::HintId, ControlKind::PushButton, "&Hint", {127, 222, 50, 14}},
    {LessonView::AbortId, ControlKind::DefaultPushButton, "&Abort", {7, 243, 50, 14}},
    {LessonView::NextId, ControlKind::PushButton, "&Next", {140, 243, 50, 14}},
};

// A reading or meaning as its label shows it; the database's bytes are in the locale's encoding.
QString LabelText(const std::optional<std::string>& text)
{
    if (!text || text->empty()) {
        return QStringLiteral("N/A");
    }
    return QString::fromLocal8Bit(text->data(), static_cast<qsizetype>(text->size()));
}

// A placeholder made square with the longer of its sides, keeping its top-left corner.
QRect Squared(const QRect& rect)
{
    const int side = std::max(rect.width(), rect.height());
    return {rect.topLeft(), QSize(side, side)};
}

std::unique_ptr<Character> LoadCharacterRecord(IDatabase& database, std::uint16_t id)
{
    std::unique_ptr<Character> character = database.LoadCharacter(id);
    if (!character) {
        throw DatabaseLoadException(kUnableToLoadCharacter);
    }
    return character;
}

// The element of a character with at least the variant the lesson draws. A damaged composition reaches us as
// a range error from the decoder; it is a damaged file like any other, not a fault of the program.
std::unique_ptr<Element> LoadElementRecord(IDatabase& database, std::uint16_t id)
{
    std::unique_ptr<Element> element;
    try {
        element = database.LoadElement(id);
    } catch (const std::out_of_range&) {
        throw DatabaseLoadException(kUnableToLoadElement);
    }
    if (!element || element->GetVariantCount() == 0) {
        throw DatabaseLoadException(kUnableToLoadElement);
    }
    return element;
}
} // namespace

LessonView::LessonView(QWidget* parent) : DialogPanel(parent, kWidthDlu, kHeightDlu, kControls)
{
    m_penCursor = PenCursor();
    m_handCursor = QCursor(Qt::PointingHandCursor);

    // The canvases are placed even when the database fails, so the view never holds a bare placeholder.
    CatchDataErrors(*this, [this] { m_database = &GetDatabase(); });

    ControlHost& controls = Controls();
    QWidget* displayPlace = controls.Control(DisplayCanvasId);
    displayPlace->setGeometry(Squared(displayPlace->geometry()));
    auto display = std::make_unique<DisplayCanvas>(DisplayCanvasId);
    m_display = display.get();
    controls.TakeOverPlaceholder(DisplayCanvasId, std::move(display));

    QWidget* inputPlace = controls.Control(InputCanvasId);
    QRect inputRect = Squared(inputPlace->geometry());
    // A font wider than the platform's makes the width the longer side, and the square would run under the
    // buttons below it; it stops where the template's gap above them begins.
    const int buttonsTop = controls.Control(ClearId)->geometry().top();
    const int room =
        buttonsTop - DialogYToPixels(kGapAboveButtonsDlu, BaseUnitsOf(fontMetrics())) - inputRect.top();
    if (inputRect.height() > room) {
        inputRect.setSize(QSize(room, room));
    }
    inputRect.moveLeft((width() - inputRect.width()) / 2);
    inputPlace->setGeometry(inputRect);
    auto input = std::make_unique<InputCanvas>(InputCanvasId);
    m_input = input.get();
    controls.TakeOverPlaceholder(InputCanvasId, std::move(input));

    controls.SetControlCursor(DisplayCanvasId, m_handCursor);
    controls.SetControlCursor(InputCanvasId, m_penCursor);
    for (CanvasWindow* canvas :
         {static_cast<CanvasWindow*>(m_display), static_cast<CanvasWindow*>(m_input)}) {
        connect(canvas, &CanvasWindow::Notified, this,
                [this](int id, int code) { Controls().SendNotification(id, code); });
    }
}

LessonView::~LessonView() = default;

template <typename Work> void LessonView::Guarded(Work&& work)
{
    CatchDataErrors(*this, std::forward<Work>(work));
}

void LessonView::Start(const std::vector<std::uint16_t>& characterIds)
{
    m_pending = characterIds;
    m_learned.clear();
    m_hintShown = false;
    Guarded([this] {
        // The database may have failed when the view was made; a lesson needs it now.
        if (m_database == nullptr) {
            m_database = &GetDatabase();
        }
        LoadNextCharacter();
    });
    Controls().RequestUpdate();
}

void LessonView::LoadNextCharacter()
{
    m_onConfirmed = m_kunConfirmed = m_meaningConfirmed = false;
    for (const int id : {OnReadingId, KunReadingId, MeaningId}) {
        Controls().SetChecked(id, false);
    }
    m_character.reset();
    m_element.reset();
    m_templates.reset();
    if (m_pending.empty() || m_database == nullptr) {
        return;
    }
    std::unique_ptr<Character> character = LoadCharacterRecord(*m_database, m_pending.front());
    std::unique_ptr<Element> element = LoadElementRecord(*m_database, character->GetElementId());
    m_character = std::move(character);
    m_element = std::move(element);
    const ElementVariant& variant = *Variant();

    m_display->StopAnimation();
    m_display->ShowVariant(variant, true);

    const QRect client = m_input->ClientRect();
    m_templates.emplace(
        variant,
        Rect16{static_cast<std::uint16_t>(client.left()), static_cast<std::uint16_t>(client.top()),
               static_cast<std::uint16_t>(client.width()), static_cast<std::uint16_t>(client.height())},
        kSamplesPerStroke);

    Controls().SetControlText(OnReadingId, LabelText(m_character->GetOnReading()));
    Controls().SetControlText(KunReadingId, LabelText(m_character->GetKunReading()));
    Controls().SetControlText(MeaningId, LabelText(m_character->GetMeaning()));

    m_input->Clear();
    m_input->update();
    m_input->ClearStrokes();
}

const ElementVariant* LessonView::Variant() const
{
    return m_element && m_element->GetVariantCount() > 0 ? &m_element->GetVariant(0) : nullptr;
}

bool LessonView::IsTraced() const
{
    const ElementVariant* variant = Variant();
    return variant != nullptr && m_input->StrokeCount() == variant->GetStrokeCount();
}

bool LessonView::AllConfirmed() const
{
    return m_onConfirmed && m_kunConfirmed && m_meaningConfirmed;
}

void LessonView::OnCommand(int id)
{
    switch (id) {
    case OnReadingId:
    case KunReadingId:
    case MeaningId:
        Confirm(id);
        break;
    case ClearId:
        m_input->ClearStrokes();
        m_hintShown = false;
        break;
    case UndoId:
        m_input->RemoveLastStroke();
        m_hintShown = false;
        break;
    case HintId:
        // The hint is of the stroke to draw next; there is none once every stroke is traced.
        if (const ElementVariant* variant = Variant(); variant != nullptr && !IsTraced()) {
            m_input->ShowHint(*variant, static_cast<std::uint16_t>(m_input->StrokeCount()));
            m_hintShown = true;
        }
        break;
    case NextId:
        Next();
        break;
    case AbortId:
    case CommandCancel:
        SendViewNotify(*this, VN_LESSON_ABORTED);
        break;
    default:
        break;
    }
}

void LessonView::Confirm(int checkBoxId)
{
    // A click only ever ticks: the learner confirms, nobody takes a confirmation back.
    bool& state = checkBoxId == OnReadingId    ? m_onConfirmed
                  : checkBoxId == KunReadingId ? m_kunConfirmed
                                               : m_meaningConfirmed;
    state = true;
    Controls().SetChecked(checkBoxId, true);
}

void LessonView::OnNotification(int id, int code)
{
    if (id == InputCanvasId && code == InputCanvas::STROKE_FINISHED) {
        JudgeStroke();
    } else if (id == InputCanvasId && code == InputCanvas::STROKE_KEPT) {
        m_hintShown = false;
    } else if (id == DisplayCanvasId && code == DisplayCanvas::DISPLAY_CLICKED) {
        if (const ElementVariant* variant = Variant()) {
            m_display->StartAnimation(*variant, kAnimationTickMilliseconds);
        }
    }
}

void LessonView::JudgeStroke()
{
    const std::size_t count = m_input->StrokeCount();
    if (count == 0) {
        return;
    }
    // Only exactly 1.0 accepts; anything else, including a score that is not a number, drops the stroke.
    const float score =
        m_templates ? m_templates->MatchStroke(m_input->CopyCurrentStroke(), count - 1) : -1.0f;
    if (!(score == 1.0f)) {
        m_input->RemoveLastStroke();
    }
}

void LessonView::Next()
{
    if (m_character) {
        const std::uint16_t id = m_character->GetId();
        if (const auto it = std::find(m_pending.begin(), m_pending.end(), id); it != m_pending.end()) {
            m_pending.erase(it);
        }
        m_learned.push_back(id);
    }
    if (!m_pending.empty()) {
        Guarded([this] { LoadNextCharacter(); });
        return;
    }
    // The last character stays shown until the next Start; the receiver may already have hidden the view.
    SendViewNotify(*this, VN_LESSON_COMPLETE);
}

void LessonView::UpdateControls()
{
    ControlHost& controls = Controls();
    const bool loaded = Variant() != nullptr;
    const bool traced = IsTraced();
    const bool drawn = m_input->StrokeCount() > 0;
    const bool ready = traced && AllConfirmed();
    controls.EnableControl(InputCanvasId, loaded && !traced);
    controls.EnableControl(NextId, ready);
    controls.EnableControl(HintId, loaded && !traced && !m_hintShown);
    controls.EnableControl(ClearId, drawn);
    controls.EnableControl(UndoId, drawn);
    // Enter goes to Next only while it can act; otherwise no button carries the default mark.
    controls.SetDefaultButton(ready ? NextId : NoControlId);
}

} // namespace Harunami
