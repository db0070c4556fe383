// SPDX-License-Identifier: MIT
#include "app/shell/SingleInstanceGuard.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace Harunami {

namespace {
const QByteArray ActivationRequest = QByteArrayLiteral("activate\n");
const QByteArray ActivationAnswer = QByteArrayLiteral("ok\n");
// A request longer than this is not one of ours.
constexpr qint64 MaxRequestSize = 64;
// How long a later start tries to reach a copy that holds the lock but may not listen yet.
constexpr int ConnectTimeoutMs = 3000;
// How long it waits for the running copy to answer; a copy busy loading the database answers later.
constexpr int AnswerTimeoutMs = 2000;
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& directory)
    : m_directory(directory.isEmpty() ? DefaultDirectory() : directory)
{}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_server) {
        m_server->close();
    }
    if (m_lock) {
        m_lock->unlock();
    }
}

QString SingleInstanceGuard::DefaultDirectory()
{
    // Qt checks that this folder belongs to the user and is closed to others (mode 0700).
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstanceGuard::SocketPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("harunami-instance.socket"));
}

QString SingleInstanceGuard::LockPath() const
{
    return QDir(m_directory).filePath(QStringLiteral("harunami-instance.lock"));
}

bool SingleInstanceGuard::DirectoryIsPrivate() const
{
    if (m_directory.isEmpty()) {
        return false;
    }
    const QFileInfo info(m_directory);
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::geteuid()) {
        return false;
    }
    // Anyone else who could write here could replace the socket or the lock.
    const QFile::Permissions foreign = QFile::WriteGroup | QFile::WriteOther;
    return (info.permissions() & foreign) == 0;
}

SingleInstanceGuard::Result SingleInstanceGuard::Acquire()
{
    if (!DirectoryIsPrivate()) {
        return Result::Unavailable;
    }
    m_lock = std::make_unique<QLockFile>(LockPath());
    // Only a dead owner makes the lock stale, never its age: a copy may run for days.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        Listen();
        return Result::First;
    }
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    if (error == QLockFile::LockFailedError) {
        RequestActivation(SocketPath());
        return Result::AnotherRunning;
    }
    return Result::Unavailable;
}

void SingleInstanceGuard::Listen()
{
    // Whoever held the lock before is gone, so a socket left here is a crashed copy's.
    QLocalServer::removeServer(SocketPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Failing to listen leaves this copy running without being able to come to the front.
    if (!m_server->listen(SocketPath())) {
        m_server.reset();
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] { Serve(*client); });
            Serve(*client);
        }
    });
}

void SingleInstanceGuard::Serve(QLocalSocket& client)
{
    if (!client.canReadLine()) {
        if (client.bytesAvailable() > MaxRequestSize) {
            client.abort();
        }
        return;
    }
    const QByteArray request = client.readLine(MaxRequestSize);
    if (request == ActivationRequest && m_onActivation) {
        m_onActivation();
    }
    client.write(ActivationAnswer);
    client.disconnectFromServer();
}

QString SingleInstanceGuard::ListeningSocket() const
{
    return m_server ? SocketPath() : QString();
}

bool SingleInstanceGuard::RequestActivation(const QString& socketPath)
{
    QLocalSocket socket;
    const QDeadlineTimer connectDeadline(ConnectTimeoutMs);
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(static_cast<int>(connectDeadline.remainingTime()))) {
            break;
        }
        if (connectDeadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    socket.write(ActivationRequest);
    if (!socket.waitForBytesWritten(AnswerTimeoutMs) || !socket.waitForReadyRead(AnswerTimeoutMs)) {
        return false;
    }
    const bool answered = socket.readLine(MaxRequestSize) == ActivationAnswer;
    socket.disconnectFromServer();
    return answered;
}

} // namespace Harunami
