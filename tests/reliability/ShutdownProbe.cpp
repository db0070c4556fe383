// SPDX-License-Identifier: MIT
// The program as it starts, on the database and config.xml of its working folder and without a splash
// window, driven by the shutdown tests as a separate process. Once the learner is open it records what a
// finished test records (character 5 passed in category 0) in the open progress only, says "ready" on
// standard output and waits to be ended. With the argument "about" it then opens the About box, a modal
// dialog, and says "modal-shown". With "changed" it tells the frame of the change as the category view does
// and says "ready" once the save that follows has had its time. Message boxes are written out instead of
// shown.
#include "app/MainFrame.h"
#include "app/shell/Application.h"
#include "app/views/CategoryView.h"
#include "common/UserProgress.h"
#include "support/MessageBoxRecorder.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

using namespace Harunami;

namespace {
void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    const bool about = argc > 1 && std::string(argv[1]) == "about";
    const bool changed = argc > 1 && std::string(argv[1]) == "changed";
    HarunamiTest::MessageBoxRecorder boxes;
    boxes.onPresent = [](const MessageBoxRequest& request) {
        Say("box " + request.title.toStdString() + "|" + request.text.toStdString());
    };
    StartupOptions options;
    options.instanceDirectory = qEnvironmentVariable("HARUNAMI_INSTANCE_DIR");
    options.createMainWindow = [about, changed](const QRect& firstRect) -> std::unique_ptr<QWidget> {
        std::unique_ptr<MainFrame> frame = MainFrame::Create(firstRect, MainFrame::Options{QString()});
        if (!frame) {
            return nullptr;
        }
        MainFrame* shown = frame.get();
        QTimer::singleShot(0, shown, [shown, about, changed] {
            HarunamiCommon::CategoryProgress& category = shown->OpenProgress()->GetCategory(0);
            category.AddUntested(5);
            category.MarkLearned(5);
            if (changed) {
                emit shown->Category().progressChanged();
                // A timer with a delay runs after the posted work, the save among it.
                QTimer::singleShot(50, shown, [] { Say("ready"); });
                return;
            }
            Say("ready");
            if (about) {
                QTimer::singleShot(0, shown, [] { Say("modal-shown"); });
                shown->AboutAction().trigger();
            }
        });
        return frame;
    };
    return RunApplication(argc, argv, options);
}
