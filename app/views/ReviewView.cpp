// SPDX-License-Identifier: MIT
#include "app/views/ReviewView.h"

#include "app/canvas/InputCanvas.h"
#include "app/render/DrawingSurface.h"
#include "app/render/StrokeRenderer.h"
#include "app/shell/DataErrors.h"
#include "app/shell/Services.h"
#include "app/views/CharacterRecords.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/ViewLayout.h"
#include "app/views/WritingTestPage.h"
#include "common/Exceptions.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

namespace Harunami {

namespace {

// The side of a character drawn in the summary, in logical pixels.
constexpr int SummaryGlyphSide = 40;

// The switch has no default, so a compiler can warn when a grade is added. A value outside the
// three named ones falls out of the switch and gives a null string.
QString GradeName(HarunamiCommon::ReviewGrade grade)
{
    switch (grade) {
    case HarunamiCommon::ReviewGrade::Again:
        return QStringLiteral("Again");
    case HarunamiCommon::ReviewGrade::Hard:
        return QStringLiteral("Hard");
    case HarunamiCommon::ReviewGrade::Good:
        return QStringLiteral("Good");
    }
    return QString();
}

QString ResultLine(const ReviewResult& result)
{
    const HarunamiCommon::ReviewOutcome& outcome = result.outcome;
    // Tested first, so a character sent back to learning gets its lapse count in the line instead
    // of a date. The meaning is filled in last, because a later arg() in the chain would take a
    // "%1" inside it for a place still to be filled.
    if (outcome.returnedToLearn) {
        return QStringLiteral("%1: forgotten %2 times, back to the characters to be learned (%3)")
            .arg(GradeName(outcome.grade))
            .arg(outcome.lapses)
            .arg(result.meaning);
    }
    // An interval of 1 reads "tomorrow" and one of 6 "in 6 days", so a good answer gives "Good:
    // next review in 6 days (meaning)".
    const QString when = outcome.intervalDays == 1 ? QStringLiteral("tomorrow")
                                                   : QStringLiteral("in %1 days").arg(outcome.intervalDays);
    return QStringLiteral("%1: next review %2 (%3)").arg(GradeName(outcome.grade), when, result.meaning);
}

} // namespace

ReviewView::ReviewView(QWidget* parent) : ViewWidget(parent)
{
    // May be null after a failure; AskCurrent then asks for the database again before it loads a
    // character.
    m_database = TakeDatabase(*this);
    m_pageArea = new QStackedWidget(this);
    // Made without a parent, as m_summary is below: addWidget hands both to the stack, which
    // deletes them with the view.
    m_noPage = new QWidget;
    m_pageArea->addWidget(m_noPage);
    m_writingPage = new WritingTestPage(m_pageArea);
    m_readingPage = new ReadingTestPage(m_pageArea);
    m_pageArea->addWidget(m_writingPage);
    m_pageArea->addWidget(m_readingPage);
    // The casts give the list one element type; two different pointer types would not deduce. The
    // lambdas capture the page itself, so PageAnswered can tell which one spoke.
    for (TestPage* page : {static_cast<TestPage*>(m_writingPage), static_cast<TestPage*>(m_readingPage)}) {
        connect(page, &TestPage::answeredRight, this, [this, page] { PageAnswered(page, true); });
        connect(page, &TestPage::answeredWrong, this, [this, page] { PageAnswered(page, false); });
    }
    // Connected after the page's own judging, so a rejected stroke is gone when this counts it.
    connect(&m_writingPage->Input(), &InputCanvas::strokeFinished, this, [this] { ++m_strokesFinished; });

    m_summary = new QWidget;
    m_summaryTitle = new QLabel(m_summary);
    m_summaryTitle->setWordWrap(true);
    m_summaryList = new QListWidget(m_summary);
    m_summaryList->setSelectionMode(QAbstractItemView::NoSelection);
    // The same side as the image DrawGlyph makes, so the list has no need to scale the picture.
    m_summaryList->setIconSize(QSize(SummaryGlyphSide, SummaryGlyphSide));
    // Long meanings wrap rather than hide the end of the line.
    m_summaryList->setWordWrap(true);
    m_summaryList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_summaryList->setResizeMode(QListView::Adjust);
    auto* summaryLayout = new QVBoxLayout(m_summary);
    summaryLayout->setContentsMargins(ViewMargins());
    summaryLayout->setSpacing(RowSpacing());
    summaryLayout->addWidget(m_summaryTitle);
    summaryLayout->addWidget(m_summaryList, 1);
    m_pageArea->addWidget(m_summary);

    m_abort = MakeButton(QStringLiteral("&Abort"), this, &ReviewView::Abort);
    m_next = MakeButton(QStringLiteral("&Next"), this, &ReviewView::Next);
    m_progressLabel = new QLabel(this);
    m_progressLabel->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    const QMargins margins = ViewMargins();
    layout->setContentsMargins(0, 0, 0, margins.bottom());
    layout->setSpacing(0);
    layout->addWidget(m_pageArea, 1);
    // Abort at the left, Next at the right, where the test view has them; the position between them.
    QBoxLayout* buttons = SplitButtonRow(m_abort, m_progressLabel, m_next);
    buttons->setContentsMargins(margins.left(), 0, margins.right(), 0);
    layout->addLayout(buttons);
    // Last, because these two calls use the page area and both buttons, which must exist by then.
    ShowPage(nullptr);
    UpdateControls();
}

ReviewView::~ReviewView() = default;

// Builds a whole new scheduler around the clock, so whatever else the old one held is gone. An
// empty clock falls back to the system's.
void ReviewView::SetClock(HarunamiCommon::Clock clock)
{
    m_scheduler = HarunamiCommon::ReviewScheduler(clock ? std::move(clock) : HarunamiCommon::SystemClock());
}

void ReviewView::Start(HarunamiCommon::UserProgress& progress, std::vector<HarunamiCommon::DueReview> reviews)
{
    // Only the address is kept, so the progress must stay alive until Clear or another Start
    // replaces it.
    m_progress = &progress;
    m_reviews = std::move(reviews);
    // Results of the previous session go before anything is shown, since the summary is built from
    // them.
    m_results.clear();
    m_index = 0;
    m_endedEarly = false;
    if (m_reviews.empty()) {
        ShowSummary(false);
    } else {
        AskCurrent();
    }
    // Neither AskCurrent nor ShowSummary touches the buttons, so they are brought in line here.
    UpdateControls();
}

void ReviewView::Clear()
{
    // From here on the owner may destroy the progress; without it Next applies nothing.
    m_progress = nullptr;
    m_reviews.clear();
    m_results.clear();
    m_index = 0;
    m_currentCharacter.reset();
    ShowPage(nullptr);
    UpdateControls();
}

bool ReviewView::ShowsSummary() const
{
    // The stack's current widget is the sole record of this state, so the answer changes within
    // ShowPage. Callers run UpdateControls after it, not before.
    return m_pageArea->currentWidget() == m_summary;
}

TestPage* ReviewView::CurrentPage() const
{
    return m_pageIndex == 0 ? static_cast<TestPage*>(m_writingPage) : static_cast<TestPage*>(m_readingPage);
}

// Asks the question chosen by m_index (which character) and m_pageIndex (which page). m_index must
// be below the number of reviews.
void ReviewView::AskCurrent()
{
    // Cleared before loading, so that after a failure no character is left and both PageAnswered
    // and Next ignore what comes in.
    m_currentCharacter.reset();
    m_pageAnswered = false;
    m_strokesFinished = 0;
    // The answer starts afresh on the writing page alone; the reading page adds to it, because one
    // grade covers both.
    if (m_pageIndex == 0) {
        m_answer = {true, false, false};
    }
    TestPage* page = CurrentPage();
    const bool loaded = CatchDataErrors(*this, [&] {
        if (m_database == nullptr) {
            m_database = &GetDatabase();
        }
        std::unique_ptr<HarunamiCommon::Character> character =
            LoadCharacterRecord(*m_database, m_reviews[m_index].characterId);
        // The page goes first, as it may throw. The character becomes current only once its
        // question is ready, and an answer signalled during the preparation is ignored. The page
        // has its own copy, so moving the record afterwards does not disturb it.
        page->SetCharacter(*character);
        m_currentCharacter = std::move(character);
    });
    // A character that cannot be read is reported; the close request that follows ends the session.
    ShowPage(loaded ? page : nullptr);
    // m_index counts from 0, so the first of 12 reviews reads "Review 1 of 12". Both questions
    // about a character show the same number.
    m_progressLabel->setText(
        QStringLiteral("Review %1 of %2").arg(m_index + 1).arg(static_cast<qsizetype>(m_reviews.size())));
}

// Null selects the empty page, so that no earlier question stays visible.
void ReviewView::ShowPage(QWidget* page)
{
    m_pageArea->setCurrentWidget(page != nullptr ? page : m_noPage);
    if (page != nullptr) {
        page->setFocus();
    }
}

void ReviewView::PageAnswered(TestPage* page, bool right)
{
    // Only the page that carries the question answers it, once.
    if (!m_currentCharacter || page != CurrentPage() || m_pageAnswered) {
        return;
    }
    // Closes the question to further answers; AskCurrent opens the next one.
    m_pageAnswered = true;
    // One wrong page is enough: right on the writing page and wrong on the reading page leaves
    // false, and a later right answer cannot turn it back.
    m_answer.right = m_answer.right && right;
    if (page == m_writingPage) {
        m_answer.lookedAtCharacter = m_writingPage->HasPeeked();
        // Every stroke finished beyond those that stayed was rejected.
        m_answer.mistakes = m_strokesFinished > m_writingPage->Input().StrokeCount();
    }
    UpdateControls();
}

// Grades both answers together, moves the schedule in the lent progress and notes the outcome for
// the summary. Needs the progress, the current character and a valid m_index, which Next has
// checked or kept.
void ReviewView::ApplyCurrent()
{
    const HarunamiCommon::DueReview& review = m_reviews[m_index];
    const std::optional<HarunamiCommon::ReviewOutcome> outcome =
        m_scheduler.Review(*m_progress, review.categoryId, review.characterId, GradeOf(m_answer));
    // A character forgotten meanwhile has no review left to move.
    if (outcome) {
        // Meaning and picture are taken now, because the character is released as soon as the next
        // question or the summary comes.
        m_results.push_back({review, *outcome, FactText(m_currentCharacter->GetMeaning()),
                             DrawGlyph(m_currentCharacter->GetElementId())});
    }
}

QImage ReviewView::DrawGlyph(std::uint16_t elementId)
{
    // The summary does without the picture rather than stop the session over it.
    try {
        // The database is not null here: a current character exists only after AskCurrent has
        // obtained it.
        const std::unique_ptr<HarunamiCommon::Element> element = LoadDrawnElement(*m_database, elementId);
        const HarunamiCommon::ElementVariant* variant = DrawnVariant(element.get());
        if (variant == nullptr) {
            return {};
        }
        // The image holds device pixels but is drawn in logical ones: at a ratio of 1.5 it is 60
        // by 60 pixels and still counts as 40 by 40.
        const qreal ratio = devicePixelRatioF();
        QImage image(QSize(SummaryGlyphSide, SummaryGlyphSide) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels, so it is filled before drawing. The base colour is
        // the usual background of a list, which lets the picture blend in.
        image.fill(palette().color(QPalette::Base));
        DrawingSurface surface(image);
        // A margin of 2 on each side leaves 36 of the 40 logical pixels for the strokes.
        RenderVariantSmooth(surface, QRect(2, 2, SummaryGlyphSide - 4, SummaryGlyphSide - 4), *variant,
                            palette().color(QPalette::Text), 1.5);
        return image;
    } catch (const HarunamiCommon::DatabaseLoadException&) {
        return {};
    }
}

// Takes the session one step on. With two reviews the pairs of m_index and m_pageIndex run (0,0),
// (0,1), (1,0), (1,1); the next step makes m_index 2, equal to the number of reviews, and the
// summary follows.
void ReviewView::Next()
{
    if (ShowsSummary()) {
        emit reviewFinished();
        return;
    }
    // ApplyCurrent dereferences the character and the progress without checks of its own, so both
    // are tested here.
    if (!m_currentCharacter || !m_pageAnswered || m_progress == nullptr) {
        return;
    }
    if (m_pageIndex == 0) {
        m_pageIndex = 1;
        AskCurrent();
        UpdateControls();
        return;
    }
    // Must come before m_index moves on and before AskCurrent or ShowSummary releases the
    // character, since it reads both.
    ApplyCurrent();
    m_pageIndex = 0;
    ++m_index;
    if (m_index < m_reviews.size()) {
        AskCurrent();
    } else {
        ShowSummary(false);
    }
    UpdateControls();
}

void ReviewView::Abort()
{
    // The Abort button is disabled on the summary, but Cancel gets here too and then leaves it
    // just as Done does.
    if (ShowsSummary()) {
        emit reviewFinished();
        return;
    }
    // A character counts as reviewed once Next has left its reading page. One answered on the
    // writing page alone, or on both but not yet left, keeps its schedule.
    if (m_results.empty()) {
        m_currentCharacter.reset();
        ShowPage(nullptr);
        emit reviewAborted();
        return;
    }
    // What was reviewed has moved already; the learner sees it, as after the last character.
    ShowSummary(true);
    UpdateControls();
}

void ReviewView::Cancel()
{
    Abort();
}

void ReviewView::ShowSummary(bool ended)
{
    // Set before SummaryLines runs, which words the title by it.
    m_endedEarly = ended;
    m_currentCharacter.reset();
    m_pageIndex = 0;
    const QStringList lines = SummaryLines();
    m_summaryTitle->setText(lines.isEmpty() ? QString() : lines.front());
    m_summaryList->clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(lines[i], m_summaryList);
        const QImage& glyph = m_results[static_cast<std::size_t>(i - 1)].glyph;
        if (!glyph.isNull()) {
            item->setIcon(QIcon(QPixmap::fromImage(glyph)));
        }
    }
    m_progressLabel->clear();
    ShowPage(m_summary);
    m_next->setFocus();
}

QStringList ReviewView::SummaryLines() const
{
    int good = 0;
    int hard = 0;
    int again = 0;
    QStringList returned;
    for (const ReviewResult& result : m_results) {
        switch (result.outcome.grade) {
        case HarunamiCommon::ReviewGrade::Good:
            ++good;
            break;
        case HarunamiCommon::ReviewGrade::Hard:
            ++hard;
            break;
        case HarunamiCommon::ReviewGrade::Again:
            ++again;
            break;
        }
        // Such a character is also counted under its grade above, so the three counts still add up
        // to the number of results.
        if (result.outcome.returnedToLearn) {
            returned.push_back(result.meaning);
        }
    }
    QString title;
    if (m_results.empty()) {
        title = QStringLiteral("Nothing is due for review.");
    } else {
        // A single good result gives "1 character reviewed: 1 good, 0 hard, 0 again."; an aborted
        // session puts its remark before the colon.
        title = QStringLiteral("%1 %2 reviewed%3: %4 good, %5 hard, %6 again.")
                    .arg(m_results.size())
                    .arg(m_results.size() == 1 ? QStringLiteral("character") : QStringLiteral("characters"))
                    .arg(m_endedEarly ? QStringLiteral(" before the session was aborted") : QString())
                    .arg(good)
                    .arg(hard)
                    .arg(again);
    }
    if (!returned.isEmpty()) {
        title += QStringLiteral(" Forgotten too often, back to the characters to be learned: %1.")
                     .arg(returned.join(QStringLiteral(", ")));
    }
    QStringList lines{title};
    for (const ReviewResult& result : m_results) {
        lines.push_back(ResultLine(result));
    }
    return lines;
}

void ReviewView::SetGuideLinesShown(bool shown)
{
    m_writingPage->SetGuideLinesShown(shown);
}

void ReviewView::UpdateControls()
{
    const bool summary = ShowsSummary();
    // On a question Next needs the answer signal as well as the page's own word that it is
    // complete. The character is tested first, which keeps Next off after a failed load.
    const bool answered = summary || (m_currentCharacter && m_pageAnswered && CurrentPage()->IsAnswered());
    m_next->setEnabled(answered);
    m_next->setText(summary ? QStringLiteral("Done") : QStringLiteral("&Next"));
    m_abort->setEnabled(!summary);
    SetDefaultButton(answered ? m_next : nullptr);
}

} // namespace Harunami
