// SPDX-License-Identifier: MIT
#include "app/shell/Application.h"

#include "app/shell/CrashHandler.h"
#include "app/shell/DataErrors.h"
#include "app/shell/DataFolderLock.h"
#include "app/shell/MessageBox.h"
#include "app/shell/SingleInstanceGuard.h"
#include "app/shell/TerminationSignals.h"

#include <QApplication>
#include <QDir>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace Harunami {

namespace {
// How often the close after a termination signal looks again for a dialog to close or the main window.
constexpr int TerminationStepMs = 50;
// Dialogs one termination signal closes at most. A dialog that comes back as it is closed (a save that
// fails again on Retry) is then left for the learner, instead of being closed and reopened every step.
constexpr int TerminationDialogCloses = 8;

// One step of the close after a termination signal: the topmost modal dialog is closed as its cancel
// command closes it; with none left the main window is asked to close, as File > Exit asks it.
bool CloseForTermination(QWidget* mainWindow, int& dialogClosesLeft)
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (dialogClosesLeft == 0) {
            return true;
        }
        --dialogClosesLeft;
        modal->close();
        return false;
    }
    if (mainWindow == nullptr) {
        return false;
    }
    PostCloseRequest(*mainWindow);
    return true;
}
} // namespace

int RunApplication(int& argc, char** argv, const StartupOptions& options)
{
    if (options.crashHandler != nullptr) {
        options.crashHandler->Install();
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harunami"));
    QApplication::setOrganizationName(QStringLiteral("Harunami"));
    return StartApplication(options);
}

int StartApplication(const StartupOptions& options)
{
    SingleInstanceGuard guard(options.instanceDirectory);
    // The running copy takes over: this start did what was asked of it.
    if (guard.Acquire() == SingleInstanceGuard::Result::AnotherRunning) {
        return NormalExitCode;
    }
    if (options.enterDataFolder) {
        if (const std::optional<std::string> failure = options.enterDataFolder()) {
            ShowMessageBox(nullptr, QString::fromStdString(*failure), QStringLiteral("Harunami"),
                           MessageIcon::Error, MessageButtons::Ok);
            return FailureExitCode;
        }
    }
    // A copy with another runtime folder (another login, another machine) may have the same data folder.
    const QString dataFolder = QDir::currentPath();
    DataFolderLock folderLock(dataFolder);
    if (folderLock.Acquire(guard.ListeningSocket()) == DataFolderLock::Result::HeldByAnother) {
        // The copy that holds the folder takes over when it can be reached; else this start failed.
        if (BringHolderToFront(folderLock.HolderInfo())) {
            return NormalExitCode;
        }
        ShowMessageBox(nullptr, DataFolderInUseText(dataFolder, folderLock.HolderInfo()),
                       QStringLiteral("Harunami"), MessageIcon::Error, MessageButtons::Ok);
        return FailureExitCode;
    }
    // The main window hides while no learner is open and modal dialogs come and go meanwhile: only the
    // main window's own end stops the loop.
    QApplication::setQuitOnLastWindowClosed(false);

    QPointer<QWidget> mainWindow;
    guard.SetActivationHandler([&mainWindow, &options] {
        QWidget* front = BringToFront(mainWindow);
        if (front != nullptr && options.broughtToFront) {
            options.broughtToFront(*front);
        }
    });

    // Logout, shutdown and a closed terminal end the program the way File > Exit does, so it saves.
    TerminationSignals termination;
    QTimer terminationSteps;
    terminationSteps.setInterval(TerminationStepMs);
    int dialogClosesLeft = 0;
    const auto step = [&terminationSteps, &mainWindow, &dialogClosesLeft] {
        if (CloseForTermination(mainWindow, dialogClosesLeft)) {
            terminationSteps.stop();
        }
    };
    QObject::connect(&terminationSteps, &QTimer::timeout, step);
    QObject::connect(&termination, &TerminationSignals::Received,
                     [&terminationSteps, &dialogClosesLeft, step] {
                         if (!terminationSteps.isActive()) {
                             dialogClosesLeft = TerminationDialogCloses;
                             terminationSteps.start();
                             step();
                         }
                     });
    return Run(options.createMainWindow, [&mainWindow](QWidget& window) { mainWindow = &window; });
}

int Run(const MainWindowFactory& createMainWindow, const std::function<void(QWidget&)>& mainWindowCreated)
{
    if (!createMainWindow) {
        return FailureExitCode;
    }
    MainWindowStart start = createMainWindow(FirstMainWindowRect(DialogFontBaseUnits()));
    std::unique_ptr<QWidget> window = std::move(start.window);
    if (!window) {
        return start.exitCode;
    }
    if (mainWindowCreated) {
        mainWindowCreated(*window);
    }
    window->show();
    const int exitCode = QApplication::exec();
    window.reset();
    return exitCode;
}

QRect FirstMainWindowRect(DialogBaseUnits base)
{
    return {200, 100, MulDiv(197, base.x, 4), MulDiv(278, base.y, 8)};
}

void PostQuit(int exitCode)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

QWidget* BringToFront(QWidget* mainWindow)
{
    QWidget* target = QApplication::activeModalWidget();
    if (target == nullptr && mainWindow != nullptr && mainWindow->isVisible()) {
        target = mainWindow;
    }
    if (target == nullptr) {
        return nullptr;
    }
    if (target->isMinimized()) {
        target->setWindowState(target->windowState() & ~Qt::WindowMinimized);
    }
    target->raise();
    target->activateWindow();
    return target;
}

} // namespace Harunami
