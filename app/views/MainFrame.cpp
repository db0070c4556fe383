// SPDX-License-Identifier: MIT
#include "app/views/MainFrame.h"

#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/UserManagerDialog.h"
#include "app/shell/Application.h"
#include "app/shell/DataErrors.h"
#include "app/shell/HelpSystem.h"
#include "app/shell/LastChanceSave.h"
#include "app/shell/ProgramSettings.h"
#include "app/shell/Services.h"
#include "app/shell/WindowPlacement.h"
#include "app/views/CategoriesView.h"
#include "app/views/CategoryView.h"
#include "app/views/LessonView.h"
#include "app/views/TestView.h"
#include "app/widgets/ProgramImages.h"
#include "app/widgets/SplashWindow.h"
#include "common/ConfigStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>

namespace Harunami {

namespace {
// How often a close that waits for a modal dialog looks again.
constexpr int CloseRetryMilliseconds = 50;
} // namespace

using HarunamiCommon::UserProgress;

MainFrame::Options MainFrame::DefaultOptions()
{
    return {QString::fromLatin1(SplashWindow::DefaultPicture)};
}

MainFrame::MainFrame()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint)
{
    setObjectName(QStringLiteral("Harunami Mainframe Class"));
    // The program ends when the frame's close went through (PostQuit), not when its last window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(QIcon(QStringLiteral(":/harunami/icon.png")));
}

// The views go before the window's other children; the help filter removes itself as it goes.
MainFrame::~MainFrame() = default;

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
        // Over the splash window, so that no window manager keeps the splash above the question.
        progress = ChooseLearner(splash.Window() != nullptr ? splash.Window() : QApplication::activeWindow());
        chosen = progress != nullptr;
    });
    if (!opened || !chosen) {
        // The window never showed: its placement is not saved over the stored one.
        ReleaseServices();
        return opened ? NormalExitCode : FailureExitCode;
    }

    RestoreWindowPlacement(*this);
    CreateMenuBar();
    CreateViews();
    splash.Close();
    m_contextHelp = std::make_unique<ContextHelpFilter>(ProcessHelp());
    qApp->installEventFilter(m_contextHelp.get());
    // A display connection that breaks ends the process without this window's close: it saves then.
    m_lastChanceSave = std::make_unique<LastChanceSave>([this] {
        if (!m_closed && m_userProgress) {
            if (m_currentView == m_testView.get()) {
                RecordTest();
            }
            m_store->SaveProgress(*m_userProgress);
        }
    });
    CatchDataErrors(*this, [&] { SetUserProgress(std::move(progress)); });
    return std::nullopt;
}

std::unique_ptr<UserProgress> MainFrame::ChooseLearner(QWidget* owner)
{
    std::string name = m_store->GetCurrentUser();
    if (name.empty() && m_store->GetUserCount() == 1) {
        name = m_store->GetUserName(0);
    }
    std::unique_ptr<UserProgress> progress = m_store->OpenUser(name);
    if (progress) {
        return progress;
    }
    UserManagerDialog dialog(owner);
    if (dialog.Run() != UserManagerDialog::OpenResult) {
        return nullptr;
    }
    return m_store->OpenUser(dialog.GetSelectedUser());
}

void MainFrame::CreateMenuBar()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setNativeMenuBar(false);
    const auto add = [this](QMenu& menu, const char* text, int id, const QPixmap& image = {}) {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setData(id);
        if (!image.isNull()) {
            action->setIcon(QIcon(image));
        }
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    };
    QMenu* file = m_menuBar->addMenu(QStringLiteral("File"));
    add(*file, "Users", UsersCommand, UsersMenuImage());
    file->addSeparator();
    add(*file, "Exit", ExitCommand);
    QMenu* help = m_menuBar->addMenu(QStringLiteral("Help"));
    add(*help, "Contents", ContentsCommand, ContentsMenuImage());
    QMenu* links = help->addMenu(QStringLiteral("Links"));
    add(*links, "Velmora Software site", WebSiteCommand);
    links->menuAction()->setVisible(HasWebSite());
    help->addSeparator();
    add(*help, "About", AboutCommand);
    m_menuBar->setGeometry(0, 0, width(), m_menuBar->sizeHint().height());
    m_menuBar->show();
}

void MainFrame::CreateViews()
{
    m_categoriesView = std::make_unique<CategoriesView>(this);
    m_lessonView = std::make_unique<LessonView>(this);
    m_testView = std::make_unique<TestView>(this);
    m_categoryView = std::make_unique<CategoryView>(this);
    for (QWidget* view : std::initializer_list<QWidget*>{m_categoriesView.get(), m_lessonView.get(),
                                                         m_testView.get(), m_categoryView.get()}) {
        view->hide();
        view->move(0, BarHeight());
    }
    MapNotifications();
}

void MainFrame::MapNotifications()
{
    ViewNotifyMap& map = m_notifications;
    map.On(*m_categoriesView, VN_OPEN_CATEGORY, [this](std::uint16_t) {
        if (!m_userProgress) {
            return;
        }
        // The user never opened the category: GetCategory makes its empty entry.
        m_currentCategory = &m_userProgress->GetCategory(m_categoriesView->GetSelectedCategory());
        m_categoryView->SetCategory(*m_currentCategory);
        ShowView(*m_categoryView);
    });
    map.On(*m_categoryView, VN_START_LESSON, [this](std::uint16_t) {
        m_lessonView->Start(m_categoryView->PickLessonCharacters(LessonSize));
        ShowView(*m_lessonView);
    });
    map.On(*m_categoryView, VN_LEARN_ONE, [this](std::uint16_t characterId) {
        m_lessonView->Start({characterId});
        ShowView(*m_lessonView);
    });
    map.On(*m_categoryView, VN_START_TEST, [this](std::uint16_t) {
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
    });
    map.On(*m_categoryView, VN_BACK, [this](std::uint16_t) {
        ShowView(*m_categoriesView);
        m_categoriesView->RefreshSelectedCategory();
    });
    map.On(*m_lessonView, VN_LESSON_COMPLETE, [this](std::uint16_t) {
        if (m_currentCategory != nullptr) {
            // A character taught again goes into the untested list again: nothing checks for it.
            for (const std::uint16_t id : m_lessonView->LearnedCharacters()) {
                m_currentCategory->AddUntested(id);
            }
        }
        ReturnToCategory();
    });
    map.On(*m_lessonView, VN_LESSON_ABORTED, [this](std::uint16_t) { ReturnToCategory(); });
    for (const std::uint16_t code : {VN_TEST_FINISHED, VN_TEST_ABORTED}) {
        map.On(*m_testView, code, [this](std::uint16_t) {
            ApplyTest();
            ReturnToCategory();
        });
    }
}

void MainFrame::OnViewNotify(const QWidget& sender, std::uint32_t parameter)
{
    // Once closed, the database and the store are released; a click still queued then (a button's delayed
    // click after a key press) must not start a view on them.
    if (m_closed) {
        return;
    }
    // A view's work for this notification may read the database; its failure ends the program.
    CatchDataErrors(*this, [&] { m_notifications.Dispatch(sender, parameter); });
}

void MainFrame::OnUserDeleted(const QWidget&)
{
    SetUserProgress(nullptr);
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
        for (const std::uint16_t id : m_testView->PassedCharacters()) {
            m_currentCategory->MarkLearned(id);
        }
        // A failed character is one to be learned again.
        for (const std::uint16_t id : m_testView->FailedCharacters()) {
            m_currentCategory->RemoveUntested(id);
        }
    }
}

int MainFrame::BarHeight() const
{
    return m_menuBar != nullptr ? m_menuBar->height() : 0;
}

void MainFrame::ShowView(QWidget& view)
{
    if (&view == m_currentView) {
        return;
    }
    const QSize size = view.size();
    QWidget* previous = m_currentView;
    m_currentView = &view;
    view.show();
    if (previous != nullptr) {
        previous->hide();
    }
    view.move(0, BarHeight());
    setFixedSize(size.width(), size.height() + BarHeight());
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
        m_store->SaveProgress(*m_userProgress);
    }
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
    m_currentCategory = nullptr;
    m_userProgress = std::move(progress);
    if (!m_userProgress) {
        hide();
        return;
    }
    m_categoriesView->SetUser(m_userProgress.get());
    // The categories view first: the view shown before may be the category view, which still holds the
    // category of the progress just destroyed and would read it when the window shows it again.
    ShowView(*m_categoriesView);
    show();
}

void MainFrame::RunCommand(int id)
{
    switch (id) {
    case UsersCommand:
        RunUserManager();
        break;
    case ExitCommand:
        PostCloseRequest(*this);
        break;
    case ContentsCommand:
        ProcessHelp().ShowContents(this);
        break;
    case WebSiteCommand:
        OpenWebSite();
        break;
    case AboutCommand:
        ShowAbout();
        break;
    default:
        break;
    }
}

void MainFrame::RunUserManager()
{
    CatchDataErrors(*this, [this] {
        UserManagerDialog dialog(this);
        std::unique_ptr<UserProgress> progress;
        if (dialog.Run() == UserManagerDialog::OpenResult) {
            // An interrupted test keeps what was decided, as on closing.
            if (m_userProgress && m_currentView == m_testView.get()) {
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
    const bool saved = CatchDataErrors(*this, [this] {
        if (m_userProgress) {
            if (m_currentView == m_testView.get()) {
                ApplyTest();
            }
            m_store->SaveProgress(*m_userProgress);
        }
    });
    if (saved) {
        SaveWindowPlacement(*this);
        ReleaseServices();
    }
    // Progress that could not be saved is a failure, whatever else went well.
    PostQuit(saved ? NormalExitCode : FailureExitCode);
}

void MainFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_menuBar != nullptr) {
        m_menuBar->setGeometry(0, 0, width(), m_menuBar->sizeHint().height());
    }
    if (m_currentView != nullptr) {
        m_currentView->setGeometry(0, BarHeight(), width(), height() - BarHeight());
    }
}

void MainFrame::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    FocusCurrentView();
}

} // namespace Harunami
