// SPDX-License-Identifier: MIT
#include "app/views/TestView.h"

#include "app/shell/DataErrors.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "app/views/CharacterRecords.h"
#include "app/views/ReadingTestPage.h"
#include "app/views/TestSummaryPage.h"
#include "app/views/ViewLayout.h"
#include "app/views/WritingTestPage.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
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
    m_summaryPage = new TestSummaryPage(m_pageArea);
    m_pageArea->addWidget(m_summaryPage);
    m_abort = MakeButton(QStringLiteral("&Abort"), this, &TestView::Abort);
    m_next = MakeButton(QStringLiteral("&Next"), this, &TestView::Next);
    m_progress = new QLabel(this);
    m_progress->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    // The pages keep their own margins; the buttons line up with them.
    const QMargins margins = ViewMargins();
    layout->setContentsMargins(0, 0, 0, margins.bottom());
    layout->setSpacing(0);
    layout->addWidget(m_pageArea, 1);
    QBoxLayout* buttons = SplitButtonRow(m_abort, m_progress, m_next);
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
    m_summaryShown = false;
    m_summaryPage->Clear();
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

std::size_t TestView::DecidedCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_records.begin(), m_records.end(),
                      [](const TestRecord& record) { return record.Status() != TestState::Open; }));
}

QString TestView::AbortQuestion()
{
    return QStringLiteral("Abort the test? Characters already decided keep their result.");
}

QString TestView::AbortTitle()
{
    return QStringLiteral("Abort Test");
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
    FocusQuestion();
}

void TestView::ShowSummary()
{
    m_currentCharacter.reset();
    const bool shown = CatchDataErrors(*this, [this] {
        if (m_database == nullptr) {
            m_database = &GetDatabase();
        }
        m_summaryPage->Show(*m_database, PassedCharacters(), FailedCharacters(), m_characterIds.size());
    });
    if (!shown) {
        // The close request that follows the box aborts, which records the same as finishing.
        ShowPage(nullptr);
        return;
    }
    m_summaryShown = true;
    m_pageArea->setCurrentWidget(m_summaryPage);
    UpdateControls();
    FocusQuestion();
}

void TestView::FocusQuestion()
{
    // A hidden view takes no focus, which would send the window's keys to it; showing it comes back here.
    if (!isVisible()) {
        return;
    }
    if (m_summaryShown) {
        m_next->setFocus();
    } else if (auto* page = qobject_cast<TestPage*>(m_pageArea->currentWidget())) {
        // Never Abort: Enter there would end the test the learner is about to begin.
        page->FirstControl().setFocus();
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
    // The writing square is disabled once complete, which would hand the focus on to whatever comes next.
    if (m_next->isEnabled() && isVisible()) {
        m_next->setFocus();
    }
}

void TestView::Abort()
{
    if (m_summaryShown) {
        return;
    }
    if (DecidedCount() > 0 && ShowMessageBox(this, AbortQuestion(), AbortTitle(), MessageIcon::Question,
                                             MessageButtons::YesNo) != MessageResult::Yes) {
        return;
    }
    emit testAborted();
}

void TestView::Cancel()
{
    if (m_summaryShown) {
        Next();
    } else {
        Abort();
    }
}

void TestView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool modified =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // Whatever has the focus, Abort included, Enter goes on while Next can.
    if (enter && !modified && isVisible() && m_next->isEnabled()) {
        event->accept();
        m_next->click();
        return;
    }
    ViewWidget::keyPressEvent(event);
}

void TestView::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit testAborted();
}

void TestView::showEvent(QShowEvent* event)
{
    ViewWidget::showEvent(event);
    FocusQuestion();
}

void TestView::SetGuideLinesShown(bool shown)
{
    m_writingPage->SetGuideLinesShown(shown);
}

void TestView::Next()
{
    if (m_summaryShown) {
        // The receiver may restart or hide this view before the emit returns.
        emit testFinished();
        return;
    }
    if (m_currentCharacter) {
        // The following question prefers the other page.
        ++m_currentPageIndex;
    }
    if (AnyOpen()) {
        ChooseNextQuestion();
        UpdateControls();
        return;
    }
    if (m_records.empty()) {
        emit testFinished();
        return;
    }
    ShowSummary();
}

void TestView::UpdateControls()
{
    const bool answered = m_currentCharacter && m_currentPageIndex < m_pages.size() &&
                          m_pages[m_currentPageIndex]->IsAnswered();
    const bool next = answered || m_summaryShown;
    m_next->setEnabled(next);
    // On the summary nothing is left to abort.
    m_abort->setEnabled(!m_summaryShown);
    // Enter goes to Next only while it can act; otherwise no button carries the default mark.
    SetDefaultButton(next ? m_next : nullptr);
    const QString progress =
        m_records.empty() ? QString()
                          : QStringLiteral("%1 of %2 decided").arg(DecidedCount()).arg(m_records.size());
    if (progress != m_progress->text()) {
        m_progress->setText(progress);
        // At once: the row would otherwise show the new text in the old room until the layout catches up.
        layout()->activate();
    }
}

} // namespace Harunami
