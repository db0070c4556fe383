// SPDX-License-Identifier: MIT
#include "app/shell/DataFolderLock.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

using namespace Harunami;

namespace {
// A file that cannot be opened gives a marker text instead of an empty array, so a lock file that
// is missing cannot pass for one that is present but empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}
} // namespace

// Each case works in its own temporary folder, so its lock cannot collide with another case or
// with a running program. Acquire has three outcomes to tell apart: held here, held by another,
// and no lock possible.
class DataFolderLockTest : public QObject
{
    Q_OBJECT

private slots:
    // Locks of one file description each: a second lock in the same process is refused as another's.
    void HolderIsNamedUntilItLetsGo()
    {
        QTemporaryDir folder;
        // Held through a pointer so that the lock can be released in the middle of the test by
        // destroying it.
        auto first = std::make_unique<DataFolderLock>(folder.path());
        QCOMPARE(first->Acquire(QStringLiteral("/run/user/1/harunami-instance.socket")),
                 DataFolderLock::Result::Held);
        QCOMPARE(first->LockPath(), QDir(folder.path()).filePath(QStringLiteral("harunami.lock")));

        DataFolderLock second(folder.path());
        // The refused attempt passes an empty socket, yet the holder's details read back below are
        // still the first lock's: a refusal must not rewrite the file.
        QCOMPARE(second.Acquire(QString()), DataFolderLock::Result::HeldByAnother);
        QCOMPARE(second.HolderInfo().processId, qint64(::getpid()));
        QCOMPARE(second.HolderInfo().host, QSysInfo::machineHostName());
        QCOMPARE(second.HolderInfo().socket, QStringLiteral("/run/user/1/harunami-instance.socket"));

        first.reset();
        // Let go, the file names nobody.
        QCOMPARE(ReadAll(second.LockPath()), QByteArray());
        DataFolderLock third(folder.path());
        QCOMPARE(third.Acquire(QString()), DataFolderLock::Result::Held);
        // The newline is part of the check: without it, process id 12 would also match a file that
        // starts with 123.
        QVERIFY(ReadAll(third.LockPath()).startsWith(QByteArray::number(::getpid()) + '\n'));
    }

    void FolderThatTakesNoLockLetsTheProgramRun()
    {
        QTemporaryDir folder;
        // The folder itself does not exist, so no lock file can be made in it. That is reported as
        // Unavailable, not as held by somebody else.
        DataFolderLock missing(folder.filePath(QStringLiteral("absent")));
        QCOMPARE(missing.Acquire(QString()), DataFolderLock::Result::Unavailable);

        // A link in place of the lock file is not followed: whatever it points to stays as it is.
        const QString target = folder.filePath(QStringLiteral("elsewhere"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
        file.close();
        QVERIFY(QFile::link(target, folder.filePath(QStringLiteral("harunami.lock"))));
        DataFolderLock linked(folder.path());
        QCOMPARE(linked.Acquire(QStringLiteral("/somewhere")), DataFolderLock::Result::Unavailable);
        // Acquire was given a socket to record, so unchanged contents show that the target was
        // neither emptied nor written through the link.
        QCOMPARE(ReadAll(target), QByteArray("kept"));
    }

    void HolderIsOnlyAskedWhereItCanBeReached_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("socket");
        QTest::newRow("another machine") << QStringLiteral("elsewhere.example") << QStringLiteral("sock");
        QTest::newRow("no socket") << QSysInfo::machineHostName() << QString();
        QTest::newRow("socket gone") << QSysInfo::machineHostName() << QStringLiteral("absent");
        QTest::newRow("not this user's socket") << QSysInfo::machineHostName() << QStringLiteral("foreign");
    }
    void HolderIsOnlyAskedWhereItCanBeReached()
    {
        QFETCH(QString, host);
        QFETCH(QString, socket);
        QTemporaryDir folder;
        const QString foreign = folder.filePath(QStringLiteral("foreign"));
        QFile file(foreign);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // As root, the file goes to another user in every row, but only the "foreign" row names it
        // as the socket. Without root that one row is skipped and the others still run.
        if (::geteuid() == 0) {
            QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        } else if (socket == QStringLiteral("foreign")) {
            QSKIP("giving a file to another user needs root");
        }
        DataFolderLock::Holder holder;
        holder.processId = 1;
        holder.host = host;
        // An empty name must stay empty: joined to the folder it would become the folder's own
        // path, and the "no socket" row would test something else.
        holder.socket = socket.isEmpty() ? QString() : folder.filePath(socket);
        QVERIFY(!BringHolderToFront(holder));
    }
};

QTEST_GUILESS_MAIN(DataFolderLockTest)
#include "DataFolderLockTest.moc"
