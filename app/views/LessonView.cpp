// SPDX-License-Identifier: MIT
#include "app/views/LessonView.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/shell/DataErrors.h"
#include "app/shell/HelpId.h"
#include "app/shell/Services.h"
#include "app/views/CharacterRecords.h"
#include "app/views/StrokeJudge.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterHeader.h"
#include "app/widgets/FittedButtons.h"
#include "app/widgets/PenCursor.h"
#include "app/widgets/SquareBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace Harunami {

using HarunamiCommon::ElementVariant;

namespace {
constexpr int AnimationTickMilliseconds = 10;
} // namespace

LessonView::LessonView(QWidget* parent) : ViewWidget(parent)
{
    // The canvases are placed even when the database fails, so the view is whole either way.
    CatchDataErrors(*this, [this] { m_database = &GetDatabase(); });

    m_onReading = new ConfirmationCheckBox(QStringLiteral("ON reading"), 1);
    m_kunReading = new ConfirmationCheckBox(QStringLiteral("KUN reading"), 1);
    m_meaning = new ConfirmationCheckBox(QStringLiteral("Meaning"), 2);
    m_header = new CharacterHeader({m_onReading, m_kunReading, m_meaning}, this);
    m_header->FollowPage(*this, DesignPixels(DesignSize));
    SetHelpId(Display(), DisplayCanvasHelpId);

    m_input = new InputCanvas;
    m_input->setCursor(PenCursor());
    SetHelpId(*m_input, InputCanvasHelpId);
    m_inputBox = MakeWritingSquare(m_input);
    m_inputBox->setParent(this);

    m_clear = MakeButton(QStringLiteral("&Clear"), this, &LessonView::ClearStrokes);
    m_undo = MakeButton(QStringLiteral("&Undo"), this, &LessonView::Undo);
    m_hint = MakeButton(QStringLiteral("&Hint"), this, &LessonView::ShowHint);
    m_abort = MakeButton(QStringLiteral("&Abort"), this, &LessonView::Abort);
    m_next = MakeButton(QStringLiteral("&Next"), this, &LessonView::Next);
    SetDefaultButton(m_abort);

    auto* tools = new QHBoxLayout;
    tools->addStretch(1);
    tools->addWidget(m_clear);
    tools->addWidget(m_undo);
    tools->addWidget(m_hint);
    tools->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->setSpacing(RowSpacing());
    layout->addWidget(m_header);
    layout->addWidget(m_inputBox, 1);
    layout->addLayout(tools);
    layout->addLayout(SplitButtonRow(m_abort, m_next));
    SetTabOrder({m_onReading, m_kunReading, m_meaning, m_clear, m_undo, m_hint, m_abort, m_next});

    connect(m_onReading, &QCheckBox::clicked, this, &LessonView::ConfirmOnReading);
    connect(m_kunReading, &QCheckBox::clicked, this, &LessonView::ConfirmKunReading);
    connect(m_meaning, &QCheckBox::clicked, this, &LessonView::ConfirmMeaning);
    connect(m_input, &InputCanvas::strokeFinished, this, &LessonView::JudgeStroke);
    connect(m_input, &InputCanvas::strokeKept, this, &LessonView::StrokeKept);
    connect(&Display(), &DisplayCanvas::clicked, this, &LessonView::ReplayStrokeOrder);
    for (ConfirmationCheckBox* box : {m_onReading, m_kunReading, m_meaning}) {
        connect(box, &QCheckBox::clicked, this, &ViewWidget::RequestUpdate);
    }
    connect(m_input, &InputCanvas::strokeFinished, this, &ViewWidget::RequestUpdate);
    connect(m_input, &InputCanvas::strokeKept, this, &ViewWidget::RequestUpdate);
}

LessonView::~LessonView() = default;

DisplayCanvas& LessonView::Display() const
{
    return m_header->Display();
}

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
    RequestUpdate();
}

void LessonView::SetGuideLinesShown(bool shown)
{
    m_input->SetGuideLinesShown(shown);
}

void LessonView::LoadNextCharacter()
{
    m_onConfirmed = m_kunConfirmed = m_meaningConfirmed = false;
    for (ConfirmationCheckBox* box : {m_onReading, m_kunReading, m_meaning}) {
        box->setChecked(false);
    }
    m_judge.SetVariant(nullptr, *m_input);
    m_character.reset();
    m_element.reset();
    if (m_pending.empty() || m_database == nullptr) {
        return;
    }
    std::unique_ptr<HarunamiCommon::Character> character =
        LoadCharacterRecord(*m_database, m_pending.front());
    std::unique_ptr<HarunamiCommon::Element> element =
        LoadDrawnElement(*m_database, character->GetElementId());
    m_character = std::move(character);
    m_element = std::move(element);
    const ElementVariant& variant = *Variant();

    Display().StopAnimation();
    Display().ShowVariant(variant, true);
    m_judge.SetVariant(&variant, *m_input);

    m_onReading->SetText(ReadingFactText(m_character->GetOnReading()));
    m_kunReading->SetText(ReadingFactText(m_character->GetKunReading()));
    m_meaning->SetText(FactText(m_character->GetMeaning()));

    m_input->Clear();
    m_input->update();
    m_input->ClearStrokes();
}

const ElementVariant* LessonView::Variant() const
{
    return DrawnVariant(m_element.get());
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

void LessonView::ConfirmOnReading()
{
    Confirm(*m_onReading, m_onConfirmed);
}

void LessonView::ConfirmKunReading()
{
    Confirm(*m_kunReading, m_kunConfirmed);
}

void LessonView::ConfirmMeaning()
{
    Confirm(*m_meaning, m_meaningConfirmed);
}

void LessonView::Confirm(ConfirmationCheckBox& box, bool& state)
{
    // A click only ever ticks: the learner confirms, nobody takes a confirmation back.
    state = true;
    box.setChecked(true);
}

void LessonView::ClearStrokes()
{
    m_input->ClearStrokes();
    m_hintShown = false;
}

void LessonView::Undo()
{
    m_input->RemoveLastStroke();
    m_hintShown = false;
}

void LessonView::ShowHint()
{
    // The hint is of the stroke to draw next; there is none once every stroke is traced.
    if (const ElementVariant* variant = Variant(); variant != nullptr && !IsTraced()) {
        m_input->ShowHint(*variant, static_cast<std::uint16_t>(m_input->StrokeCount()));
        m_hintShown = true;
    }
}

void LessonView::JudgeStroke()
{
    m_judge.JudgeNewestStroke(*m_input);
}

void LessonView::StrokeKept()
{
    m_hintShown = false;
}

void LessonView::ReplayStrokeOrder()
{
    if (const ElementVariant* variant = Variant()) {
        Display().StartAnimation(*variant, AnimationTickMilliseconds);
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
    emit lessonCompleted();
}

void LessonView::Abort()
{
    emit lessonAborted();
}

void LessonView::Cancel()
{
    Abort();
}

void LessonView::UpdateControls()
{
    const bool loaded = Variant() != nullptr;
    const bool traced = IsTraced();
    const bool drawn = m_input->StrokeCount() > 0;
    const bool ready = traced && AllConfirmed();
    m_input->setEnabled(loaded && !traced);
    m_next->setEnabled(ready);
    m_hint->setEnabled(loaded && !traced && !m_hintShown);
    m_clear->setEnabled(drawn);
    m_undo->setEnabled(drawn);
    // Enter goes to Next only while it can act; otherwise no button carries the default mark.
    SetDefaultButton(ready ? m_next : nullptr);
}

} // namespace Harunami
