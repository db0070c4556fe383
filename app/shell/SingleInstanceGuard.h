// SPDX-License-Identifier: MIT
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace Harunami {

// Lets one copy of the program run per user. The first copy holds a lock file and listens on a local
// socket, both in a folder only its user can enter; a later start finds the lock held, asks the running copy
// over the socket to come to the front, and ends. A crashed copy's lock and socket do not block a new start.
class SingleInstanceGuard : public QObject
{
public:
    // The outcome of Acquire.
    enum class Result
    {
        First,          // this copy runs; the guard is held until it is destroyed
        AnotherRunning, // another copy runs and was asked to come to the front
        Unavailable,    // the folder is missing or open to other users: the program runs unguarded
    };

    // A guard kept in directory; an empty directory means DefaultDirectory().
    explicit SingleInstanceGuard(const QString& directory = QString());
    ~SingleInstanceGuard() override;
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // Claims the one running copy; when another copy holds it, asks that copy to come to the front first.
    Result Acquire();
    // What the running copy does when a later start asks for the front.
    void SetActivationHandler(std::function<void()> handler) { m_onActivation = std::move(handler); }

    // The user's runtime folder (owned by the user, closed to everyone else), or empty when there is none.
    static QString DefaultDirectory();
    // The path of the local socket.
    QString SocketPath() const;
    // The path of the lock file.
    QString LockPath() const;
    // Where this copy listens for later starts; empty when it does not.
    QString ListeningSocket() const;

    // Asks the copy that listens on socket to come to the front; true when it answered.
    static bool RequestActivation(const QString& socket);

private:
    bool DirectoryIsPrivate() const;
    void Listen();
    void Serve(QLocalSocket& client);

    QString m_directory;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onActivation;
};

} // namespace Harunami
