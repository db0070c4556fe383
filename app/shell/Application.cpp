// SPDX-License-Identifier: MIT
#include "app/shell/Application.h"

#include "app/shell/CrashHandler.h"
#include "app/shell/SingleInstanceGuard.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace Harunami {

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
