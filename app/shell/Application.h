// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/DialogUnits.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Harunami {

class ICrashHandler;

// Exit code of an end that went as it should: the main window closed, a running copy took over, or the
// learner left the first user manager without opening anyone.
inline constexpr int NormalExitCode = 0;

// Exit code when the program could not do its work: start-up failed on the database or config.xml, the main
// window could not be created, or the learner's progress could not be saved at the end.
inline constexpr int FailureExitCode = 1;

// What creating the main window gave: the window, or none and the code the program ends with.
struct MainWindowStart
{
    MainWindowStart() = default;
    // A created window, or none when the creation failed.
    template <std::derived_from<QWidget> Window>
    MainWindowStart(std::unique_ptr<Window> created) : window(std::move(created))
    {}
    // No window, and the program ends with exitCode.
    static MainWindowStart Ended(int exitCode)
    {
        MainWindowStart start;
        start.exitCode = exitCode;
        return start;
    }

    std::unique_ptr<QWidget> window;
    // The program's exit code when there is no window.
    int exitCode = FailureExitCode;
};

// Creates the main window at its first rectangle (outer frame, screen pixels). Gives no window when the
// window refused its creation; it has then reported why. The window ends the event loop with PostQuit once
// its close went through.
using MainWindowFactory = std::function<MainWindowStart(const QRect& firstRect)>;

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
// exit code, or the creation's when there is no window. The window is destroyed after the loop.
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
