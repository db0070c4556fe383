// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace Harunami {

// Lets one copy of the program at a time use a data folder, whatever runtime folder each copy has (two
// logins, a home folder shared between machines). The copy that runs holds a lock on <folder>/harunami.lock
// (an fcntl lock, which the system lets go of when the process ends, however it ends, so a killed copy never
// blocks the next) and writes into the file who it is and where its one-copy socket listens.
class DataFolderLock
{
public:
    // The outcome of Acquire.
    enum class Result
    {
        Held,          // this copy uses the folder until the lock is destroyed
        HeldByAnother, // another copy uses it; Holder says which
        Unavailable,   // the folder or its file system takes no lock: the program runs without one
    };

    // Who holds the folder, as the holder wrote it; empty parts when it wrote nothing yet.
    struct Holder
    {
        qint64 processId = 0;
        QString host;
        QString socket;
    };

    // The name of the lock file in a data folder.
    static constexpr auto FileName = "harunami.lock";

    explicit DataFolderLock(const QString& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Claims the folder for this process; socket is where it listens for later starts, empty when nowhere.
    Result Acquire(const QString& socket);
    // The copy that holds the folder, after Acquire found one.
    const Holder& HolderInfo() const { return m_holder; }
    // The lock file's path.
    QString LockPath() const { return m_path; }

private:
    void ReadHolder();

    QString m_path;
    int m_descriptor = -1;
    bool m_held = false;
    Holder m_holder;
};

// Asks the copy that holds a data folder to come to the front, when it runs on this machine for this user
// and listens where it said; false when it cannot be reached.
bool BringHolderToFront(const DataFolderLock::Holder& holder);

// What the learner is told when another copy that cannot be reached holds the data folder.
QString DataFolderInUseText(const QString& folder, const DataFolderLock::Holder& holder);

} // namespace Harunami
