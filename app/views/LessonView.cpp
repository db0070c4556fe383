// SPDX-License-Identifier: MIT
#include "app/views/LessonView.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/canvas/InputCanvas.h"
#include "app/render/DrawingSurface.h"
#include "app/render/StrokeRenderer.h"
#include "app/shell/DataErrors.h"
#include "app/shell/HelpId.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "app/views/CharacterRecords.h"
#include "app/views/StrokeJudge.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterHeader.h"
#include "app/widgets/FittedButtons.h"
#include "app/widgets/FittedText.h"
#include "app/widgets/PenCursor.h"
#include "app/widgets/SquareBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace Harunami {

using HarunamiCommon::ElementVariant;

namespace {
constexpr int AnimationTickMilliseconds = 10;
// The summary's glyphs: their side in dialog units, how many stand in a row, and their pen.
constexpr int SummaryGlyphSide = 40;
constexpr int SummaryGlyphsPerRow = 5;
// The pen grows with the glyph: a side of 48 gives a pen 2 wide.
constexpr qreal SummaryPenShare = 1.0 / 24.0;

// Drawn at the screen's pixels, so the glyph is as sharp as the drawing of the lesson.
QPixmap GlyphPicture(const ElementVariant& variant, int side, const QPalette& palette, qreal ratio)
{
    // Rounded up so that a fractional ratio cuts nothing off: side 50 at ratio 1.25 is 62.5, which
    // gives 63 pixels.
    const int pixels = static_cast<int>(std::ceil(side * ratio));
    QImage image(pixels, pixels, QImage::Format_RGB32);
    // With the ratio set on the image, the margin and pen below stay in units of side, and the
    // label shows the picture at about side rather than at its pixel count.
    image.setDevicePixelRatio(ratio);
    image.fill(palette.color(QPalette::Active, QPalette::Base));
    {
        // The inner block ends the surface's life before the image is turned into a pixmap, so
        // nothing is still painting on it.
        DrawingSurface surface(image);
        // A tenth is left free on each edge: side 48 gives a margin of 4 and a drawing 40 wide.
        const int margin = side / 10;
        RenderVariantSmooth(surface, QRect(margin, margin, side - 2 * margin, side - 2 * margin), variant,
                            palette.color(QPalette::Active, QPalette::Text), side * SummaryPenShare);
    }
    return QPixmap::fromImage(image);
}
} // namespace

// Builds both pages once, the lesson and its summary, in one stacked layout. No character is
// loaded here: Start does that, then Next moves through the pending ids until ShowSummary turns
// the page.
LessonView::LessonView(QWidget* parent) : ViewWidget(parent)
{
    // The canvases are placed even when the database fails, so the view is whole either way.
    CatchDataErrors(*this, [this] { m_database = &GetDatabase(); });

    m_onReading = new ConfirmationCheckBox(QStringLiteral("ON reading"), 1);
    m_kunReading = new ConfirmationCheckBox(QStringLiteral("KUN reading"), 1);
    m_meaning = new ConfirmationCheckBox(QStringLiteral("Meaning"), 2);
    m_lessonPage = new QWidget(this);
    m_header = new CharacterHeader({m_onReading, m_kunReading, m_meaning}, m_lessonPage);
    m_header->FollowPage(*m_lessonPage, DesignPixels(DesignSize));
    SetHelpId(Display(), DisplayCanvasHelpId);

    m_input = new InputCanvas;
    m_input->setCursor(PenCursor());
    SetHelpId(*m_input, InputCanvasHelpId);
    m_inputBox = MakeWritingSquare(m_input);
    m_inputBox->setParent(m_lessonPage);
    m_mistakeText = new FittedLabel(QString(), 1);
    m_position = new QLabel;
    m_position->setAlignment(Qt::AlignCenter);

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

    QBoxLayout* bottom = SplitButtonRow(m_abort, m_position, m_next);

    auto* layout = new QVBoxLayout(m_lessonPage);
    layout->setContentsMargins(ViewMargins());
    layout->setSpacing(RowSpacing());
    layout->addWidget(m_header);
    layout->addWidget(m_inputBox, 1);
    layout->addWidget(m_mistakeText);
    layout->addLayout(tools);
    layout->addLayout(bottom);
    SetTabOrder({m_onReading, m_kunReading, m_meaning, m_clear, m_undo, m_hint, m_abort, m_next});

    m_summaryPage = new QWidget(this);
    auto* summaryTitle = new QLabel(QStringLiteral("Lesson complete. You traced these characters:"));
    summaryTitle->setWordWrap(true);
    m_summaryGlyphBox = new QWidget;
    new QGridLayout(m_summaryGlyphBox);
    m_continue = MakeButton(QStringLiteral("&Continue"), this, &LessonView::Continue);
    auto* continueRow = new QHBoxLayout;
    continueRow->addStretch(1);
    continueRow->addWidget(m_continue);
    auto* summary = new QVBoxLayout(m_summaryPage);
    summary->setContentsMargins(ViewMargins());
    summary->setSpacing(RowSpacing());
    summary->addWidget(summaryTitle);
    summary->addWidget(m_summaryGlyphBox, 0, Qt::AlignHCenter);
    summary->addStretch(1);
    summary->addLayout(continueRow);

    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_lessonPage);
    m_pages->addWidget(m_summaryPage);

    // The boxes are wired to clicked, which Qt emits for the learner's click but not for
    // setChecked. Unticking them for a new character therefore confirms nothing.
    connect(m_onReading, &QCheckBox::clicked, this, &LessonView::ConfirmOnReading);
    connect(m_kunReading, &QCheckBox::clicked, this, &LessonView::ConfirmKunReading);
    connect(m_meaning, &QCheckBox::clicked, this, &LessonView::ConfirmMeaning);
    connect(m_input, &InputCanvas::strokeFinished, this, &LessonView::JudgeStroke);
    connect(m_input, &InputCanvas::strokeKept, this, &LessonView::StrokeKept);
    // The sentence about the last mistake goes as soon as the next stroke begins.
    connect(m_input, &InputCanvas::strokeStarted, this, [this] { ShowMistakeText({}); });
    connect(&Display(), &DisplayCanvas::clicked, this, &LessonView::ReplayStrokeOrder);
    // These connections come after the handlers above because Qt calls slots in the order they
    // were connected: the update is asked for once the handlers have changed the state it reads.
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

// Runs work that may throw a data error. A failure is remembered in m_dataFailed, which lets Abort
// leave without asking; only Start resets it.
template <typename Work> void LessonView::Guarded(Work&& work)
{
    if (!CatchDataErrors(*this, std::forward<Work>(work))) {
        m_dataFailed = true;
    }
}

void LessonView::Start(const std::vector<std::uint16_t>& characterIds)
{
    // The ids are copied because Next removes them one by one. m_lessonSize keeps the original
    // count for the position text.
    m_pending = characterIds;
    m_learned.clear();
    m_learnedGlyphs.clear();
    m_lessonSize = characterIds.size();
    m_finished = false;
    // Reset before the guarded load below, so that a failure of that load stays recorded.
    m_dataFailed = false;
    m_pages->setCurrentWidget(m_lessonPage);
    // A lesson aborted with a hint on show leaves this set, and loading a character does not reset
    // it, so Hint would start out disabled.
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

// Turning explanations off also drops the count of misses, so turning them on again in the middle
// of a character starts from zero.
void LessonView::SetExplainMistakes(bool explain)
{
    m_judge.SetExplaining(explain);
    if (!explain) {
        m_input->DismissMistake();
        ShowMistakeText({});
        m_misses = 0;
    }
}

void LessonView::ShowMistakeText(const QString& text)
{
    m_mistakeText->SetText(text);
}

// Empties the view first and fills it only once both records are read. If a read throws, no
// character is loaded: Variant gives null, and UpdateControls keeps the canvas, Hint and Next
// disabled.
void LessonView::LoadNextCharacter()
{
    m_onConfirmed = m_kunConfirmed = m_meaningConfirmed = false;
    for (ConfirmationCheckBox* box : {m_onReading, m_kunReading, m_meaning}) {
        box->setChecked(false);
    }
    // The judge holds a pointer to a variant of m_element, so it must let go before the element is
    // destroyed below.
    m_judge.SetVariant(nullptr, *m_input);
    m_character.reset();
    m_element.reset();
    m_misses = 0;
    ShowMistakeText({});
    if (m_pending.empty() || m_database == nullptr) {
        return;
    }
    // Both records go into locals first: if the element cannot be read, the character is not kept
    // without its drawing.
    std::unique_ptr<HarunamiCommon::Character> character =
        LoadCharacterRecord(*m_database, m_pending.front());
    std::unique_ptr<HarunamiCommon::Element> element =
        LoadDrawnElement(*m_database, character->GetElementId());
    m_character = std::move(character);
    m_element = std::move(element);
    // Not null here, because LoadDrawnElement refuses an element without variants.
    const ElementVariant& variant = *Variant();

    Display().StopAnimation();
    Display().ShowVariant(variant, true);
    m_judge.SetVariant(&variant, *m_input);

    m_onReading->SetText(ReadingFactText(m_character->GetOnReading()));
    m_kunReading->SetText(ReadingFactText(m_character->GetKunReading()));
    m_meaning->SetText(FactText(m_character->GetMeaning()));

    m_input->Clear();
    m_input->update();
    // IsTraced compares stroke counts only, so strokes left from the previous character would
    // count towards this one.
    m_input->ClearStrokes();
}

// Null while no character is loaded, which the callers take as the sign that there is nothing to
// trace, hint or replay.
const ElementVariant* LessonView::Variant() const
{
    return DrawnVariant(m_element.get());
}

bool LessonView::IsTraced() const
{
    const ElementVariant* variant = Variant();
    // Only the counts are compared: a character of five strokes is traced once the canvas holds
    // five. The shape of a stroke is a matter for the judge.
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
    // The click has already toggled the box, so a second click would leave it unticked without
    // this. No new clicked signal comes from it.
    box.setChecked(true);
}

void LessonView::ClearStrokes()
{
    m_input->ClearStrokes();
    // With its strokes gone the learner starts over, so Hint is offered again and earlier misses
    // no longer count.
    m_hintShown = false;
    m_misses = 0;
    ShowMistakeText({});
}

void LessonView::Undo()
{
    // A mistake still on show is dismissed as well as the last stroke removed, so one Undo clears
    // both.
    m_input->DismissMistake();
    m_input->RemoveLastStroke();
    m_hintShown = false;
    m_misses = 0;
    ShowMistakeText({});
}

void LessonView::ShowHint()
{
    // The hint is of the stroke to draw next; there is none once every stroke is traced.
    if (const ElementVariant* variant = Variant(); variant != nullptr && !IsTraced()) {
        // Strokes are numbered from 0, so the count of strokes on the canvas is also the index of
        // the next: with two drawn, the hint is for index 2, the third stroke.
        m_input->ShowHint(*variant, static_cast<std::uint16_t>(m_input->StrokeCount()));
        m_hintShown = true;
    }
}

void LessonView::JudgeStroke()
{
    // The stroke is judged even while explanations are off; only the sentence, the count of misses
    // and the automatic hint depend on them.
    const std::optional<HarunamiCommon::StrokeVerdict> verdict = m_judge.JudgeNewestStroke(*m_input);
    // No verdict, or the full score of 1.0, leaves the count of misses as it is. Any lower score
    // is explained and counted as a miss.
    if (!verdict || verdict->score == 1.0f || !m_judge.Explaining()) {
        return;
    }
    ShowMistakeText(MistakeSentence(*verdict));
    // Only misses in a row on the same stroke add up: missing strokes 2, 2 and then 3 gives counts
    // of 1, 2 and 1.
    if (m_misses > 0 && verdict->strokeIndex == m_missedStroke) {
        ++m_misses;
    } else {
        m_missedStroke = verdict->strokeIndex;
        m_misses = 1;
    }
    // A learner who keeps missing the same stroke is shown it rather than left guessing.
    if (m_misses >= MissesBeforeHint && !m_hintShown) {
        ShowHint();
    }
}

void LessonView::StrokeKept()
{
    // A kept stroke moves the lesson on to the next one, so the hint flag and the misses of the
    // old stroke must not carry over.
    m_hintShown = false;
    m_misses = 0;
    ShowMistakeText({});
}

void LessonView::ReplayStrokeOrder()
{
    if (const ElementVariant* variant = Variant()) {
        Display().StartAnimation(*variant, AnimationTickMilliseconds);
    }
}

void LessonView::Next()
{
    // Without a loaded character, as after a failed read, nothing is recorded as learned, and a
    // pending id is simply tried again.
    if (m_character) {
        const std::uint16_t id = m_character->GetId();
        // The id leaves the list only here, not when it is loaded, so a character whose read
        // failed is still pending. An id listed twice loses one entry and is shown again.
        if (const auto it = std::find(m_pending.begin(), m_pending.end(), id); it != m_pending.end()) {
            m_pending.erase(it);
        }
        m_learned.push_back(id);
        if (const ElementVariant* variant = Variant()) {
            // The variant is copied, because loading the next character destroys the element it
            // belongs to, while the summary needs the drawing at the end.
            m_learnedGlyphs.push_back(*variant);
        }
    }
    if (!m_pending.empty()) {
        Guarded([this] { LoadNextCharacter(); });
        return;
    }
    // The last character stays loaded until the next Start. The lesson counts as complete now, so that
    // nothing of it is lost while the summary is read; the receiver may already have hidden the view.
    ShowSummary();
    emit lessonCompleted();
}

void LessonView::ShowSummary()
{
    // From here on Cancel closes the summary instead of aborting, and UpdateControls leaves the
    // lesson's controls alone.
    m_finished = true;
    m_input->DismissMistake();
    for (QLabel* glyph : m_summaryGlyphs) {
        // Labels from an earlier lesson are still in the grid. Deleting a label also takes it out
        // of the layout, so the new glyphs start again from the first cell.
        delete glyph;
    }
    m_summaryGlyphs.clear();
    auto* grid = static_cast<QGridLayout*>(m_summaryGlyphBox->layout());
    // As large as the view allows a row of them, from the designed size to three times it.
    const int columns = std::clamp(static_cast<int>(m_learnedGlyphs.size()), 1, SummaryGlyphsPerRow);
    // Room for one more column than needed is left for gaps and margins. With seven glyphs there
    // are 5 columns, so a view 600 wide and 450 high gives min(600 / 6, 450 / 3) = 100.
    const int room = std::min(width() / (columns + 1), height() / 3);
    const int side = std::clamp(room, DesignX(SummaryGlyphSide), 3 * DesignX(SummaryGlyphSide));
    for (const ElementVariant& variant : m_learnedGlyphs) {
        auto* glyph = new QLabel(m_summaryGlyphBox);
        glyph->setPixmap(GlyphPicture(variant, side, palette(), devicePixelRatioF()));
        glyph->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        // The number of labels made so far is the index of this one: index 6 goes to row 1, column
        // 1.
        const int index = static_cast<int>(m_summaryGlyphs.size());
        grid->addWidget(glyph, index / SummaryGlyphsPerRow, index % SummaryGlyphsPerRow);
        m_summaryGlyphs.push_back(glyph);
    }
    m_pages->setCurrentWidget(m_summaryPage);
    SetDefaultButton(m_continue);
    m_continue->setFocus();
}

void LessonView::Continue()
{
    // Cancel comes through here too; summaryClosed is sent only once a lesson has reached its
    // summary.
    if (m_finished) {
        emit summaryClosed();
    }
}

bool LessonView::HasTracedCharacters() const
{
    // A fully traced character counts even before Next is pressed. One that is only partly traced
    // does not, so aborting then asks nothing.
    return !m_learned.empty() || IsTraced();
}

void LessonView::Abort()
{
    // Aborting records nothing: traced characters would be thrown away, so the learner is asked first. A
    // failed data file ends the lesson anyway.
    if (!m_dataFailed && HasTracedCharacters() &&
        ShowMessageBox(
            this, QStringLiteral("Abort the lesson? The characters traced so far are not recorded."),
            QStringLiteral("Harunami"), MessageIcon::Question, MessageButtons::YesNo) != MessageResult::Yes) {
        return;
    }
    emit lessonAborted();
}

void LessonView::Cancel()
{
    // The finished lesson has already been reported by lessonCompleted, so leaving the summary
    // must not send lessonAborted as well.
    if (m_finished) {
        Continue();
        return;
    }
    Abort();
}

void LessonView::UpdatePosition()
{
    // The current character is one past those learned: with 2 of 5 learned it shows 3. After the
    // last one the sum would be 6, so it is held at 5.
    const std::size_t shown = std::min(m_learned.size() + 1, std::max<std::size_t>(m_lessonSize, 1));
    m_position->setText(QStringLiteral("Character %1 of %2").arg(shown).arg(m_lessonSize));
}

void LessonView::UpdateControls()
{
    UpdatePosition();
    if (m_finished) {
        SetDefaultButton(m_continue);
        return;
    }
    const bool loaded = Variant() != nullptr;
    const bool traced = IsTraced();
    const bool drawn = m_input->StrokeCount() > 0;
    const bool ready = traced && AllConfirmed();
    // The canvas closes once the count is reached, since one more stroke would make the counts
    // differ and the character no longer traced.
    m_input->setEnabled(loaded && !traced);
    m_next->setEnabled(ready);
    // Disabled while a hint is on show; keeping a stroke, Undo or Clear makes it available again.
    m_hint->setEnabled(loaded && !traced && !m_hintShown);
    m_clear->setEnabled(drawn);
    m_undo->setEnabled(drawn);
    // Enter goes to Next only while it can act; otherwise no button carries the default mark.
    SetDefaultButton(ready ? m_next : nullptr);
}

} // namespace Harunami
