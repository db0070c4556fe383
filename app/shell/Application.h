// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/DialogUnits.h"

#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace Harunami {

class ICrashHandler;

// Exit code after the main window was destroyed, which ends the event loop.
inline constexpr int NormalExitCode = 1;

// Exit code when another copy runs or the main window refused its creation.
inline constexpr int NoRunExitCode = 0;

// Creates the main window at its first rectangle (outer frame, screen pixels). Returns null when the window
// refused its creation; it has then reported why. The window ends the event loop with
// PostQuit(NormalExitCode) once its close went through.
using MainWindowFactory = std::function<std::unique_ptr<QWidget>(const QRect& firstRect)>;

// How the program starts.
struct StartupOptions
{
    // Installed before anything else; none installs nothing.
    ICrashHandler* crashHandler = nullptr;
    // Folder of the one-copy guard; empty means the user's runtime folder.
    QString instanceDirectory;
    // Makes the data folder the working folder; returns the message for the learner when it cannot. None
    // leaves the working folder as it is. One copy at a time uses a data folder.
    std::function<std::optional<std::string>()> enterDataFolder;
    // Creates the main window.
    MainWindowFactory createMainWindow;
    // Told which window a later start brought to the front.
    std::function<void(QWidget&)> broughtToFront;
};

// The whole program: installs the crash handler, starts Qt, lets one copy run and runs the main window.
// Returns the process exit code.
int RunApplication(int& argc, char** argv, const StartupOptions& options);

// What follows the start of Qt (a QApplication must exist): the one-copy guard, the data folder and its
// lock, Run and the release of both. SIGTERM, SIGHUP and SIGINT close the program meanwhile as File > Exit
// does, after closing the modal dialogs it shows.
int StartApplication(const StartupOptions& options);

// Creates the main window, shows it and runs the event loop until the window ends it. Returns the loop's
// exit code, or NoRunExitCode when the window refused its creation. The window is destroyed after the loop.
// mainWindowCreated, if set, learns the window before the loop starts.
int Run(const MainWindowFactory& createMainWindow,
        const std::function<void(QWidget&)>& mainWindowCreated = {});

// The main window's first rectangle: at 200, 100, 197 x 278 dialog units of base.
QRect FirstMainWindowRect(DialogBaseUnits base);

// Ends the event loop with exitCode once the event being handled now is done.
void PostQuit(int exitCode);

// Brings the program's window to the front: the modal dialog it shows if any, else the main window if it is
// shown. Returns the window brought forward, or null.
QWidget* BringToFront(QWidget* mainWindow);

} // namespace Harunami
