// SPDX-License-Identifier: MIT
#pragma once

#include "app/views/TestPage.h"
#include "app/views/ViewWidget.h"
#include "common/Character.h"
#include "common/IDatabase.h"

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QStackedWidget;

namespace Harunami {

class ReadingTestPage;
class TestSummaryPage;
class WritingTestPage;

// Where a page of one character, or the character as a whole, stands in a test.
enum class TestState : std::uint32_t
{
    Open = 0,
    Passed = 1,
    Failed = 2,
};

// The score of one character on one page.
struct TestEntry
{
    TestState state = TestState::Open;
    std::uint16_t correct = 0;
    std::uint16_t wrong = 0;

    // Answers given on this page, right or wrong.
    std::uint32_t Attempts() const { return std::uint32_t{correct} + wrong; }
    // Counts a right answer: two more right than wrong answers pass the page.
    void AddCorrect();
    // Counts a wrong answer: the second one fails the page.
    void AddWrong();

    friend bool operator==(const TestEntry&, const TestEntry&) = default;
};

// The scores of one character, one entry per page in page order.
struct TestRecord
{
    std::vector<TestEntry> entries;

    // Answers given on every page together.
    std::uint32_t Attempts() const;
    // The first entry that is open or failed decides, in page order; passed when every entry is passed. So a
    // character stays open while an earlier page is open, even when a later one has failed.
    TestState Status() const;
};

// Tests a short list of characters, alternating the writing page and the reading page, until every page of
// every character is passed or one has failed, then shows the summary until Next. The pages take the room
// above the buttons; between the buttons stands how many characters are decided. Enter is Next while Next can
// act, and aborting a test that has decided characters asks first.
class TestView final : public ViewWidget
{
    Q_OBJECT

public:
    // Page indices, which are also the order of the entries of a record.
    static constexpr std::size_t WritingPageIndex = 0;
    static constexpr std::size_t ReadingPageIndex = 1;

    // The view inside parent (the main frame) with its two pages, all hidden; takes the database, reporting
    // a failure in a box.
    explicit TestView(QWidget* parent = nullptr);
    ~TestView() override;

    // Starts a test of characterIds in that order; an empty list leaves the view without a question.
    void Start(const std::vector<std::uint16_t>& characterIds);

    // The ids whose every page is passed, in test order.
    std::vector<std::uint16_t> PassedCharacters() const;
    // The ids with a failed page, in test order.
    std::vector<std::uint16_t> FailedCharacters() const;
    // Characters passed or failed so far.
    std::size_t DecidedCount() const;

    // The question asked before a test with decided characters is aborted, and its title.
    static QString AbortQuestion();
    static QString AbortTitle();

    // Shows or hides the guide lines of the writing page's square.
    void SetGuideLinesShown(bool shown);

    // The scores so far, parallel to the ids given to Start.
    const std::vector<TestRecord>& Records() const { return m_records; }
    // The character being asked, or null.
    const HarunamiCommon::Character* CurrentCharacter() const { return m_currentCharacter.get(); }
    // The pages and the buttons.
    WritingTestPage& WritingPage() const { return *m_writingPage; }
    ReadingTestPage& ReadingPage() const { return *m_readingPage; }
    TestSummaryPage& SummaryPage() const { return *m_summaryPage; }
    QPushButton& AbortButton() const { return *m_abort; }
    QPushButton& NextButton() const { return *m_next; }
    // "3 of 5 decided" during a test; empty without one.
    QLabel& ProgressLabel() const { return *m_progress; }
    // Whether the summary of a finished test is shown.
    bool IsSummaryShown() const { return m_summaryShown; }

    void UpdateControls() override;

signals:
    // Every character of the test is decided and the learner left the summary.
    void testFinished();
    // The test was aborted: Abort, Escape, or a character that could not be read.
    void testAborted();

protected:
    // Escape: Abort, or Next on the summary, where nothing is left to abort.
    void Cancel() override;
    void keyPressEvent(QKeyEvent* event) override;
    // A close request (a character that could not be read) aborts without asking.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ChooseNextQuestion();
    void LoadQuestion(std::size_t characterIndex, std::size_t pageIndex);
    void ShowPage(TestPage* page);
    void ShowSummary();
    void FocusQuestion();
    void PageResult(std::size_t pageIndex, bool right);
    void Next();
    void Abort();
    bool AnyOpen() const;
    std::vector<std::uint16_t> CharactersWith(TestState state) const;

    HarunamiCommon::IDatabase* m_database = nullptr;
    std::vector<std::uint16_t> m_characterIds;
    std::unique_ptr<HarunamiCommon::Character> m_currentCharacter;
    // The pages in page order; owned by the page area.
    std::vector<TestPage*> m_pages;
    std::size_t m_currentCharacterIndex = 0;
    std::size_t m_currentPageIndex = 0;
    std::vector<TestRecord> m_records;
    WritingTestPage* m_writingPage = nullptr;
    ReadingTestPage* m_readingPage = nullptr;
    TestSummaryPage* m_summaryPage = nullptr;
    bool m_summaryShown = false;
    QStackedWidget* m_pageArea = nullptr;
    QWidget* m_noPage = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_progress = nullptr;
};

} // namespace Harunami
