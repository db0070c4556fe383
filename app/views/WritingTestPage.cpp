// SPDX-License-Identifier: MIT
#include "app/views/WritingTestPage.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/shell/DialogUnits.h"
#include "app/shell/Services.h"
#include "app/shell/ViewNotify.h"
#include "app/widgets/PenCursor.h"

#include <QCursor>

namespace Harunami {

namespace {
constexpr int PageWidth = 197;
constexpr int PageHeight = 243;
constexpr int AnimationTick = 10;
constexpr std::uint32_t SamplesPerStroke = 128;
// Kept free between the input canvas and the bottom of the page, where the view's buttons begin.
constexpr int GapAtBottom = 4;

constexpr ControlEntry PageControls[] = {
    {WritingTestPage::DisplayCanvasId,
     ControlKind::Placeholder,
     "Display Canvas",
     {7, 7, 47, 47},
     NoStyle,
     1002},
    {WritingTestPage::InputCanvasId,
     ControlKind::Placeholder,
     "Input Canvas",
     {20, 61, 157, 157},
     NoStyle,
     1003},
    {WritingTestPage::OnLabelId, ControlKind::StaticText, "ON reading", {67, 7, 122, 8}},
    {WritingTestPage::KunLabelId, ControlKind::StaticText, "KUN reading", {67, 19, 122, 8}},
    {WritingTestPage::MeaningLabelId, ControlKind::StaticText, "Meaning", {67, 31, 122, 16}},
};

QString LabelText(const std::optional<std::string>& text)
{
    return text && !text->empty() ? DisplayText(*text) : NotAvailableText();
}

HarunamiCommon::Rect16 ToRect16(const QRect& rect)
{
    return {static_cast<std::uint16_t>(rect.left()), static_cast<std::uint16_t>(rect.top()),
            static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())};
}
} // namespace

WritingTestPage::WritingTestPage(QWidget* parent) : DialogPanel(parent, PageWidth, PageHeight, PageControls)
{
    setHidden(true);
    Controls().PassKeysToParent(true);
    m_database = TakeDatabase(*this);

    ControlHost& controls = Controls();
    QWidget& displayPlace = *controls.Control(DisplayCanvasId);
    displayPlace.setGeometry(SquaredRect(displayPlace.geometry()));
    auto display = std::make_unique<DisplayCanvas>(DisplayCanvasId);
    m_display = display.get();
    controls.TakeOverPlaceholder(DisplayCanvasId, std::move(display));

    QWidget& inputPlace = *controls.Control(InputCanvasId);
    QRect inputRect = SquaredRect(inputPlace.geometry());
    // A font wider than tall makes the width the longer side, and the square could run past the page onto
    // the view's buttons below it; it stops a small gap short of the page's bottom.
    const int room = height() - DialogYToPixels(GapAtBottom, BaseUnitsOf(fontMetrics())) - inputRect.top();
    if (inputRect.height() > room) {
        inputRect.setSize(QSize(room, room));
    }
    inputRect.moveLeft((width() - inputRect.width()) / 2);
    inputPlace.setGeometry(inputRect);
    auto input = std::make_unique<InputCanvas>(InputCanvasId);
    m_input = input.get();
    controls.TakeOverPlaceholder(InputCanvasId, std::move(input));

    controls.SetControlCursor(DisplayCanvasId, QCursor(Qt::PointingHandCursor));
    controls.SetControlCursor(InputCanvasId, PenCursor());
    for (CanvasWindow* canvas :
         {static_cast<CanvasWindow*>(m_display), static_cast<CanvasWindow*>(m_input)}) {
        connect(canvas, &CanvasWindow::Notified, this,
                [this](int id, int code) { Controls().SendNotification(id, code); });
    }
    UpdateControls();
}

WritingTestPage::~WritingTestPage() = default;

void WritingTestPage::SetCharacter(const HarunamiCommon::Character& character)
{
    m_character = character;
    m_revealed = false;
    m_peeked = false;
    m_templates.reset();
    m_element.reset();
    Controls().SetControlText(OnLabelId, LabelText(character.GetOnReading()));
    Controls().SetControlText(KunLabelId, LabelText(character.GetKunReading()));
    Controls().SetControlText(MeaningLabelId, LabelText(character.GetMeaning()));
    m_display->StopAnimation();
    try {
        if (m_database == nullptr) {
            m_database = &GetDatabase();
        }
        m_element = LoadQuestionElement(*m_database, character.GetElementId());
        m_templates.emplace(*Variant(), ToRect16(m_input->ClientRect()), SamplesPerStroke);
    } catch (...) {
        // Nothing to write on and nothing to show until another question comes.
        UpdateControls();
        throw;
    }
    // Enabled first: a disabled canvas clears to the greyed background and would keep it once enabled.
    Controls().EnableControl(DisplayCanvasId, true);
    Controls().EnableControl(InputCanvasId, true);
    // The character is the answer: nothing of it shows until the learner looks or has written it.
    m_display->Clear();
    m_display->update();
    m_input->ClearStrokes();
    UpdateControls();
}

const HarunamiCommon::ElementVariant* WritingTestPage::Variant() const
{
    return m_element && m_element->GetVariantCount() > 0 ? &m_element->GetVariant(0) : nullptr;
}

bool WritingTestPage::IsComplete() const
{
    const HarunamiCommon::ElementVariant* variant = Variant();
    return variant != nullptr && m_input->StrokeCount() == variant->GetStrokeCount();
}

bool WritingTestPage::IsAnswered() const
{
    return IsComplete();
}

void WritingTestPage::OnNotification(int id, int code)
{
    if (id == InputCanvasId && code == InputCanvas::STROKE_FINISHED) {
        JudgeStroke();
    } else if (id == InputCanvasId && code == InputCanvas::STROKE_KEPT) {
        StrokeKept();
    } else if (id == DisplayCanvasId && code == DisplayCanvas::DISPLAY_CLICKED) {
        Reveal();
    }
}

void WritingTestPage::JudgeStroke()
{
    const std::size_t count = m_input->StrokeCount();
    if (count == 0) {
        return;
    }
    // Only exactly 1.0 accepts; anything else, a score that is not a number included, drops the stroke.
    const float score =
        m_templates ? m_templates->MatchStroke(m_input->CopyCurrentStroke(), count - 1) : -1.0f;
    if (!(score == 1.0f)) {
        m_input->RemoveLastStroke();
    }
    UpdateControls();
}

void WritingTestPage::StrokeKept()
{
    // At once, not when idle: no stroke beyond the last may start on the canvas.
    UpdateControls();
    if (!IsComplete()) {
        return;
    }
    if (!m_peeked) {
        Reveal();
        SendViewNotify(*this, VN_ANSWER_RIGHT);
    } else {
        SendViewNotify(*this, VN_ANSWER_WRONG);
    }
}

void WritingTestPage::Reveal()
{
    const HarunamiCommon::ElementVariant* variant = Variant();
    if (variant == nullptr) {
        return;
    }
    if (!m_revealed) {
        m_display->ShowVariant(*variant, true);
        m_revealed = true;
        if (!IsComplete()) {
            m_peeked = true;
        }
    } else {
        m_display->StartAnimation(*variant, AnimationTick);
    }
}

void WritingTestPage::UpdateControls()
{
    const bool loaded = Variant() != nullptr;
    Controls().EnableControl(DisplayCanvasId, loaded);
    Controls().EnableControl(InputCanvasId, loaded && !IsComplete());
}

} // namespace Harunami
