// SPDX-License-Identifier: MIT
#include "app/shell/DataFolderLock.h"

#include "app/shell/SingleInstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Harunami {

namespace {
// Longer than anything a holder writes.
constexpr qint64 MaxHolderSize = 4096;

// Takes a write lock on the whole file without waiting: an open file description lock where the system has
// them (it stays with this descriptor alone), else a process lock.
int LockWhole(int descriptor)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(descriptor, F_OFD_SETLK, &lock) == 0) {
        return 0;
    }
    if (errno != EINVAL) {
        return -1;
    }
    lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(descriptor, F_SETLK, &lock);
}
} // namespace

DataFolderLock::DataFolderLock(const QString& folder)
    : m_path(QDir(folder).filePath(QString::fromLatin1(FileName)))
{}

DataFolderLock::~DataFolderLock()
{
    if (m_descriptor < 0) {
        return;
    }
    // The file stays: removing it would let a later start lock a new file while another holds the old one.
    // Emptied, it names nobody.
    if (m_held) {
        static_cast<void>(::ftruncate(m_descriptor, 0));
    }
    ::close(m_descriptor);
}

DataFolderLock::Result DataFolderLock::Acquire(const QString& socket)
{
    const QByteArray path = QFile::encodeName(m_path);
    m_descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (m_descriptor < 0) {
        return Result::Unavailable;
    }
    if (LockWhole(m_descriptor) != 0) {
        if (errno == EAGAIN || errno == EACCES) {
            ReadHolder();
            return Result::HeldByAnother;
        }
        return Result::Unavailable;
    }
    m_held = true;
    const QByteArray holder = QByteArray::number(static_cast<qint64>(::getpid())) + '\n' +
                              QSysInfo::machineHostName().toUtf8() + '\n' + QFile::encodeName(socket) + '\n';
    if (::ftruncate(m_descriptor, 0) == 0) {
        static_cast<void>(
            ::pwrite(m_descriptor, holder.constData(), static_cast<std::size_t>(holder.size()), 0));
    }
    return Result::Held;
}

void DataFolderLock::ReadHolder()
{
    QByteArray text(MaxHolderSize, '\0');
    const ssize_t got = ::pread(m_descriptor, text.data(), static_cast<std::size_t>(text.size()), 0);
    text.truncate(got > 0 ? static_cast<qsizetype>(got) : 0);
    const QList<QByteArray> lines = text.split('\n');
    m_holder.processId = lines.value(0).toLongLong();
    m_holder.host = QString::fromUtf8(lines.value(1));
    m_holder.socket = QFile::decodeName(lines.value(2));
}

bool BringHolderToFront(const DataFolderLock::Holder& holder)
{
    if (holder.socket.isEmpty() || holder.host != QSysInfo::machineHostName()) {
        return false;
    }
    // Only a socket of this user's own is spoken to: anyone who could write the lock file could name another.
    const QFileInfo socket(holder.socket);
    if (!socket.exists() || socket.isSymLink() || socket.ownerId() != ::geteuid()) {
        return false;
    }
    return SingleInstanceGuard::RequestActivation(holder.socket);
}

QString DataFolderInUseText(const QString& folder, const DataFolderLock::Holder& holder)
{
    const QString who = holder.processId > 0
                            ? QStringLiteral("process %1 on %2").arg(holder.processId).arg(holder.host)
                            : QStringLiteral("a process that did not say which");
    return QStringLiteral(
               "Another copy of Harunami (%1) is using the data folder %2.\n\nClose that copy, then "
               "start Harunami again.")
        .arg(who, QDir::toNativeSeparators(folder));
}

} // namespace Harunami
