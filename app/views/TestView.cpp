// SPDX-License-Identifier: MIT
#include "app/views/TestView.h"

#include "app/shell/DataErrors.h"
#include "app/shell/Services.h"
#include "app/views/CharacterRecords.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/ViewLayout.h"
#include "app/views/WritingTestPage.h"

#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace Harunami {

namespace {
// Right answers beyond the wrong ones that pass a page, and wrong answers that fail it.
constexpr std::uint16_t PassMargin = 2;
constexpr std::uint16_t WrongToFail = 2;

} // namespace

void TestEntry::AddCorrect()
{
    if (state != TestState::Open) {
        return;
    }
    ++correct;
    if (correct == wrong + PassMargin) {
        state = TestState::Passed;
    }
}

void TestEntry::AddWrong()
{
    if (state != TestState::Open) {
        return;
    }
    ++wrong;
    if (wrong == WrongToFail) {
        state = TestState::Failed;
    }
}

std::uint32_t TestRecord::Attempts() const
{
    std::uint32_t attempts = 0;
    for (const TestEntry& entry : entries) {
        attempts += entry.Attempts();
    }
    return attempts;
}

TestState TestRecord::Status() const
{
    for (const TestEntry& entry : entries) {
        if (entry.state != TestState::Passed) {
            return entry.state;
        }
    }
    return TestState::Passed;
}

TestView::TestView(QWidget* parent) : ViewWidget(parent)
{
    m_database = TakeDatabase(*this);
    m_pageArea = new QStackedWidget(this);
    // Shown while there is no question: no page may go on showing a character that is gone.
    m_noPage = new QWidget;
    m_pageArea->addWidget(m_noPage);
    m_writingPage = new WritingTestPage(m_pageArea);
    m_readingPage = new ReadingTestPage(m_pageArea);
    m_pages = {m_writingPage, m_readingPage};
    for (std::size_t k = 0; k < m_pages.size(); ++k) {
        m_pageArea->addWidget(m_pages[k]);
        connect(m_pages[k], &TestPage::answeredRight, this, [this, k] { PageResult(k, true); });
        connect(m_pages[k], &TestPage::answeredWrong, this, [this, k] { PageResult(k, false); });
    }
    m_abort = MakeButton(QStringLiteral("&Abort"), this, &TestView::Abort);
    m_next = MakeButton(QStringLiteral("&Next"), this, &TestView::Next);

    auto* layout = new QVBoxLayout(this);
    // The pages keep their own margins; the buttons line up with them.
    const QMargins margins = ViewMargins();
    layout->setContentsMargins(0, 0, 0, margins.bottom());
    layout->setSpacing(0);
    layout->addWidget(m_pageArea, 1);
    QBoxLayout* buttons = SplitButtonRow(m_abort, m_next);
    buttons->setContentsMargins(margins.left(), 0, margins.right(), 0);
    layout->addLayout(buttons);
    ShowPage(nullptr);
    UpdateControls();
}

TestView::~TestView() = default;

void TestView::Start(const std::vector<std::uint16_t>& characterIds)
{
    m_characterIds = characterIds;
    m_currentPageIndex = 0;
    m_records.assign(characterIds.size(), TestRecord{std::vector<TestEntry>(m_pages.size())});
    ChooseNextQuestion();
    UpdateControls();
}

std::vector<std::uint16_t> TestView::PassedCharacters() const
{
    return CharactersWith(TestState::Passed);
}

std::vector<std::uint16_t> TestView::FailedCharacters() const
{
    return CharactersWith(TestState::Failed);
}

std::vector<std::uint16_t> TestView::CharactersWith(TestState state) const
{
    std::vector<std::uint16_t> ids;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].Status() == state) {
            ids.push_back(m_characterIds[i]);
        }
    }
    return ids;
}

bool TestView::AnyOpen() const
{
    return std::any_of(m_records.begin(), m_records.end(),
                       [](const TestRecord& record) { return record.Status() == TestState::Open; });
}

void TestView::ChooseNextQuestion()
{
    m_currentCharacter.reset();
    std::size_t i = 0;
    while (i < m_records.size() && m_records[i].Status() != TestState::Open) {
        ++i;
    }
    if (i == m_records.size()) {
        ShowPage(nullptr);
        return;
    }
    // The open character with the fewest attempts, the first one on a tie.
    for (std::size_t j = i + 1; j < m_records.size(); ++j) {
        if (m_records[j].Attempts() < m_records[i].Attempts() && m_records[j].Status() == TestState::Open) {
            i = j;
        }
    }
    m_currentCharacterIndex = i;

    // The open page with the fewest attempts; on a tie the page at the current index when it is open, which
    // makes the pages alternate, otherwise the first open one.
    if (m_currentPageIndex >= m_pages.size()) {
        m_currentPageIndex = 0;
    }
    const std::vector<TestEntry>& entries = m_records[i].entries;
    std::size_t c = m_currentPageIndex;
    for (std::size_t k = 0; k < m_pages.size(); ++k) {
        if (entries[k].state != TestState::Open) {
            continue;
        }
        if (entries[k].Attempts() < entries[c].Attempts()) {
            c = k;
        } else if (entries[c].state != TestState::Open) {
            c = k;
        }
    }
    m_currentPageIndex = c;
    LoadQuestion(i, c);
}

void TestView::LoadQuestion(std::size_t characterIndex, std::size_t pageIndex)
{
    const bool loaded = CatchDataErrors(*this, [&] {
        // The database may have failed when the view was made; the test needs it now.
        if (m_database == nullptr) {
            m_database = &GetDatabase();
        }
        std::unique_ptr<HarunamiCommon::Character> character =
            LoadCharacterRecord(*m_database, m_characterIds[characterIndex]);
        // Only a question the page could prepare counts as asked.
        m_pages[pageIndex]->SetCharacter(*character);
        m_currentCharacter = std::move(character);
    });
    if (loaded) {
        ShowPage(m_pages[pageIndex]);
    }
}

void TestView::ShowPage(TestPage* page)
{
    m_pageArea->setCurrentWidget(page != nullptr ? static_cast<QWidget*>(page) : m_noPage);
    if (page != nullptr) {
        page->setFocus();
    }
}

void TestView::PageResult(std::size_t pageIndex, bool right)
{
    // Only the page that carries the question may answer it.
    if (!m_currentCharacter || pageIndex != m_currentPageIndex ||
        m_currentCharacterIndex >= m_records.size()) {
        return;
    }
    TestEntry& entry = m_records[m_currentCharacterIndex].entries[pageIndex];
    if (right) {
        entry.AddCorrect();
    } else {
        entry.AddWrong();
    }
    UpdateControls();
}

void TestView::Abort()
{
    emit testAborted();
}

void TestView::Cancel()
{
    Abort();
}

void TestView::SetGuideLinesShown(bool shown)
{
    m_writingPage->SetGuideLinesShown(shown);
}

void TestView::Next()
{
    if (m_currentCharacter) {
        // The following question prefers the other page.
        ++m_currentPageIndex;
    }
    if (AnyOpen()) {
        ChooseNextQuestion();
        UpdateControls();
        return;
    }
    // The receiver may restart or hide this view before the emit returns.
    emit testFinished();
}

void TestView::UpdateControls()
{
    const bool answered = m_currentCharacter && m_currentPageIndex < m_pages.size() &&
                          m_pages[m_currentPageIndex]->IsAnswered();
    m_next->setEnabled(answered);
    m_abort->setEnabled(true);
    // Enter goes to Next only while it can act; otherwise no button carries the default mark.
    SetDefaultButton(answered ? m_next : nullptr);
}

} // namespace Harunami
