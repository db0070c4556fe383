// SPDX-License-Identifier: MIT
// A copy of the program's start-up, driven by the start-up tests as a separate process. It says what happens
// on standard output, one line each ("closing" when the bare main window's close goes through), and takes
// commands on standard input: "modal" opens a modal dialog over the main window, "stubborn" one that opens
// again whenever it is closed, "close" closes the modal dialog shown (for good) and the main window. The
// mode names the main window: "window" a bare one, "refuse" none, "frame" the program's own on the database
// and config.xml of the working directory. Message boxes are written out instead of shown.
#include "app/MainFrame.h"
#include "app/shell/Application.h"
#include "app/shell/CrashHandler.h"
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
    // The owner by its name, else by its class.
    QString owner = QStringLiteral("none");
    if (request.owner != nullptr) {
        owner = request.owner->objectName().isEmpty()
                    ? QString::fromLatin1(request.owner->metaObject()->className())
                    : request.owner->objectName();
    }
    const QString icon =
        request.icon == MessageIcon::Error ? QStringLiteral("error") : QStringLiteral("other");
    const QString buttons =
        request.buttons == MessageButtons::Ok ? QStringLiteral("ok") : QStringLiteral("yes-no");
    Say(QStringLiteral("box %1|%2|%3|%4|%5")
            .arg(request.title, request.text, icon, buttons, owner)
            .toStdString());
}

// Says once that a modal dialog shows, as soon as one does.
class ModalWatcher final : public QObject
{
public:
    explicit ModalWatcher(QObject* parent) : QObject(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal != m_seen) {
                m_seen = modal;
                Say("modal-shown");
            }
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_seen;
};

class ProbeWindow final : public QWidget
{
public:
    ProbeWindow() { setObjectName(QStringLiteral("main")); }

    void RunModal()
    {
        QDialog dialog(this);
        dialog.setObjectName(QStringLiteral("modal"));
        dialog.exec();
        Say("modal-closed");
    }

    // A dialog that opens again each time it is closed, as a box about a save that keeps failing does,
    // until "close" lets it go.
    void RunStubbornModal()
    {
        m_stubborn = true;
        while (m_stubborn) {
            QDialog dialog(this);
            dialog.setObjectName(QStringLiteral("stubborn"));
            dialog.exec();
            Say("stubborn-closed");
        }
    }

    void LetGo() { m_stubborn = false; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        Say("closing");
        event->accept();
        PostQuit(NormalExitCode);
    }

private:
    bool m_stubborn = false;
};

// The commands on standard input.
class CommandReader final : public QObject
{
public:
    CommandReader(QPointer<QWidget>& mainWindow, QObject* parent)
        : QObject(parent), m_mainWindow(mainWindow), m_input(0, QSocketNotifier::Read)
    {
        m_stdin.open(0, QIODevice::ReadOnly);
        connect(&m_input, &QSocketNotifier::activated, this, [this] { ReadCommand(); });
    }

private:
    void ReadCommand()
    {
        const QByteArray command = m_stdin.readLine().trimmed();
        if (command == "modal") {
            QTimer::singleShot(0, this, [this] {
                if (auto* probe = dynamic_cast<ProbeWindow*>(m_mainWindow.data())) {
                    probe->RunModal();
                }
            });
        } else if (command == "stubborn") {
            QTimer::singleShot(0, this, [this] {
                if (auto* probe = dynamic_cast<ProbeWindow*>(m_mainWindow.data())) {
                    probe->RunStubbornModal();
                }
            });
        } else if (command == "close") {
            QTimer::singleShot(0, this, [this] {
                if (auto* probe = dynamic_cast<ProbeWindow*>(m_mainWindow.data())) {
                    probe->LetGo();
                }
                if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    modal->reject();
                }
                if (m_mainWindow) {
                    m_mainWindow->close();
                }
            });
        } else if (command.isEmpty() && m_stdin.atEnd()) {
            m_input.setEnabled(false);
        }
    }

    QPointer<QWidget>& m_mainWindow;
    QFile m_stdin;
    QSocketNotifier m_input;
};
} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "window";
    ProbeCrashHandler crashHandler;
    HarunamiTest::MessageBoxRecorder presenter;
    presenter.onPresent = PrintBox;
    QPointer<QWidget> mainWindow;
    StartupOptions options;
    options.crashHandler = &crashHandler;
    options.instanceDirectory = qEnvironmentVariable("HARUNAMI_INSTANCE_DIR");
    options.broughtToFront = [](QWidget& window) { Say("front " + window.objectName().toStdString()); };
    options.createMainWindow = [&](const QRect& firstRect) -> MainWindowStart {
        Say("created");
        // Both go with the application.
        new CommandReader(mainWindow, QCoreApplication::instance());
        new ModalWatcher(QCoreApplication::instance());
        if (mode == "refuse") {
            return {};
        }
        MainWindowStart start;
        if (mode == "frame") {
            start = MainFrame::Start(firstRect, MainFrame::Options{QString()});
        } else {
            auto window = std::make_unique<ProbeWindow>();
            window->setGeometry(firstRect);
            start = std::move(window);
        }
        mainWindow = start.window.get();
        if (start.window) {
            QTimer::singleShot(0, [] { Say("ready"); });
        }
        return start;
    };
    return RunApplication(argc, argv, options);
}
