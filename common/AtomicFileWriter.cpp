// SPDX-License-Identifier: MIT
#include "common/AtomicFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HarunamiCommon {

namespace {
// Large enough that a config file of some megabytes takes few system calls.
constexpr std::size_t BufferSize = 64 * 1024;

const FileSystemCalls* g_calls = nullptr;

// A temporary file is named <target>.tmp and six letters or digits, which mkostemp fills in.
constexpr std::string_view TemporaryMark = ".tmp";
constexpr std::string_view RandomPart = "XXXXXX";

std::filesystem::path Resolved(const std::filesystem::path& target)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(target, error);
    return error ? target : resolved;
}

// Whether a name in the target's folder is one of the temporary files a writer of the target makes.
bool IsTemporaryName(std::string_view name, const std::string& target)
{
    const std::size_t prefix = target.size() + TemporaryMark.size();
    if (name.size() != prefix + RandomPart.size() || name.substr(0, target.size()) != target ||
        name.substr(target.size(), TemporaryMark.size()) != TemporaryMark) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Removes the file at path if it is a regular file that nobody holds locked; tells whether it went.
bool RemoveIfAbandoned(const std::filesystem::path& path)
{
    // Not through a link: only the writers' own files are removed.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return false;
    }
    bool removed = false;
    struct stat opened = {};
    struct stat named = {};
    // The name must still lead to the file that was locked: another start may have removed it meanwhile and
    // a writer made a new one by chance under the same name.
    if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(descriptor);
    return removed;
}

bool WriteAll(const FileSystemCalls& calls, int descriptor, const char* data, std::size_t size)
{
    while (size > 0) {
        const long written = calls.Write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself durable; the new contents are already safe, so a failure here is not one of the
// save.
void SyncFolder(const std::filesystem::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}
} // namespace

int FileSystemCalls::CreateTemporary(char* pattern) const
{
    return ::mkostemp(pattern, O_CLOEXEC);
}

int FileSystemCalls::ChangeMode(int descriptor, unsigned int mode) const
{
    return ::fchmod(descriptor, static_cast<mode_t>(mode));
}

long FileSystemCalls::Write(int descriptor, const void* data, std::size_t size) const
{
    return ::write(descriptor, data, size);
}

int FileSystemCalls::Sync(int descriptor) const
{
    return ::fsync(descriptor);
}

int FileSystemCalls::Close(int descriptor) const
{
    return ::close(descriptor);
}

int FileSystemCalls::Rename(const char* from, const char* to) const
{
    return ::rename(from, to);
}

namespace {
// Made before main, so that it outlives saves made by exit handlers registered later.
const FileSystemCalls g_systemCalls;
} // namespace

const FileSystemCalls& FileSystemCalls::Current()
{
    return g_calls ? *g_calls : g_systemCalls;
}

ScopedFileSystemCalls::ScopedFileSystemCalls(const FileSystemCalls& calls) : m_previous(g_calls)
{
    g_calls = &calls;
}

ScopedFileSystemCalls::~ScopedFileSystemCalls()
{
    g_calls = m_previous;
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target)
    : m_calls(FileSystemCalls::Current()), m_target(Resolved(target))
{
    std::string pattern = m_target.string() + std::string(TemporaryMark) + std::string(RandomPart);
    m_descriptor = m_calls.CreateTemporary(pattern.data());
    if (m_descriptor < 0) {
        Fail();
        return;
    }
    m_temporary = std::move(pattern);
    // Where the file system has no such locks, leftovers are never taken for abandoned ones either.
    ::flock(m_descriptor, LOCK_EX | LOCK_NB);

    struct stat old = {};
    if (::stat(m_target.c_str(), &old) == 0) {
        // Only root may give a file to another user; anyone may give their own file to a group they are in.
        // Where neither is allowed the new file belongs to whoever saves it.
        if (::fchown(m_descriptor, old.st_uid, old.st_gid) != 0) {
            static_cast<void>(::fchown(m_descriptor, static_cast<uid_t>(-1), old.st_gid));
        }
        if (m_calls.ChangeMode(m_descriptor, old.st_mode & 07777) != 0) {
            Fail();
            return;
        }
    }
    m_buffer.reserve(BufferSize);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
    if (!m_committed && !m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
    }
    if (m_lock >= 0) {
        ::close(m_lock);
    }
}

void AtomicFileWriter::Fail()
{
    const int number = errno != 0 ? errno : EIO;
    if (!m_failed) {
        m_error = std::error_code(number, std::generic_category());
    }
    m_failed = true;
}

std::size_t AtomicFileWriter::RemoveAbandonedTemporaries(const std::filesystem::path& target)
{
    const std::filesystem::path resolved = Resolved(target);
    const std::string name = resolved.filename().string();
    std::size_t removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(resolved.parent_path(), error), end;
         !error && entry != end; entry.increment(error)) {
        if (IsTemporaryName(entry->path().filename().string(), name) && RemoveIfAbandoned(entry->path())) {
            ++removed;
        }
    }
    return removed;
}

void AtomicFileWriter::Write(const void* data, std::size_t size)
{
    if (m_failed) {
        return;
    }
    const char* bytes = static_cast<const char*>(data);
    if (m_buffer.size() + size > BufferSize) {
        if (!Flush()) {
            return;
        }
        if (size >= BufferSize) {
            if (!WriteAll(m_calls, m_descriptor, bytes, size)) {
                Fail();
            }
            return;
        }
    }
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
}

bool AtomicFileWriter::Commit()
{
    if (m_committed) {
        return true;
    }
    if (m_failed) {
        return false;
    }
    if (!Flush()) {
        return false;
    }
    if (m_calls.Sync(m_descriptor) != 0) {
        Fail();
        return false;
    }
    // The lock goes with the last descriptor of the file, which stays open until the rename is done.
    m_lock = ::fcntl(m_descriptor, F_DUPFD_CLOEXEC, 0);
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (m_calls.Close(descriptor) != 0 || m_calls.Rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Fail();
        return false;
    }
    m_committed = true;
    // Taken after the rename, which may itself change the file's status-change time.
    m_stamp = m_lock >= 0 ? StampOf(m_lock) : StampOf(m_target);
    if (m_lock >= 0) {
        ::close(m_lock);
        m_lock = -1;
    }
    SyncFolder(m_target.parent_path());
    return true;
}

bool AtomicFileWriter::Flush()
{
    if (m_failed) {
        return false;
    }
    if (!WriteAll(m_calls, m_descriptor, m_buffer.data(), m_buffer.size())) {
        Fail();
        return false;
    }
    m_buffer.clear();
    return true;
}

} // namespace HarunamiCommon
