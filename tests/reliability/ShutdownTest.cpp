// SPDX-License-Identifier: MIT
// However the session ends, what the learner did is on disk: the program in a process of its own, with a
// finished test in its open progress, is ended by a termination signal or by the loss of its display.
#include "common/ConfigStore.h"
#include "common/Database.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

namespace {
constexpr int WaitMs = 30000;
// The program's exit status after a close that went as it should.
constexpr int NormalExitCode = 0;

const QByteArray StartingConfig =
    R"(<?xml version="1.0" encoding="UTF-8"?><Harunami><Users currentUser="Anna"><User name="Anna"/></Users></Harunami>)";

// A data folder with the real database and a config.xml in which Anna has learned nothing.
class DataFolder
{
public:
    DataFolder()
    {
        QFile::copy(QStringLiteral(HARUNAMI_DATABASE_FILE), m_folder.filePath(QStringLiteral("database")));
        QFile config(ConfigPath());
        config.open(QIODevice::WriteOnly);
        config.write(StartingConfig);
        QDir().mkpath(Runtime());
        QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Path() const { return m_folder.path(); }
    QString ConfigPath() const { return m_folder.filePath(QStringLiteral("config.xml")); }
    QString Runtime() const { return m_folder.filePath(QStringLiteral("runtime")); }

    // Whether config.xml holds the finished test: character 5 learned by Anna in category 0.
    bool HoldsTheTest() const
    {
        HarunamiCommon::Database database(
            QFile::encodeName(m_folder.filePath(QStringLiteral("database"))).toStdString());
        HarunamiCommon::ConfigStore store(QFile::encodeName(ConfigPath()).toStdString(), database);
        const std::unique_ptr<HarunamiCommon::UserProgress> anna = store.OpenUser("Anna");
        return anna && anna->GetCategory(0).IsLearned(5) && !anna->GetCategory(0).IsUntested(5);
    }

private:
    QTemporaryDir m_folder;
};

// The probe in a process of its own on folder, with the signals the tests send not ignored.
class Probe
{
public:
    Probe(const DataFolder& folder, const QProcessEnvironment& environment, const QString& mode = QString())
    {
        QProcessEnvironment probe = environment;
        probe.insert(QStringLiteral("HARUNAMI_INSTANCE_DIR"), folder.Runtime());
        probe.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.Path());
        m_process.setProcessEnvironment(probe);
        m_process.setWorkingDirectory(folder.Path());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setChildProcessModifier([] {
            for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
                std::signal(number, SIG_DFL);
            }
        });
        m_process.start(QStringLiteral(HARUNAMI_SHUTDOWN_PROBE),
                        mode.isEmpty() ? QStringList() : QStringList{mode});
    }
    ~Probe()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(WaitMs);
        }
    }
    bool WaitForLine(const QString& line)
    {
        const QDeadlineTimer deadline(WaitMs);
        while (!m_output.split(u'\n').contains(line)) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
                return false;
            }
            m_process.waitForReadyRead(100);
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        }
        return true;
    }
    void Signal(int number) const { ::kill(static_cast<pid_t>(m_process.processId()), number); }
    // The exit code, or -1 when the probe did not end by itself in time.
    int Finish()
    {
        if (!m_process.waitForFinished(WaitMs) || m_process.exitStatus() != QProcess::NormalExit) {
            return -1;
        }
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_process.exitCode();
    }
    const QString& Output() const { return m_output; }

private:
    QProcess m_process;
    QString m_output;
};

QProcessEnvironment Offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}
} // namespace

class ShutdownTest : public QObject
{
    Q_OBJECT

private slots:
    void TerminationSignalSavesAsExitDoes_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("mode");
        QTest::newRow("SIGTERM (logout, shutdown)") << int(SIGTERM) << QString();
        QTest::newRow("SIGHUP (the terminal closed)") << int(SIGHUP) << QString();
        QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT) << QString();
        QTest::newRow("SIGTERM while the About box is open") << int(SIGTERM) << QStringLiteral("about");
    }
    void TerminationSignalSavesAsExitDoes()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, mode);
        const DataFolder folder;
        Probe probe(folder, Offscreen(), mode);
        QVERIFY2(probe.WaitForLine(mode.isEmpty() ? QStringLiteral("ready") : QStringLiteral("modal-shown")),
                 qPrintable(probe.Output()));
        QVERIFY(!folder.HoldsTheTest());
        probe.Signal(signalNumber);
        QCOMPARE(probe.Finish(), NormalExitCode);
        QVERIFY2(folder.HoldsTheTest(), qPrintable(probe.Output()));
    }

    // A change is on disk while the program still runs: even a kill that leaves no chance to save at the
    // end loses nothing.
    void ChangeIsOnDiskBeforeAnyEnd()
    {
        const DataFolder folder;
        Probe probe(folder, Offscreen(), QStringLiteral("changed"));
        QVERIFY2(probe.WaitForLine(QStringLiteral("ready")), qPrintable(probe.Output()));
        QVERIFY2(folder.HoldsTheTest(), qPrintable(probe.Output()));
        probe.Signal(SIGKILL);
        QCOMPARE(probe.Finish(), -1);
        QVERIFY(folder.HoldsTheTest());
    }

    // Qt's xcb platform ends the process with exit(1) from inside the event loop when the X connection
    // breaks; the progress is saved on the way out.
    void LostDisplaySavesBeforeTheProgramEnds()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            QSKIP("no Xvfb");
        }
        QProcess server;
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1024x768x24")});
        QVERIFY(server.waitForStarted(WaitMs));
        QByteArray display;
        const QDeadlineTimer deadline(WaitMs);
        while (!display.contains('\n') && !deadline.hasExpired() && server.state() == QProcess::Running) {
            server.waitForReadyRead(100);
            display += server.readAllStandardOutput();
        }
        QVERIFY2(display.contains('\n'), "Xvfb did not say its display");

        const DataFolder folder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"),
                           QStringLiteral(":") + QString::fromLatin1(display.trimmed()));
        // The process ends inside the event loop, with every window still there: not a leak to report.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                               QStringLiteral(":detect_leaks=0"));
        Probe probe(folder, environment);
        QVERIFY2(probe.WaitForLine(QStringLiteral("ready")), qPrintable(probe.Output()));
        server.terminate();
        QVERIFY(server.waitForFinished(WaitMs));
        QCOMPARE(probe.Finish(), 1);
        QVERIFY2(folder.HoldsTheTest(), qPrintable(probe.Output()));
    }
};

QTEST_GUILESS_MAIN(ShutdownTest)
#include "ShutdownTest.moc"
