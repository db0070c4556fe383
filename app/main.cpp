// SPDX-License-Identifier: MIT
// The Harunami program: the crash handler first, then one running copy with the main window.
#include "app/MainFrame.h"
#include "app/shell/Application.h"
#include "app/shell/CrashDumpHandler.h"
#include "app/shell/CrashReport.h"
#include "app/shell/DataFolder.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // A copy started to report the crash of another does only that.
    if (Harunami::IsCrashReportRequest(argc, argv)) {
        return Harunami::RunCrashReport(argc, argv);
    }
    Harunami::CrashDumpHandler crashHandler;
    Harunami::StartupOptions options;
    options.crashHandler = &crashHandler;
    // Only the copy that runs prepares the data folder, so two starts never copy at once.
    options.enterDataFolder = [] {
        return Harunami::EnterLearnerDataFolder(QCoreApplication::applicationDirPath().toStdString());
    };
    options.createMainWindow = [](const QRect& firstRect) -> Harunami::MainWindowStart {
        return Harunami::MainFrame::Start(firstRect);
    };
    return Harunami::RunApplication(argc, argv, options);
}
