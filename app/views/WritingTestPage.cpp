// SPDX-License-Identifier: MIT
#include "app/views/WritingTestPage.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/shell/HelpId.h"
#include "app/shell/Services.h"
#include "app/views/CharacterRecords.h"
#include "app/views/StrokeJudge.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterHeader.h"
#include "app/widgets/FittedText.h"
#include "app/widgets/PenCursor.h"
#include "app/widgets/SquareBox.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Harunami {

namespace {
// Runs one writing question at a time, from loading the character to the signal that tells whether
// it was answered right. SetCharacter loads the drawn element, hands its variant to the judge and
// empties both canvases. A finished stroke goes to JudgeStroke, which may explain it, and a kept
// stroke to StrokeKept, which ends the question at the last one. Reveal shows the character and
// notes in m_peeked whether that came too early, and this mark alone decides the verdict. Without
// a loaded variant both canvases stay disabled.
constexpr int AnimationTick = 10;
} // namespace

WritingTestPage::WritingTestPage(QWidget* parent) : TestPage(parent)
{
    // Hidden explicitly, so that showing the parent does not show the page along with it.
    setHidden(true);
    m_database = TakeDatabase(*this);

    m_onLabel = new FittedLabel(QStringLiteral("ON reading"), 1);
    m_kunLabel = new FittedLabel(QStringLiteral("KUN reading"), 1);
    m_meaningLabel = new FittedLabel(QStringLiteral("Meaning"), 2);
    m_header = new CharacterHeader({m_onLabel, m_kunLabel, m_meaningLabel}, this);
    m_header->FollowPage(*this, DesignPixels(DesignSize));
    SetHelpId(Display(), DisplayHelpId);

    m_result = new QLabel(this);
    m_result->setAlignment(Qt::AlignCenter);
    // Its line stays while it is hidden, so the square does not move when the verdict comes.
    QSizePolicy resultPolicy = m_result->sizePolicy();
    resultPolicy.setRetainSizeWhenHidden(true);
    m_result->setSizePolicy(resultPolicy);
    // Gives the label a styled verdict to measure, so the room it keeps is that of a real one.
    // ShowResult also shows the label, hence the hide after it.
    ShowResult(true);
    m_result->hide();

    m_input = new InputCanvas;
    m_input->setCursor(PenCursor());
    SetHelpId(*m_input, InputHelpId);
    m_inputBox = MakeWritingSquare(m_input);
    m_inputBox->setParent(this);
    m_mistakeText = new FittedLabel(QString(), 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->setSpacing(RowSpacing());
    layout->addWidget(m_header);
    layout->addWidget(m_result);
    // The one row with a stretch factor, so spare height goes to the square.
    layout->addWidget(m_inputBox, 1);
    layout->addWidget(m_mistakeText);

    connect(m_input, &InputCanvas::strokeFinished, this, &WritingTestPage::JudgeStroke);
    connect(m_input, &InputCanvas::strokeKept, this, &WritingTestPage::StrokeKept);
    connect(m_input, &InputCanvas::strokeStarted, this, [this] { m_mistakeText->SetText({}); });
    connect(&Display(), &DisplayCanvas::clicked, this, &WritingTestPage::Reveal);
    // No element is loaded yet, so this disables both canvases until SetCharacter succeeds.
    UpdateControls();
}

WritingTestPage::~WritingTestPage() = default;

DisplayCanvas& WritingTestPage::Display() const
{
    return m_header->Display();
}

void WritingTestPage::SetGuideLinesShown(bool shown)
{
    m_input->SetGuideLinesShown(shown);
}

void WritingTestPage::SetExplainMistakes(bool explain)
{
    m_judge.SetExplaining(explain);
    if (!explain) {
        // An explanation already on the square or under it goes too, not just the coming ones.
        m_input->DismissMistake();
        m_mistakeText->SetText({});
    }
}

void WritingTestPage::SetCharacter(const HarunamiCommon::Character& character)
{
    m_character = character;
    m_mistakeText->SetText({});
    m_revealed = false;
    m_peeked = false;
    m_result->hide();
    // The judge's variant comes from m_element, so the judge lets go of it before the reset
    // destroys the element.
    m_judge.SetVariant(nullptr, *m_input);
    m_element.reset();
    m_onLabel->SetText(ReadingFactText(character.GetOnReading()));
    m_kunLabel->SetText(ReadingFactText(character.GetKunReading()));
    m_meaningLabel->SetText(FactText(character.GetMeaning()));
    Display().StopAnimation();
    try {
        // Null when the constructor could not get the database. Each question then tries again,
        // and a failure here takes the same way out as a failed load.
        if (m_database == nullptr) {
            m_database = &GetDatabase();
        }
        m_element = LoadDrawnElement(*m_database, character.GetElementId());
        m_judge.SetVariant(Variant(), *m_input);
    } catch (...) {
        // Nothing to write on and nothing to show until another question comes.
        UpdateControls();
        // The caller has to handle the failure. By now the labels carry the new character's texts,
        // but no element is loaded when the load itself failed.
        throw;
    }
    // Enabled first: a disabled canvas clears to the greyed background and would keep it once enabled.
    Display().setEnabled(true);
    m_input->setEnabled(true);
    // The character is the answer: nothing of it shows until the learner looks or has written it.
    Display().Clear();
    Display().update();
    // Must come before UpdateControls: five strokes left from the last question would make a new
    // five-stroke character count as complete and disable the square.
    m_input->ClearStrokes();
    UpdateControls();
}

const HarunamiCommon::ElementVariant* WritingTestPage::Variant() const
{
    return DrawnVariant(m_element.get());
}

bool WritingTestPage::IsComplete() const
{
    const HarunamiCommon::ElementVariant* variant = Variant();
    // Without a variant nothing is complete, so an empty page never counts as answered.
    return variant != nullptr && m_input->StrokeCount() == variant->GetStrokeCount();
}

bool WritingTestPage::IsAnswered() const
{
    return IsComplete();
}

QWidget& WritingTestPage::FirstControl() const
{
    return *m_input;
}

QString WritingTestPage::RightText()
{
    return QStringLiteral("Right");
}

QString WritingTestPage::WrongText()
{
    return QStringLiteral("Wrong (looked at the character)");
}

void WritingTestPage::ShowResult(bool right)
{
    m_result->setText(right ? RightText() : WrongText());
    m_result->setStyleSheet(right ? QStringLiteral("QLabel { color: #1b7a2e; font-weight: bold; }")
                                  : QStringLiteral("QLabel { color: #c0271d; font-weight: bold; }"));
    m_result->show();
}

void WritingTestPage::JudgeStroke()
{
    const std::optional<HarunamiCommon::StrokeVerdict> verdict = m_judge.JudgeNewestStroke(*m_input);
    // Only an exact 1.0 passes without a sentence; 0.99 is explained. No verdict leaves the text
    // as it is.
    if (verdict && !(verdict->score == 1.0f) && m_judge.Explaining()) {
        m_mistakeText->SetText(MistakeSentence(*verdict));
    }
    UpdateControls();
}

void WritingTestPage::StrokeKept()
{
    m_mistakeText->SetText({});
    // At once, not when idle: no stroke beyond the last may start on the canvas.
    UpdateControls();
    // Of a four-stroke character, the first three kept strokes end here.
    if (!IsComplete()) {
        return;
    }
    // Only looking before the end makes the answer wrong; the character shows either way.
    ShowResult(!m_peeked);
    // Without a peek the character is still hidden, so Reveal shows it, and as the strokes are
    // complete it sets no peek. After a peek it already shows, and another call would start the
    // animation.
    if (!m_peeked) {
        Reveal();
        emit answeredRight();
    } else {
        emit answeredWrong();
    }
}

void WritingTestPage::Reveal()
{
    const HarunamiCommon::ElementVariant* variant = Variant();
    if (variant == nullptr) {
        return;
    }
    // The first call shows the character, later ones animate it. Calls after the first leave
    // m_peeked alone, so replaying a finished character does not change the answer.
    if (!m_revealed) {
        Display().ShowVariant(*variant, true);
        m_revealed = true;
        if (!IsComplete()) {
            m_peeked = true;
        }
    } else {
        Display().StartAnimation(*variant, AnimationTick);
    }
}

void WritingTestPage::UpdateControls()
{
    const bool loaded = Variant() != nullptr;
    Display().setEnabled(loaded);
    m_input->setEnabled(loaded && !IsComplete());
}

} // namespace Harunami
