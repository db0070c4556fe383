// SPDX-License-Identifier: MIT
#include "app/views/TestView.h"

#include "app/shell/DataErrors.h"
#include "app/shell/Services.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/WritingTestPage.h"

#include <algorithm>

namespace Harunami {

namespace {
constexpr int ViewWidth = 197;
constexpr int ViewHeight = 264;
// Right answers beyond the wrong ones that pass a page, and wrong answers that fail it.
constexpr std::uint16_t PassMargin = 2;
constexpr std::uint16_t WrongToFail = 2;

constexpr ControlEntry ViewControls[] = {
    {TestView::AbortId, ControlKind::PushButton, "&Abort", {7, 243, 50, 14}},
    {TestView::NextId, ControlKind::PushButton, "&Next", {140, 243, 50, 14}},
};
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

TestView::TestView(QWidget* parent) : DialogPanel(parent, ViewWidth, ViewHeight, ViewControls)
{
    m_database = TakeDatabase(*this);
    auto writing = std::make_unique<WritingTestPage>(this);
    auto reading = std::make_unique<ReadingTestPage>(this);
    m_writingPage = writing.get();
    m_readingPage = reading.get();
    m_pages.push_back(std::move(writing));
    m_pages.push_back(std::move(reading));
    for (std::size_t k = 0; k < m_pages.size(); ++k) {
        QWidget& page = m_pages[k]->Window();
        // The pages cover everything above the buttons.
        page.move(0, 0);
        m_pageResults.On(page, VN_ANSWER_RIGHT, [this, k](std::uint16_t) { PageResult(k, true); });
        m_pageResults.On(page, VN_ANSWER_WRONG, [this, k](std::uint16_t) { PageResult(k, false); });
    }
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
        // No question: no page may go on showing a character that is gone.
        for (const std::unique_ptr<TestPage>& page : m_pages) {
            page->Window().hide();
        }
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
            LoadQuestionCharacter(*m_database, m_characterIds[characterIndex]);
        // Only a question the page could prepare counts as asked.
        m_pages[pageIndex]->SetCharacter(*character);
        m_currentCharacter = std::move(character);
    });
    if (!loaded) {
        return;
    }
    for (std::size_t k = 0; k < m_pages.size(); ++k) {
        if (k != pageIndex) {
            m_pages[k]->Window().hide();
        }
    }
    QWidget& page = m_pages[pageIndex]->Window();
    page.show();
    page.setFocus();
}

void TestView::OnViewNotify(const QWidget& sender, std::uint32_t parameter)
{
    m_pageResults.Dispatch(sender, parameter);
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

void TestView::OnCommand(int id)
{
    switch (id) {
    case NextId:
        Next();
        break;
    case AbortId:
    case CommandCancel:
        SendViewNotify(*this, VN_TEST_ABORTED);
        break;
    default:
        break;
    }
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
    // The receiver may restart or hide this view before the call returns.
    SendViewNotify(*this, VN_TEST_FINISHED);
}

void TestView::UpdateControls()
{
    const bool answered = m_currentCharacter && m_currentPageIndex < m_pages.size() &&
                          m_pages[m_currentPageIndex]->IsAnswered();
    Controls().EnableControl(NextId, answered);
    Controls().EnableControl(AbortId, true);
    // Enter goes to Next only while it can act; otherwise no button carries the default mark.
    Controls().SetDefaultButton(answered ? NextId : NoControlId);
}

} // namespace Harunami
