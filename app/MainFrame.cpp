// SPDX-License-Identifier: MIT
#include "app/MainFrame.h"

#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/StatisticsDialog.h"
#include "app/dialogs/UserManagerDialog.h"
#include "app/shell/Application.h"
#include "app/shell/ChangedConfigQuestion.h"
#include "app/shell/DataErrors.h"
#include "app/shell/DialogUnits.h"
#include "app/shell/FailedSave.h"
#include "app/shell/HelpSystem.h"
#include "app/shell/LastChanceSave.h"
#include "app/shell/ProgramSettings.h"
#include "app/shell/Services.h"
#include "app/shell/WindowPlacement.h"
#include "app/views/CategoriesView.h"
#include "app/views/CategoryView.h"
#include "app/views/LessonView.h"
#include "app/views/ReviewView.h"
#include "app/views/TestView.h"
#include "app/views/WritingTestPage.h"
#include "app/widgets/ProgramImages.h"
#include "app/widgets/SplashWindow.h"
#include "app/widgets/ViewMnemonics.h"
#include "common/ConfigStore.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

namespace Harunami {

namespace {
// How often a close that waits for a modal dialog looks again.
constexpr int CloseRetryMilliseconds = 50;
constexpr int DesignedZoom = 100;

// The event that carries the save after a change.
const QEvent::Type SaveEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
} // namespace

using HarunamiCommon::UserProgress;

MainFrame::Options MainFrame::DefaultOptions()
{
    return {QString::fromLatin1(SplashWindow::DefaultPicture)};
}

MainFrame::MainFrame()
{
    // The program ends when the frame's close went through (PostQuit), not when its last window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(QIcon(QStringLiteral(":/harunami/icon.png")));
}

MainFrame::~MainFrame()
{
    // The views go before the progress they were lent; the help filter removes itself as it goes.
    delete takeCentralWidget();
}

std::unique_ptr<MainFrame> MainFrame::Create(const QRect& firstRect, const Options& options)
{
    return std::unique_ptr<MainFrame>(static_cast<MainFrame*>(Start(firstRect, options).window.release()));
}

MainWindowStart MainFrame::Start(const QRect& firstRect, const Options& options)
{
    std::unique_ptr<MainFrame> frame(new MainFrame());
    if (const std::optional<int> exitCode = frame->Initialise(firstRect, options)) {
        return MainWindowStart::Ended(*exitCode);
    }
    return frame;
}

std::optional<int> MainFrame::Initialise(const QRect& firstRect, const Options& options)
{
    setGeometry(firstRect);
    SplashWindow splash(options.splashPicture);
    if (!options.splashPicture.isEmpty()) {
        splash.Show();
    }
    setWindowTitle(QString::fromLatin1(Title));

    std::unique_ptr<UserProgress> progress;
    bool chosen = false;
    const bool opened = CatchDataErrors(*this, [&] {
        GetDatabase().Preload(&splash);
        m_store = &GetStore();
        AskBeforeOverwritingChanges();
        if (const std::error_code cannotSave = m_store->CheckCanSave()) {
            splash.Close();
            ReportUnwritableDataFolder(nullptr, m_store->GetLocation(), cannotSave);
            // Every later save fails the same way: it is not reported again.
            m_reportedSaveFailure = cannotSave;
        }
        progress = ChooseLearner(splash);
        chosen = progress != nullptr;
    });
    if (!opened || !chosen) {
        // The window never showed: its placement is not saved over the stored one.
        ReleaseServices();
        return opened ? NormalExitCode : FailureExitCode;
    }

    CreateMenuBar();
    CreateViews();
    ApplyViewSettings();
    RestoreWindowPlacement(*this);
    splash.Close();
    m_contextHelp = std::make_unique<ContextHelpFilter>(ProcessHelp());
    qApp->installEventFilter(m_contextHelp.get());
    qApp->installEventFilter(new ViewMnemonics(*this, [this] { return m_currentView.data(); }));
    // A display connection that breaks ends the process without this window's close: it saves then.
    m_lastChanceSave = std::make_unique<LastChanceSave>([this] {
        if (!m_closed && m_userProgress) {
            if (m_currentView == m_testView) {
                RecordTest();
            }
            // Nobody can answer a question now: a changed config.xml is kept beside it and the save goes on.
            m_store->SetChangedOnDiskQuestion({});
            m_store->SaveProgress(*m_userProgress);
        }
    });
    CatchDataErrors(*this, [&] { SetUserProgress(std::move(progress)); });
    return std::nullopt;
}

std::unique_ptr<UserProgress> MainFrame::ChooseLearner(SplashWindow& splash)
{
    std::string name = m_store->GetCurrentUser();
    if (name.empty() && m_store->GetUserCount() == 1) {
        name = m_store->GetUserName(0);
    }
    std::unique_ptr<UserProgress> progress = m_store->OpenUser(name);
    if (progress) {
        return progress;
    }
    // The preload is done: the splash window goes before the question, so nothing stays behind it.
    splash.Close();
    UserManagerDialog dialog(QApplication::activeWindow());
    if (dialog.Run() != UserManagerDialog::Outcome::Open) {
        return nullptr;
    }
    return m_store->OpenUser(dialog.GetSelectedUser());
}

void MainFrame::AskBeforeOverwritingChanges()
{
    // A test's store may outlive the frame; the box has no owner window then.
    m_store->SetChangedOnDiskQuestion([frame = QPointer<MainFrame>(this)](const std::filesystem::path& file) {
        QWidget* owner = QApplication::activeModalWidget();
        return AskAboutChangedConfig(owner != nullptr ? owner : frame.data(), file);
    });
}

void MainFrame::CreateMenuBar()
{
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);
    const auto add = [this](QMenu& menu, const QString& text, auto slot, const QKeySequence& shortcut = {}) {
        QAction* action = menu.addAction(text);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    m_usersAction = add(*file, QStringLiteral("&Users"), &MainFrame::RunUserManager);
    m_usersAction->setIcon(QIcon(UsersMenuImage()));
    file->addSeparator();
    m_exitAction = add(
        *file, QStringLiteral("E&xit"), [this] { PostCloseRequest(*this); },
        QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    m_undoForgetAction = add(
        *edit, QStringLiteral("&Undo Forget"),
        [this] {
            if (!m_closed) {
                CatchDataErrors(*this, [this] { m_categoryView->UndoForget(); });
            }
        },
        QKeySequence::Undo);
    // Only while the category view has a Forget to undo; the view says when that changes.
    m_undoForgetAction->setEnabled(false);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    m_zoomInAction = add(*view, QStringLiteral("Zoom &In"), &MainFrame::ZoomIn);
    m_zoomInAction->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_zoomOutAction = add(*view, QStringLiteral("Zoom &Out"), &MainFrame::ZoomOut, QKeySequence::ZoomOut);
    m_resetZoomAction =
        add(*view, QStringLiteral("&Reset Zoom"), &MainFrame::ResetZoom, QKeySequence(Qt::CTRL | Qt::Key_0));
    view->addSeparator();
    m_guideLinesAction = view->addAction(QStringLiteral("&Guide Lines"));
    m_guideLinesAction->setCheckable(true);
    connect(m_guideLinesAction, &QAction::toggled, this, &MainFrame::SetGuideLines);
    m_explainMistakesAction = view->addAction(QStringLiteral("&Explain Mistakes"));
    m_explainMistakesAction->setCheckable(true);
    connect(m_explainMistakesAction, &QAction::toggled, this, &MainFrame::SetExplainMistakes);

    QMenu* learned = bar->addMenu(QStringLiteral("Learne&d"));
    m_reviewAction = add(*learned, QStringLiteral("&Review"), &MainFrame::ReviewFromMenu,
                         QKeySequence(Qt::CTRL | Qt::Key_R));
    m_statisticsAction = add(*learned, QStringLiteral("&Statistics"), &MainFrame::ShowStatistics);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    m_contentsAction = add(*help, QStringLiteral("&Contents"), [this] { ProcessHelp().ShowContents(this); });
    m_contentsAction->setIcon(QIcon(ContentsMenuImage()));
    QMenu* links = help->addMenu(QStringLiteral("&Links"));
    m_webSiteAction = add(*links, QStringLiteral("&Velmora Software site"), [] { OpenWebSite(); });
    links->menuAction()->setVisible(HasWebSite());
    help->addSeparator();
    m_aboutAction = add(*help, QStringLiteral("&About"), [] { ShowAbout(); });
}

void MainFrame::CreateViews()
{
    auto* area = new QWidget(this);
    auto* layout = new QGridLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_categoriesView = new CategoriesView(area);
    m_lessonView = new LessonView(area);
    m_testView = new TestView(area);
    m_categoryView = new CategoryView(area);
    m_reviewView = new ReviewView(area);
    for (QWidget* view : std::initializer_list<QWidget*>{m_categoriesView, m_lessonView, m_testView,
                                                         m_categoryView, m_reviewView}) {
        // All in one place, one shown at a time; the hidden ones still count for the window's smallest size,
        // so that it does not change as the learner moves between them.
        QSizePolicy policy = view->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        view->setSizePolicy(policy);
        view->hide();
        layout->addWidget(view, 0, 0);
    }
    setCentralWidget(area);
    ConnectViews();
}

void MainFrame::ConnectViews()
{
    // A view's work for what it reported may read the database; a failure there ends the program. Once
    // closed, the database and the store are released: a click still queued then (a button's delayed click
    // after a key press) must not start a view on them.
    const auto guarded = [this](auto work) {
        return [this, work] {
            if (!m_closed) {
                CatchDataErrors(*this, [this, &work] { std::invoke(work, *this); });
            }
        };
    };
    connect(m_categoriesView, &CategoriesView::categoryOpened, this, guarded(&MainFrame::OpenCategory));
    // A category asked for from a search opens as if chosen in the list.
    const auto openSearched = [this](int categoryId) {
        if (!m_closed) {
            CatchDataErrors(*this, [this, categoryId] {
                if (m_categoriesView->SelectCategory(static_cast<std::uint16_t>(categoryId))) {
                    OpenCategory();
                }
            });
        }
    };
    connect(m_categoriesView, &CategoriesView::categoryRequested, this, openSearched);
    connect(m_categoryView, &CategoryView::categoryRequested, this, openSearched);
    connect(m_categoryView, &CategoryView::lessonRequested, this, guarded(&MainFrame::StartLesson));
    connect(m_categoryView, &CategoryView::learnOneRequested, this, [this](int characterId) {
        if (!m_closed) {
            CatchDataErrors(*this, [this, characterId] { LearnOne(characterId); });
        }
    });
    connect(m_categoryView, &CategoryView::testRequested, this, guarded(&MainFrame::StartTest));
    connect(m_categoryView, &CategoryView::backRequested, this, guarded(&MainFrame::BackToCategories));
    connect(m_categoryView, &CategoryView::undoForgetChanged, m_undoForgetAction, &QAction::setEnabled);
    connect(m_categoryView, &CategoryView::progressChanged, this, [this] {
        ++m_unsaved.otherChanges;
        ProgressChanged();
    });
    connect(m_lessonView, &LessonView::lessonCompleted, this, guarded(&MainFrame::LessonCompleted));
    connect(m_lessonView, &LessonView::lessonAborted, this, guarded(&MainFrame::ReturnToCategory));
    connect(m_lessonView, &LessonView::summaryClosed, this, guarded(&MainFrame::ReturnToCategory));
    connect(m_testView, &TestView::testFinished, this, guarded(&MainFrame::TestEnded));
    connect(m_testView, &TestView::testAborted, this, guarded(&MainFrame::TestEnded));
    connect(m_categoriesView, &CategoriesView::reviewRequested, this,
            guarded([](MainFrame& frame) { frame.StartReview(true); }));
    connect(m_categoryView, &CategoryView::reviewRequested, this,
            guarded([](MainFrame& frame) { frame.StartReview(false); }));
    connect(m_reviewView, &ReviewView::reviewFinished, this, guarded(&MainFrame::ReviewEnded));
    connect(m_reviewView, &ReviewView::reviewAborted, this, guarded(&MainFrame::ReviewEnded));
}

void MainFrame::ApplyViewSettings()
{
    const std::unique_ptr<QSettings> settings = OpenProgramSettings();
    const int zoom = settings->value(QLatin1String(SettingKeys::ZoomPercent), DesignedZoom).toInt();
    m_zoomPercent = 0;
    SetZoom(std::find(ZoomSteps.begin(), ZoomSteps.end(), zoom) != ZoomSteps.end() ? zoom : DesignedZoom);
    const bool guides = settings->value(QLatin1String(SettingKeys::GuideLines), true).toBool();
    {
        // Applied once, below, not again through the action's toggled signal.
        const QSignalBlocker blocker(m_guideLinesAction);
        m_guideLinesAction->setChecked(guides);
    }
    SetGuideLines(guides);
    const bool explain = settings->value(QLatin1String(SettingKeys::ExplainMistakes), true).toBool();
    {
        const QSignalBlocker blocker(m_explainMistakesAction);
        m_explainMistakesAction->setChecked(explain);
    }
    SetExplainMistakes(explain);
}

void MainFrame::OpenCategory()
{
    if (!m_userProgress) {
        return;
    }
    // The user never opened the category: GetCategory makes its empty entry.
    m_currentCategory = &m_userProgress->GetCategory(m_categoriesView->GetSelectedCategory());
    m_categoryView->SetCategory(*m_currentCategory);
    ShowView(*m_categoryView);
}

void MainFrame::StartLesson()
{
    const std::vector<std::uint16_t> characters = m_categoryView->PickLessonCharacters(LessonSize);
    // A category view that holds no category, or nothing left to learn, has no lesson to give: the
    // lesson is over before it began, and the category view shows what there is.
    if (m_currentCategory == nullptr || characters.empty()) {
        ReturnToCategory();
        return;
    }
    m_lessonView->Start(characters);
    ShowView(*m_lessonView);
}

void MainFrame::LearnOne(int characterId)
{
    if (m_currentCategory == nullptr) {
        return;
    }
    m_lessonView->Start({static_cast<std::uint16_t>(characterId)});
    ShowView(*m_lessonView);
}

void MainFrame::StartTest()
{
    if (m_currentCategory == nullptr) {
        return;
    }
    std::vector<std::uint16_t> ids;
    const std::uint16_t count = std::min(TestSize, m_currentCategory->GetUntestedCount());
    for (std::uint16_t i = 0; i < count; ++i) {
        ids.push_back(m_currentCategory->GetUntested(i));
    }
    m_testView->Start(ids);
    ShowView(*m_testView);
}

void MainFrame::BackToCategories()
{
    ShowView(*m_categoriesView);
    m_categoriesView->RefreshSelectedCategory();
}

void MainFrame::LessonCompleted()
{
    if (m_currentCategory != nullptr) {
        // A character taught again goes into the untested list again: nothing checks for it.
        for (const std::uint16_t id : m_lessonView->LearnedCharacters()) {
            m_currentCategory->AddUntested(id);
        }
        ++m_unsaved.lessons;
        ProgressChanged();
    }
    // The lesson view shows its summary; the category view returns when the learner has read it.
}

void MainFrame::TestEnded()
{
    ApplyTest();
    if (m_currentCategory != nullptr) {
        ++m_unsaved.tests;
        ProgressChanged();
    }
    ReturnToCategory();
}

void MainFrame::ReturnToCategory()
{
    if (m_currentCategory == nullptr) {
        ShowView(*m_categoriesView);
        return;
    }
    m_categoryView->SetCategory(*m_currentCategory);
    ShowView(*m_categoryView);
}

void MainFrame::ApplyTest()
{
    RecordTest();
    m_testView->Start({});
}

void MainFrame::RecordTest()
{
    if (m_currentCategory != nullptr) {
        // A passed character is learned and, unless a retest kept its review, first due tomorrow.
        for (const std::uint16_t id : m_testView->PassedCharacters()) {
            m_scheduler.MarkLearned(*m_currentCategory, id);
        }
        // A failed character is one to be learned again.
        for (const std::uint16_t id : m_testView->FailedCharacters()) {
            m_currentCategory->RemoveUntested(id);
        }
    }
}

void MainFrame::SetClock(HarunamiCommon::Clock clock)
{
    m_clock = clock ? std::move(clock) : HarunamiCommon::SystemClock();
    m_scheduler = HarunamiCommon::ReviewScheduler(m_clock);
    m_categoriesView->SetClock(m_clock);
    m_categoryView->SetClock(m_clock);
    m_reviewView->SetClock(m_clock);
    CatchDataErrors(*this, [this] { m_categoriesView->RefreshAllCategories(); });
    if (m_currentView == m_categoryView) {
        m_categoryView->RefreshDue();
    }
}

void MainFrame::ReviewFromMenu()
{
    if (m_closed || !m_userProgress) {
        return;
    }
    if (m_currentView == m_categoryView && m_currentCategory != nullptr) {
        CatchDataErrors(*this, [this] { StartReview(false); });
    } else if (m_currentView == m_categoriesView) {
        CatchDataErrors(*this, [this] { StartReview(true); });
    }
}

void MainFrame::StartReview(bool wholeCategoryList)
{
    if (!m_userProgress || (!wholeCategoryList && m_currentCategory == nullptr)) {
        return;
    }
    const auto limit = static_cast<std::size_t>(ReviewSessionSize());
    std::vector<HarunamiCommon::DueReview> due =
        wholeCategoryList ? m_scheduler.DueReviews(*m_userProgress, GetDatabase().CategoryCount(), limit)
                          : m_scheduler.DueReviews(*m_currentCategory, limit);
    // Nothing due still opens the view: its summary says so, which the menu item would otherwise not.
    m_reviewOfAllCategories = wholeCategoryList;
    m_reviewView->Start(*m_userProgress, std::move(due));
    ShowView(*m_reviewView);
}

void MainFrame::ReviewEnded()
{
    const auto reviewed = static_cast<int>(m_reviewView->Results().size());
    m_reviewView->Clear();
    // The moved schedules are kept at once, as a test's results are.
    if (reviewed > 0) {
        m_unsaved.reviews += reviewed;
        ProgressChanged();
    }
    if (m_reviewOfAllCategories || m_currentCategory == nullptr) {
        ShowView(*m_categoriesView);
        m_categoriesView->RefreshAllCategories();
        return;
    }
    ReturnToCategory();
}

void MainFrame::ShowStatistics()
{
    if (m_closed || !m_userProgress) {
        return;
    }
    CatchDataErrors(*this, [this] {
        StatisticsDialog dialog(StatisticsData::Gather(*m_userProgress, GetDatabase(), m_scheduler.Now()),
                                this);
        dialog.exec();
    });
}

void MainFrame::ShowView(QWidget& view)
{
    if (&view == m_currentView) {
        return;
    }
    QWidget* previous = m_currentView;
    m_currentView = &view;
    // A review starts from the two lists only, never in the middle of a lesson, a test or a review.
    m_reviewAction->setEnabled(&view == m_categoriesView || &view == m_categoryView);
    view.show();
    if (previous != nullptr) {
        previous->hide();
    }
    FocusCurrentView();
}

void MainFrame::FocusCurrentView()
{
    QWidget* view = m_currentView;
    if (view == nullptr) {
        return;
    }
    // A view that placed the focus itself keeps it, as a dialog keeps its focused control.
    if (QWidget* focus = view->focusWidget(); focus != nullptr && view->isAncestorOf(focus)) {
        focus->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* w = view->nextInFocusChain(); w != nullptr && w != view; w = w->nextInFocusChain()) {
        if (view->isAncestorOf(w) && w->isVisibleTo(view) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) != 0) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    view->setFocus(Qt::OtherFocusReason);
}

void MainFrame::SaveOpenUserIfCurrent()
{
    if (m_userProgress && m_userProgress->GetName() &&
        HarunamiCommon::UserNamesEqualIgnoringCase(*m_userProgress->GetName(), m_store->GetCurrentUser())) {
        if (m_store->SaveProgress(*m_userProgress)) {
            MarkSaved();
        }
    }
}

void MainFrame::ProgressChanged()
{
    if (m_saveScheduled || m_closed) {
        return;
    }
    m_saveScheduled = true;
    // At the priority of the window's update requests, so that the repaint the change asked for, posted
    // before, comes first: the learner sees the next view before the file is written.
    QCoreApplication::postEvent(this, new QEvent(SaveEvent), Qt::LowEventPriority);
}

void MainFrame::customEvent(QEvent* event)
{
    if (event->type() != SaveEvent) {
        QMainWindow::customEvent(event);
        return;
    }
    m_saveScheduled = false;
    SaveAfterChange();
}

void MainFrame::SaveAfterChange()
{
    if (m_closed || !m_userProgress) {
        return;
    }
    // A failed save leaves the window open and the progress in memory for the next try; other failures of
    // the data files end the program as everywhere.
    CatchDataErrors(*this, [this] {
        try {
            SaveOpenUserIfCurrent();
        } catch (const HarunamiCommon::ConfigSaveException& error) {
            if (m_reportedSaveFailure != error.Reason()) {
                m_reportedSaveFailure = error.Reason();
                ReportAutomaticSaveFailure(this, error);
            }
        }
    });
}

void MainFrame::MarkSaved()
{
    m_unsaved = {};
    m_lastSaved = QDateTime::currentDateTime();
    m_reportedSaveFailure.reset();
}

QString MainFrame::UnsavedWorkText() const
{
    const QString name = m_userProgress && m_userProgress->GetName()
                             ? QString::fromLocal8Bit(*m_userProgress->GetName())
                             : QStringLiteral("the learner");
    QStringList parts;
    const auto count = [&parts](int n, const char* one, const char* many) {
        if (n > 0) {
            parts.append(n == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(n));
        }
    };
    count(m_unsaved.lessons, "1 lesson", "%1 lessons");
    count(m_unsaved.tests, "1 test", "%1 tests");
    count(m_unsaved.reviews, "1 reviewed character", "%1 reviewed characters");
    count(m_unsaved.otherChanges, "1 Forget or Retest", "%1 Forgets or Retests");
    const QString since = m_lastSaved.isValid()
                              ? QStringLiteral("since %1").arg(m_lastSaved.toString(QStringLiteral("HH:mm")))
                              : QStringLiteral("in this session");
    if (parts.isEmpty()) {
        return QStringLiteral("no finished lesson or test of %1 (nothing was finished %2)").arg(name, since);
    }
    const QString last = parts.takeLast();
    const QString list =
        parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("what %1 did %2: %3").arg(name, since, list);
}

void MainFrame::SetUserProgress(std::unique_ptr<UserProgress> progress)
{
    // A failed save keeps the old learner open until the window closes.
    if (!CatchDataErrors(*this, [this] { SaveOpenUserIfCurrent(); })) {
        return;
    }
    TakeUserProgress(std::move(progress));
}

void MainFrame::TakeUserProgress(std::unique_ptr<UserProgress> progress)
{
    // The category view was lent a category of the outgoing progress: it lets go before the progress goes,
    // whether or not another learner comes.
    m_categoryView->ClearCategory();
    m_reviewView->Clear();
    m_currentCategory = nullptr;
    m_userProgress = std::move(progress);
    m_unsaved = {};
    m_lastSaved = QDateTime::currentDateTime();
    if (!m_userProgress) {
        m_categoriesView->SetUser(nullptr);
        hide();
        return;
    }
    m_categoriesView->SetUser(m_userProgress.get());
    ShowView(*m_categoriesView);
    show();
}

void MainFrame::DropDeletedUser()
{
    SetUserProgress(nullptr);
}

void MainFrame::RunUserManager()
{
    CatchDataErrors(*this, [this] {
        UserManagerDialog dialog(this);
        connect(&dialog, &UserManagerDialog::currentUserDeleted, this, &MainFrame::DropDeletedUser);
        std::unique_ptr<UserProgress> progress;
        if (dialog.Run() == UserManagerDialog::Outcome::Open) {
            // An interrupted test keeps what was decided, as on closing.
            if (m_userProgress && m_currentView == m_testView) {
                ApplyTest();
            }
            // The outgoing learner is saved before the chosen one is read: opening makes the chosen one
            // current, and reopening the same learner must read what was just done.
            SaveOpenUserIfCurrent();
            progress = m_store->OpenUser(dialog.GetSelectedUser());
        }
        if (progress) {
            TakeUserProgress(std::move(progress));
        } else if (!m_userProgress) {
            PostCloseRequest(*this);
        }
    });
}

void MainFrame::ZoomIn()
{
    const auto next = std::upper_bound(ZoomSteps.begin(), ZoomSteps.end(), m_zoomPercent);
    if (next != ZoomSteps.end()) {
        SetZoom(*next);
    }
}

void MainFrame::ZoomOut()
{
    const auto next = std::lower_bound(ZoomSteps.begin(), ZoomSteps.end(), m_zoomPercent);
    if (next != ZoomSteps.begin()) {
        SetZoom(*(next - 1));
    }
}

void MainFrame::ResetZoom()
{
    SetZoom(DesignedZoom);
}

void MainFrame::SetZoom(int percent)
{
    if (percent == m_zoomPercent) {
        return;
    }
    m_zoomPercent = percent;
    // The views' texts and the grids' glyphs follow the font; the canvases keep their designed sizes.
    QFont font = DialogFont();
    font.setPointSizeF(font.pointSizeF() * percent / DesignedZoom);
    centralWidget()->setFont(font);
    m_zoomInAction->setEnabled(percent < ZoomSteps.back());
    m_zoomOutAction->setEnabled(percent > ZoomSteps.front());
    OpenProgramSettings()->setValue(QLatin1String(SettingKeys::ZoomPercent), percent);
}

void MainFrame::SetGuideLines(bool shown)
{
    m_lessonView->SetGuideLinesShown(shown);
    m_testView->SetGuideLinesShown(shown);
    m_reviewView->SetGuideLinesShown(shown);
    OpenProgramSettings()->setValue(QLatin1String(SettingKeys::GuideLines), shown);
}

void MainFrame::SetExplainMistakes(bool explain)
{
    m_lessonView->SetExplainMistakes(explain);
    m_testView->WritingPage().SetExplainMistakes(explain);
    OpenProgramSettings()->setValue(QLatin1String(SettingKeys::ExplainMistakes), explain);
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    // A close request posted just before a modal dialog opened reaches the window through the dialog's event
    // loop. Closing then would release the database and the store under the dialog and under the code that
    // opened it, which both use them once the dialog ends; the close waits for the dialog instead.
    if (!m_closed && QApplication::activeModalWidget() != nullptr) {
        event->ignore();
        QTimer::singleShot(CloseRetryMilliseconds, this, [this] { close(); });
        return;
    }
    event->accept();
    if (m_closed) {
        return;
    }
    m_closed = true;
    // An interrupted test keeps what was decided; a lesson in progress is not recorded.
    bool saved = false;
    CatchDataErrors(*this, [this, &saved] {
        if (m_userProgress) {
            if (m_currentView == m_testView) {
                ApplyTest();
            }
            saved = SaveAtClose();
        } else {
            saved = true;
        }
    });
    if (saved) {
        SaveWindowPlacement(*this);
        ReleaseServices();
    }
    // Progress that could not be saved is a failure, whatever else went well.
    PostQuit(saved ? NormalExitCode : FailureExitCode);
}

bool MainFrame::SaveAtClose()
{
    for (;;) {
        try {
            m_store->SaveProgress(*m_userProgress);
            return true;
        } catch (const HarunamiCommon::ConfigSaveException& error) {
            switch (AskAboutFailedSave(this, error, UnsavedWorkText())) {
            case FailedSaveChoice::Retry:
                break;
            case FailedSaveChoice::SaveCopy:
                if (SaveCopyElsewhere()) {
                    return false;
                }
                break;
            case FailedSaveChoice::CloseWithoutSaving:
                return false;
            }
        }
    }
}

bool MainFrame::SaveCopyElsewhere()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    const QString suggested = QDir(folder).filePath(
        QStringLiteral("Harunami progress %1.xml")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmm"))));
    const QString file = ChooseCopyLocation(this, suggested);
    if (file.isEmpty()) {
        return false;
    }
    try {
        m_store->SaveCopyTo(*m_userProgress, QFile::encodeName(file).toStdString());
        return true;
    } catch (const HarunamiCommon::ConfigSaveException& error) {
        ReportFailedCopy(this, error);
        return false;
    }
}

void MainFrame::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    FocusCurrentView();
}

} // namespace Harunami
