// SPDX-License-Identifier: MIT
// A copy of the program's start-up with a bare main window, driven by the start-up tests as a separate
// process. It says what happens on standard output, one line each ("closing" when the main window's close
// goes through), and takes commands on standard input: "modal" opens a modal dialog over the main window,
// "close" closes whatever is open. In the mode "open-database" the main window's creation opens the
// database of the working directory as the real one does. Message boxes are written out instead of shown.
#include "app/shell/Application.h"
#include "app/shell/CrashHandler.h"
#include "app/shell/DataErrors.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "support/MessageBoxRecorder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>

using namespace Harunami;

namespace {
void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

class ProbeCrashHandler final : public ICrashHandler
{
public:
    void Install() override
    {
        Say(QCoreApplication::instance() == nullptr ? "crash-handler before-qt" : "crash-handler after-qt");
    }
};

// Writes each message box out instead of showing it.
void PrintBox(const MessageBoxRequest& request)
{
    const QString owner = request.owner != nullptr ? request.owner->objectName() : QStringLiteral("none");
    const QString icon =
        request.icon == MessageIcon::Error ? QStringLiteral("error") : QStringLiteral("other");
    const QString buttons =
        request.buttons == MessageButtons::Ok ? QStringLiteral("ok") : QStringLiteral("yes-no");
    Say(QStringLiteral("box %1|%2|%3|%4|%5")
            .arg(request.title, request.text, icon, buttons, owner)
            .toStdString());
}

class ProbeWindow final : public QWidget
{
public:
    ProbeWindow() : m_input(0, QSocketNotifier::Read)
    {
        setObjectName(QStringLiteral("main"));
        m_stdin.open(0, QIODevice::ReadOnly);
        connect(&m_input, &QSocketNotifier::activated, this, [this] { ReadCommand(); });
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        Say("closing");
        event->accept();
        PostQuit(NormalExitCode);
    }

private:
    void ReadCommand()
    {
        const QByteArray command = m_stdin.readLine().trimmed();
        if (command == "modal") {
            QTimer::singleShot(0, this, [this] { RunModal(); });
        } else if (command == "close") {
            if (m_modal) {
                m_modal->reject();
            }
            QTimer::singleShot(0, this, [this] { close(); });
        } else if (command.isEmpty() && m_stdin.atEnd()) {
            m_input.setEnabled(false);
        }
    }
    void RunModal()
    {
        QDialog dialog(this);
        dialog.setObjectName(QStringLiteral("modal"));
        m_modal = &dialog;
        QTimer::singleShot(0, &dialog, [] { Say("modal-shown"); });
        dialog.exec();
        Say("modal-closed");
    }

    QFile m_stdin;
    QSocketNotifier m_input;
    QPointer<QDialog> m_modal;
};
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "window";
    ProbeCrashHandler crashHandler;
    HarunamiTest::MessageBoxRecorder presenter;
    presenter.onPresent = PrintBox;
    StartupOptions options;
    options.crashHandler = &crashHandler;
    options.instanceDirectory = qEnvironmentVariable("HARUNAMI_INSTANCE_DIR");
    options.broughtToFront = [](QWidget& window) { Say("front " + window.objectName().toStdString()); };
    options.createMainWindow = [mode](const QRect& firstRect) -> std::unique_ptr<QWidget> {
        Say("created");
        if (mode == "refuse") {
            return nullptr;
        }
        auto window = std::make_unique<ProbeWindow>();
        window->setGeometry(firstRect);
        if (mode == "open-database" && !CatchDataErrors(*window, [] { GetDatabase(); })) {
            return nullptr;
        }
        QTimer::singleShot(0, [] { Say("ready"); });
        return window;
    };
    return RunApplication(argc, argv, options);
}
