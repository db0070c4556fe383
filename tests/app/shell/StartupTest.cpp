// SPDX-License-Identifier: MIT
#include "app/shell/Application.h"
#include "app/shell/DataFolderLock.h"
#include "app/shell/SingleInstanceGuard.h"
#include "common/DatabaseWriter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <memory>
#include <sys/stat.h>

using namespace Harunami;

namespace {
// Checks start-up, the single running copy, termination signals and exit codes by running a probe
// program in separate processes and reading the lines it prints. A ProbeProcess collects output
// only while one of its methods waits, so tests wait for a line such as "ready" before they send a
// command or a signal, and then take the exit code with Finish. Copies given the same instance
// folder find each other through it, while copies given the same working folder meet at the data
// folder's lock. The last tests call the guard and Run directly in this process. The constant
// bounds waits that normally end much sooner.
constexpr int WaitMs = 15000;

// One run of the start-up probe program in its own process, in a data folder of its own unless it is given
// one. The signals the tests send it are not ignored, whatever the test was started with, except ignored.
class ProbeProcess
{
public:
    // Starts the probe at once with the mode as its only argument. With the default 0, which is no
    // signal number, all three signals get their default action.
    ProbeProcess(const QString& mode, const QString& instanceDirectory,
                 const QString& workingDirectory = QString(), int ignored = 0)
    {
        m_process.setWorkingDirectory(workingDirectory.isEmpty() ? m_ownFolder.path() : workingDirectory);
        // Begins with this process's environment, so the probe inherits what it needs to run, such
        // as the choice of display, and only two variables are changed.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HARUNAMI_INSTANCE_DIR"), instanceDirectory);
        // The program's window keeps its placement in settings of the run's own.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           instanceDirectory + QStringLiteral("/settings"));
        m_process.setProcessEnvironment(environment);
        // Runs in the child just before the probe replaces it. An ignored signal stays ignored
        // across that step, so without this a test run started under nohup would pass its ignored
        // SIGHUP on to the probe.
        m_process.setChildProcessModifier([ignored] {
            for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
                std::signal(number, number == ignored ? SIG_IGN : SIG_DFL);
            }
        });
        m_process.start(QStringLiteral(HARUNAMI_STARTUP_PROBE), {mode});
    }
    // A failed check returns from a test early and leaves the probe running. It is ended here, so
    // it cannot hold its folders after the test.
    ~ProbeProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(WaitMs);
        }
    }

    // Waits until the probe has said line; false when it ended or took too long first.
    bool WaitForLine(const QString& line)
    {
        const QDeadlineTimer deadline(WaitMs);
        // Looks first at what was read before, so a line that came during an earlier wait counts
        // at once. The whole line must match, not a part of it.
        while (!Lines().contains(line)) {
            // An ended probe is given up only when no unread bytes remain, so its last lines are
            // still found.
            if (deadline.hasExpired() ||
                (m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0)) {
                return false;
            }
            // Waits in short steps so that the end of the process and the deadline are noticed
            // even when no output comes.
            m_process.waitForReadyRead(100);
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        }
        return true;
    }
    // The probe reads whole lines, so the command must bring its own line break. The bytes may
    // leave only when a later wait handles the pipe.
    void Send(const char* command) { m_process.write(command); }
    // Waits for the end and returns the exit code, or -1 when it did not end normally in time.
    int Finish()
    {
        // waitForFinished also returns false for a process already known to have ended, so this is
        // called once for each run. A crash gives -1 as well, since its exit status is not normal.
        if (!m_process.waitForFinished(WaitMs) || m_process.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        // Collects what was printed between the last wait and the end, such as "closing", so that
        // Lines is complete afterwards.
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_process.exitCode();
    }
    // SIGKILL cannot be handled, so the probe cleans up nothing and leaves its files behind as a
    // crash would.
    void Kill()
    {
        m_process.kill();
        m_process.waitForFinished(WaitMs);
    }
    // Splits only what has been read so far. It does not read the pipe itself, so call it after a
    // wait.
    QStringList Lines() const { return m_output.split(u'\n', Qt::SkipEmptyParts); }
    // What the probe has said by the end of the next ms milliseconds.
    QStringList LinesWithin(int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            // Keeps the wait positive when the deadline passes between the loop's check and this
            // call. Output that comes early does not end the loop: the full time is always used.
            m_process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        }
        return Lines();
    }
    // The raw text, for comparing output with its line breaks, which Lines takes away.
    const QString& Output() const { return m_output; }
    // Call it only while the probe runs: the process id is 0 otherwise, and kill with 0 addresses
    // the caller's whole process group.
    void Signal(int number) const { ::kill(static_cast<pid_t>(m_process.processId()), number); }
    qint64 ProcessId() const { return m_process.processId(); }
    bool Running() const { return m_process.state() == QProcess::Running; }

private:
    // Declared before the process, so it is deleted after the process object is gone.
    QTemporaryDir m_ownFolder;
    QProcess m_process;
    QString m_output;
};

// The data files of a start in folder, as files lists them: "database", "one learner" or "no learner" for a
// config.xml with that many users, "damaged config.xml".
void WriteDataFiles(const QString& folder, const QString& files)
{
    const QDir dir(folder);
    // Names are found as parts of the text, so "database, one learner" writes both files and a
    // text naming none of them writes nothing.
    if (files.contains(QStringLiteral("database"))) {
        HarunamiCommon::DatabaseWriter writer;
        HarunamiCommon::ElementVariant variant;
        variant.SetSize(109, 109);
        HarunamiCommon::Element element;
        element.AddVariant(variant);
        // The order follows the ids: the element's id goes into the character, and the character's
        // id into the category.
        const std::uint16_t elementId = writer.AddElement(HarunamiCommon::EncodeElementPayload(element));
        const std::uint16_t characterId = writer.AddCharacter(elementId, "ICHI", "hito", "one");
        writer.AddCategory("Numbers", {characterId});
        writer.WriteFile(dir.filePath(QStringLiteral("database")).toStdString());
    }
    QByteArray config;
    if (files.contains(QStringLiteral("one learner"))) {
        config = "<Harunami><Users currentUser=\"Anna\"><User name=\"Anna\"/></Users></Harunami>";
    } else if (files.contains(QStringLiteral("no learner"))) {
        config = "<Harunami><Users/></Harunami>";
    } else if (files.contains(QStringLiteral("damaged config.xml"))) {
        // The tags are never closed, so the file exists but is not well-formed XML.
        config = "<Harunami><Users>";
    }
    // Without a known config name no file is written, which is how the row for a missing
    // config.xml gets its case.
    if (!config.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("config.xml")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(config);
        }
    }
}

// Tells whether the group or others have any access at all: mode 0700 gives false, 0755 gives
// true.
bool OpenToOthers(const QString& path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        // A path that cannot be examined counts as open. The tests expect false, so a missing file
        // fails them instead of passing unnoticed.
        return true;
    }
    return (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}
} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    // "ready" is said from the running event loop, so a close sent after it meets a window that
    // can handle it.
    void FirstCopyRunsUntilItsWindowClosesAndEndsWithZero()
    {
        QTemporaryDir folder;
        ProbeProcess first(QStringLiteral("window"), folder.path());
        QVERIFY(first.WaitForLine(QStringLiteral("ready")));
        // The crash handler is in place before Qt starts, and before anything else is said.
        QCOMPARE(first.Lines().value(0), QStringLiteral("crash-handler before-qt"));
        first.Send("close\n");
        QCOMPARE(first.Finish(), NormalExitCode);
    }

    // Every way the program can end, with the program's own window on the data files of its folder.
    void WaysOfEndingGiveTheirExitCodes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("files");
        // Left empty when the probe has to end by itself. The test then sends no command and only
        // waits for the exit code.
        QTest::addColumn<QString>("waitFor");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("box");

        QTest::newRow("the window closed after a learner was opened") << "frame"
                                                                      << "database, one learner"
                                                                      << "ready" << NormalExitCode << "";
        // Waits for the dialog instead of "ready". The close command rejects it, and leaving at
        // this point is a normal end, not a failure.
        QTest::newRow("the learner left the first user manager without opening anyone")
            << "frame"
            << "database, no learner"
            << "modal-shown" << NormalExitCode << "";
        // Both data files are missing here, yet only the database is reported: start-up stops at
        // the first fault.
        QTest::newRow("no database")
            << "frame"
            << ""
            << "" << FailureExitCode
            << "box Harunami Database Error|Unable to open database|error|ok|Harunami::MainFrame";
        QTest::newRow("no config.xml")
            << "frame"
            << "database"
            << "" << FailureExitCode
            << "box Harunami Configuration Error|Config file does not exist. Try to reinstall "
               "Harunami.|error|ok|Harunami::MainFrame";
        QTest::newRow("a config.xml that is not XML")
            << "frame"
            << "database, damaged config.xml"
            << "" << FailureExitCode
            << "box Harunami Configuration Error|Unable to load config|error|ok|Harunami::MainFrame";
        // The probe returns no window and shows no box of its own, so the exit code alone tells of
        // the failure.
        QTest::newRow("the main window could not be created for another fault")
            << "refuse"
            << ""
            << "" << FailureExitCode << "";
    }
    void WaysOfEndingGiveTheirExitCodes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, files);
        QFETCH(QString, waitFor);
        QFETCH(int, exitCode);
        QFETCH(QString, box);
        // The guard's folder is kept apart from the data folder, so the follow-up start can share
        // the first without meeting the damaged data files.
        QTemporaryDir folder;
        QTemporaryDir workingDirectory;
        WriteDataFiles(workingDirectory.path(), files);

        ProbeProcess probe(mode, folder.path(), workingDirectory.path());
        if (!waitFor.isEmpty()) {
            QVERIFY(probe.WaitForLine(waitFor));
            probe.Send("close\n");
        }
        QCOMPARE(probe.Finish(), exitCode);
        // Said in each mode when creation begins, so a failure before that point is not mistaken
        // for the one under test.
        QVERIFY(probe.Lines().contains(QStringLiteral("created")));
        const QStringList boxes = probe.Lines().filter(QStringLiteral("box "));
        // The whole list is compared, so a second box or an unexpected one fails as well.
        QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList{box});
        // The guard was let go at the end: the next start runs.
        ProbeProcess next(QStringLiteral("window"), folder.path());
        QVERIFY(next.WaitForLine(QStringLiteral("ready")));
        next.Send("close\n");
        QCOMPARE(next.Finish(), NormalExitCode);
    }

    void SecondCopyBringsTheFirstToTheFrontAndEnds_data()
    {
        QTest::addColumn<bool>("modal");
        // The probe prints the object name of the window brought forward: "main" for the main
        // window, "modal" for the dialog over it.
        QTest::addColumn<QString>("front");
        QTest::newRow("main window") << false << "front main";
        QTest::newRow("modal dialog shown by the first copy") << true << "front modal";
    }
    void SecondCopyBringsTheFirstToTheFrontAndEnds()
    {
        QFETCH(bool, modal);
        QFETCH(QString, front);
        QTemporaryDir folder;
        ProbeProcess first(QStringLiteral("window"), folder.path());
        QVERIFY(first.WaitForLine(QStringLiteral("ready")));
        // With a dialog open, the first copy runs in the dialog's nested event loop and still has
        // to hear the second one.
        if (modal) {
            first.Send("modal\n");
            QVERIFY(first.WaitForLine(QStringLiteral("modal-shown")));
        }

        // The running copy takes over: nothing failed.
        ProbeProcess second(QStringLiteral("window"), folder.path());
        QCOMPARE(second.Finish(), NormalExitCode);
        // Nothing but the crash handler was set up: no main window was created.
        QCOMPARE(second.Lines(), QStringList{QStringLiteral("crash-handler before-qt")});
        QVERIFY(first.WaitForLine(front));

        // The same command serves both rows: it rejects a modal dialog if one is shown, then
        // closes the main window.
        first.Send("close\n");
        QCOMPARE(first.Finish(), NormalExitCode);
    }

    void KilledCopyDoesNotBlockTheNextStart()
    {
        QTemporaryDir folder;
        // Never acquired. It only supplies the names of the lock and socket files for this folder.
        SingleInstanceGuard paths(folder.path());
        {
            ProbeProcess crashed(QStringLiteral("window"), folder.path());
            QVERIFY(crashed.WaitForLine(QStringLiteral("ready")));
            crashed.Kill();
        }
        // If the kill had left no files behind, the next start would prove nothing about stale
        // ones.
        QVERIFY(QFileInfo::exists(paths.LockPath()));
        QVERIFY(QFileInfo::exists(paths.SocketPath()));

        ProbeProcess next(QStringLiteral("window"), folder.path());
        QVERIFY(next.WaitForLine(QStringLiteral("ready")));
        // And it can be found again: a third start reaches it.
        ProbeProcess third(QStringLiteral("window"), folder.path());
        QCOMPARE(third.Finish(), NormalExitCode);
        QVERIFY(next.WaitForLine(QStringLiteral("front main")));
        next.Send("close\n");
        QCOMPARE(next.Finish(), NormalExitCode);
    }

    void TerminationSignalClosesTheProgramAsExitDoes_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("modal");
        // Three signals, each with and without a dialog, make six rows.
        for (const auto& [name, number] :
             {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP}, std::pair{"SIGINT", SIGINT}}) {
            QTest::addRow("%s", name) << number << false;
            QTest::addRow("%s with a modal dialog shown", name) << number << true;
        }
    }
    void TerminationSignalClosesTheProgramAsExitDoes()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, modal);
        QTemporaryDir folder;
        ProbeProcess probe(QStringLiteral("window"), folder.path());
        QVERIFY(probe.WaitForLine(QStringLiteral("ready")));
        // Sent only after the dialog is up, so the signal arrives inside its nested event loop.
        if (modal) {
            probe.Send("modal\n");
            QVERIFY(probe.WaitForLine(QStringLiteral("modal-shown")));
        }
        probe.Signal(signalNumber);
        QCOMPARE(probe.Finish(), NormalExitCode);
        QStringList expected{QStringLiteral("closing")};
        if (modal) {
            // The dialog goes first, as its cancel command closes it; then the main window.
            expected.prepend(QStringLiteral("modal-closed"));
        }
        const QStringList lines = probe.Lines();
        // Only the last lines are compared, as the ones before differ between rows. With a dialog
        // they must be "modal-closed" and then "closing", which shows that the dialog's call
        // returned before the main window closed.
        QCOMPARE(lines.mid(lines.size() - expected.size()), expected);
    }

    void DialogThatComesBackIsLeftOpenAfterAFewCloses()
    {
        // A box about a save that fails again on Retry comes back each time it is closed: one signal closes
        // it a few times, then leaves it to the learner rather than closing and reopening it every step.
        QTemporaryDir folder;
        ProbeProcess probe(QStringLiteral("window"), folder.path());
        QVERIFY(probe.WaitForLine(QStringLiteral("ready")));
        probe.Send("stubborn\n");
        QVERIFY(probe.WaitForLine(QStringLiteral("modal-shown")));
        probe.Signal(SIGTERM);
        const QString closed = QStringLiteral("stubborn-closed");
        const QDeadlineTimer deadline(WaitMs);
        // The body is empty because LinesWithin does the waiting, 50 ms a turn, until the dialog
        // has been closed eight times or the deadline has passed.
        while (probe.LinesWithin(50).count(closed) < 8 && !deadline.hasExpired()) {
        }
        // Six more steps' time: without the bound the closes go on.
        QCOMPARE(probe.LinesWithin(300).count(closed), 8);
        // The command ends the probe's loop before it rejects the dialog, so this time the dialog
        // does not come back.
        probe.Send("close\n");
        QCOMPARE(probe.Finish(), NormalExitCode);
        // Eight closes from the signal and one from the command.
        QCOMPARE(probe.Lines().count(closed), 9);
        // The main window closes once, on the command. The signal gave up while the dialog was
        // still open.
        QCOMPARE(probe.Lines().count(QStringLiteral("closing")), 1);
    }

    void SignalStartedIgnoredStaysIgnored()
    {
        QTemporaryDir folder;
        // An empty working directory selects the probe's own folder. The last argument makes the
        // probe start with SIGHUP ignored.
        ProbeProcess probe(QStringLiteral("window"), folder.path(), QString(), SIGHUP);
        QVERIFY(probe.WaitForLine(QStringLiteral("ready")));
        probe.Signal(SIGHUP);
        // SIGTERM still has its default action at the start, so the program handles it and ends. A
        // single "closing" is expected from the two signals.
        probe.Signal(SIGTERM);
        QCOMPARE(probe.Finish(), NormalExitCode);
        QCOMPARE(probe.Lines().count(QStringLiteral("closing")), 1);
    }

    void SecondCopyOnTheSameDataFolderEnds_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("the first copy can be reached: it comes to the front") << true;
        QTest::newRow("it cannot be reached: the second says which process holds the folder") << false;
    }
    void SecondCopyOnTheSameDataFolderEnds()
    {
        QFETCH(bool, reachable);
        QTemporaryDir data;
        // Separate runtime folders keep the two guards from meeting, so only the shared data
        // folder connects the copies.
        QTemporaryDir firstRuntime;
        QTemporaryDir secondRuntime;
        if (!reachable) {
            // A runtime folder others could write is not used: the first copy listens nowhere.
            QVERIFY(QFile::setPermissions(firstRuntime.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                                   QFile::ExeOwner | QFile::WriteOther |
                                                                   QFile::ReadOther | QFile::ExeOther));
        }
        ProbeProcess first(QStringLiteral("window"), firstRuntime.path(), data.path());
        QVERIFY(first.WaitForLine(QStringLiteral("ready")));

        ProbeProcess second(QStringLiteral("window"), secondRuntime.path(), data.path());
        // Brought forward, the first copy takes over; else this start failed.
        QCOMPARE(second.Finish(), reachable ? NormalExitCode : FailureExitCode);
        // The second copy has to stop before it creates a window, whether or not it could reach
        // the first.
        QVERIFY(!second.Lines().contains(QStringLiteral("created")));
        if (reachable) {
            QVERIFY(first.WaitForLine(QStringLiteral("front main")));
            QCOMPARE(second.Lines(), QStringList{QStringLiteral("crash-handler before-qt")});
        } else {
            // The expected text comes from the program's own function, given the first copy's
            // process id and this host's name. The path is made canonical because a temporary
            // folder may lie behind a symbolic link.
            DataFolderLock::Holder holder;
            holder.processId = first.ProcessId();
            holder.host = QSysInfo::machineHostName();
            const QString box = QStringLiteral("box Harunami|%1|error|ok|none")
                                    .arg(DataFolderInUseText(QDir(data.path()).canonicalPath(), holder));
            // The raw output is compared, so nothing may come before, between or after the two
            // parts. The owner is "none", as there is no window yet.
            QCOMPARE(second.Output(), QStringLiteral("crash-handler before-qt\n") + box + u'\n');
            // The expected text was built by the function under test, so this checks separately
            // that it really names the process.
            QVERIFY(box.contains(QStringLiteral("process %1 on ").arg(first.ProcessId())));
        }
        // The second start must not disturb the first copy, even when it failed.
        QVERIFY(first.Running());
        first.Send("close\n");
        QCOMPARE(first.Finish(), NormalExitCode);
    }

    void KilledCopyDoesNotBlockItsDataFolder()
    {
        QTemporaryDir data;
        // A new runtime folder for the next start leaves the data folder's lock as the only trace
        // of the killed copy.
        QTemporaryDir firstRuntime;
        QTemporaryDir secondRuntime;
        {
            ProbeProcess killed(QStringLiteral("window"), firstRuntime.path(), data.path());
            QVERIFY(killed.WaitForLine(QStringLiteral("ready")));
            killed.Kill();
        }
        // The lock file must have survived the kill, or the next start would have nothing stale to
        // get past.
        QVERIFY(QFileInfo::exists(QDir(data.path()).filePath(QString::fromLatin1(DataFolderLock::FileName))));
        ProbeProcess next(QStringLiteral("window"), secondRuntime.path(), data.path());
        QVERIFY(next.WaitForLine(QStringLiteral("ready")));
        next.Send("close\n");
        QCOMPARE(next.Finish(), NormalExitCode);
    }

    void GuardKeepsItsSocketToItsUser()
    {
        QTemporaryDir folder;
        SingleInstanceGuard guard(folder.path());
        // Acquire is what creates the socket, so the access checks have to follow it.
        QCOMPARE(guard.Acquire(), SingleInstanceGuard::Result::First);
        QVERIFY(QFileInfo::exists(guard.SocketPath()));
        QVERIFY(!OpenToOthers(guard.SocketPath()));
        QVERIFY(!OpenToOthers(folder.path()));
    }

    void FolderOthersCanWriteIsNotUsed()
    {
        QTemporaryDir folder;
        // Gives others full access and the group none, so the refusal here rests on the access of
        // others.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::WriteOther | QFile::ReadOther |
                                                         QFile::ExeOther));
        SingleInstanceGuard guard(folder.path());
        QCOMPARE(guard.Acquire(), SingleInstanceGuard::Result::Unavailable);
        // A refused folder must be left untouched, without even a lock file.
        QVERIFY(!QFileInfo::exists(guard.LockPath()));
        QVERIFY(!QFileInfo::exists(guard.SocketPath()));

        // A folder that does not exist is refused too, rather than being created.
        SingleInstanceGuard missing(folder.filePath(QStringLiteral("absent")));
        QCOMPARE(missing.Acquire(), SingleInstanceGuard::Result::Unavailable);
    }

    void DefaultFolderBelongsToTheUserAlone()
    {
        const QString folder = SingleInstanceGuard::DefaultDirectory();
        QVERIFY(!folder.isEmpty());
        QVERIFY(!OpenToOthers(folder));
        // Compared with the effective user id, which is the one that new files are given.
        QCOMPARE(QFileInfo(folder).ownerId(), uint(::geteuid()));
    }

    void RunEndsWithTheCodeTheWindowPostsAndDestroysItAfterTheLoop()
    {
        QPointer<QWidget> created;
        QRect given;
        bool shownInLoop = false;
        // The lambdas capture locals by reference, which works because Run returns only after its
        // event loop has ended.
        const int code = Run([&](const QRect& firstRect) {
            given = firstRect;
            auto window = std::make_unique<QWidget>();
            created = window.get();
            // The timer fires only once the loop runs, so a visible window at that moment was
            // shown by Run itself. Tied to the window, it would not fire after the window's end.
            QTimer::singleShot(0, window.get(), [&] {
                shownInLoop = created->isVisible();
                PostQuit(NormalExitCode);
            });
            return window;
        });
        QCOMPARE(code, NormalExitCode);
        QVERIFY(shownInLoop);
        // The rectangle passed in must be the one worked out from the dialog font, not an empty
        // default.
        QCOMPARE(given, FirstMainWindowRect(DialogFontBaseUnits()));
        // A QPointer turns null when its widget is destroyed, so this proves that the window is
        // gone by the time Run returns.
        QVERIFY(created.isNull());
    }

    void RunWithoutAWindowEndsAtOnceWithTheCodeOfTheCreation_data()
    {
        QTest::addColumn<bool>("learnerLeft");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("refused") << false << FailureExitCode;
        QTest::newRow("the learner left") << true << NormalExitCode;
    }
    void RunWithoutAWindowEndsAtOnceWithTheCodeOfTheCreation()
    {
        QFETCH(bool, learnerLeft);
        QFETCH(int, exitCode);
        int calls = 0;
        const int code = Run([&](const QRect&) {
            ++calls;
            // A start without a window ends as a failure by default. Ended gives it a code of its
            // own, so a learner who leaves is not reported as a fault.
            return learnerLeft ? MainWindowStart::Ended(NormalExitCode) : MainWindowStart();
        });
        QCOMPARE(code, exitCode);
        // A creation that gives no window is not tried again.
        QCOMPARE(calls, 1);
    }
};

// Supplies the QApplication that the direct calls of Run work with. The probes create their own in
// their processes.
QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
