// SPDX-License-Identifier: MIT
#pragma once

#include "app/views/ViewWidget.h"
#include "common/Character.h"
#include "common/IDatabase.h"
#include "common/ReviewScheduler.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QStackedWidget;

namespace Harunami {

class ReadingTestPage;
class TestPage;
class WritingTestPage;

// One reviewed character and what its review changed.
struct ReviewResult
{
    HarunamiCommon::DueReview review;
    HarunamiCommon::ReviewOutcome outcome;
    // The character's meaning as the summary shows it.
    QString meaning;
    // The character as the summary draws it beside its line; null when it could not be drawn.
    QImage glyph;
};

// A review session of learned characters: each is asked once on the writing page, then once on the reading
// page, and its schedule moves with the grade of the two answers as soon as the reading page is done; a
// summary follows the last one. The learner's progress is lent by Start and changed here.
class ReviewView final : public ViewWidget
{
    Q_OBJECT

public:
    // The view inside parent (the main frame) with its pages, all hidden; takes the database, reporting a
    // failure in a box.
    explicit ReviewView(QWidget* parent = nullptr);
    ~ReviewView() override;

    // Where the reviews take their time from; the system's clock unless replaced.
    void SetClock(HarunamiCommon::Clock clock);
    // Starts a session over reviews, asked in that order, for progress, which stays lent until the next
    // Start or Clear. No reviews shows the summary at once.
    void Start(HarunamiCommon::UserProgress& progress, std::vector<HarunamiCommon::DueReview> reviews);
    // Lets go of the lent progress; no question, no summary.
    void Clear();

    // The characters reviewed so far, in the order asked.
    const std::vector<ReviewResult>& Results() const { return m_results; }
    // The summary's lines: the counts, then one line per reviewed character.
    QStringList SummaryLines() const;
    // The character being asked, or null (also on the summary).
    const HarunamiCommon::Character* CurrentCharacter() const { return m_currentCharacter.get(); }
    // Whether the summary is shown.
    bool ShowsSummary() const;

    // Shows or hides the guide lines of the writing page's square.
    void SetGuideLinesShown(bool shown);

    // The pages and controls.
    WritingTestPage& WritingPage() const { return *m_writingPage; }
    ReadingTestPage& ReadingPage() const { return *m_readingPage; }
    QLabel& ProgressLabel() const { return *m_progressLabel; }
    QListWidget& SummaryList() const { return *m_summaryList; }
    QPushButton& AbortButton() const { return *m_abort; }
    QPushButton& NextButton() const { return *m_next; }

    void UpdateControls() override;

signals:
    // The learner left the summary.
    void reviewFinished();
    // The session ended before any character was reviewed: Abort, Escape, or a character that could not be
    // read. A session aborted later shows the summary of what was reviewed first.
    void reviewAborted();

protected:
    void Cancel() override;

private:
    void AskCurrent();
    void ShowPage(QWidget* page);
    void PageAnswered(TestPage* page, bool right);
    void ApplyCurrent();
    void ShowSummary(bool ended);
    QImage DrawGlyph(std::uint16_t elementId);
    void Next();
    void Abort();
    TestPage* CurrentPage() const;

    HarunamiCommon::IDatabase* m_database = nullptr;
    HarunamiCommon::ReviewScheduler m_scheduler;
    HarunamiCommon::UserProgress* m_progress = nullptr;
    std::vector<HarunamiCommon::DueReview> m_reviews;
    std::vector<ReviewResult> m_results;
    std::size_t m_index = 0;
    // 0 while the writing page asks, 1 while the reading page asks.
    std::size_t m_pageIndex = 0;
    std::unique_ptr<HarunamiCommon::Character> m_currentCharacter;
    HarunamiCommon::ReviewAnswer m_answer;
    bool m_pageAnswered = false;
    bool m_endedEarly = false;
    // Strokes the learner finished on the writing square for the current question, kept or rejected.
    std::size_t m_strokesFinished = 0;

    WritingTestPage* m_writingPage = nullptr;
    ReadingTestPage* m_readingPage = nullptr;
    QStackedWidget* m_pageArea = nullptr;
    QWidget* m_noPage = nullptr;
    QWidget* m_summary = nullptr;
    QLabel* m_summaryTitle = nullptr;
    QListWidget* m_summaryList = nullptr;
    QLabel* m_progressLabel = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_next = nullptr;
};

} // namespace Harunami
