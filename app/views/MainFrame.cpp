// SPDX-License-Identifier: MIT
#include "app/views/MainFrame.h"

#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/UserManagerDialog.h"
#include "app/shell/Application.h"
#include "app/shell/DataErrors.h"
#include "app/shell/HelpSystem.h"
#include "app/shell/Services.h"
#include "app/shell/WindowPlacement.h"
#include "app/views/LessonView.h"
#include "app/widgets/ProgramImages.h"
#include "app/widgets/SplashWindow.h"
#include "common/ConfigStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace Harunami {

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
    setAttribute(Qt::WA_QuitOnClose, false);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(QStringLiteral(":/harunami/icon.png")));
}

// The views go before the window's other children; the help filter removes itself as it goes.
MainFrame::~MainFrame() = default;

std::unique_ptr<MainFrame> MainFrame::Create(const QRect& firstRect, const Options& options)
{
    std::unique_ptr<MainFrame> frame(new MainFrame());
    if (!frame->Initialise(firstRect, options)) {
        return nullptr;
    }
    return frame;
}

bool MainFrame::Initialise(const QRect& firstRect, const Options& options)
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
        return false;
    }

    RestoreWindowPlacement(*this);
    CreateMenuBar();
    CreateViews();
    splash.Close();
    m_contextHelp = std::make_unique<ContextHelpFilter>(ProcessHelp());
    qApp->installEventFilter(m_contextHelp.get());
    CatchDataErrors(*this, [&] { SetUserProgress(std::move(progress)); });
    return true;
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
    help->addSeparator();
    add(*help, "About", AboutCommand);
    m_menuBar->setGeometry(0, 0, width(), m_menuBar->sizeHint().height());
    m_menuBar->show();
}

void MainFrame::CreateViews()
{
    m_lessonView = std::make_unique<LessonView>(this);
    for (QWidget* view : {static_cast<QWidget*>(m_lessonView.get())}) {
        view->hide();
        view->move(0, BarHeight());
    }
    MapNotifications();
}

void MainFrame::MapNotifications() {}

void MainFrame::OnViewNotify(const QWidget& sender, std::uint32_t parameter)
{
    // A view's work for this notification may read the database; its failure ends the program.
    CatchDataErrors(*this, [&] { m_notifications.Dispatch(sender, parameter); });
}

void MainFrame::OnUserDeleted(const QWidget&)
{
    SetUserProgress(nullptr);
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
    m_previousProgress = std::move(m_userProgress);
    m_userProgress = std::move(progress);
    if (!m_userProgress) {
        hide();
        return;
    }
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
        ProcessHelp().ShowContents();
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
    event->accept();
    if (m_closed) {
        return;
    }
    m_closed = true;
    // An interrupted test keeps what was decided; a lesson in progress is not recorded.
    const bool saved = CatchDataErrors(*this, [this] {
        if (m_userProgress) {
            m_store->SaveProgress(*m_userProgress);
        }
    });
    if (saved) {
        SaveWindowPlacement(*this);
        ReleaseServices();
    }
    PostQuit(NormalExitCode);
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
