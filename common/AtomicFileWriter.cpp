// SPDX-License-Identifier: MIT
#include "common/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HarunamiCommon {

namespace {
// Large enough that a config file of some megabytes takes few system calls.
constexpr std::size_t BufferSize = 64 * 1024;

const FileSystemCalls* g_calls = nullptr;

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

const FileSystemCalls& FileSystemCalls::Current()
{
    static const FileSystemCalls system;
    return g_calls ? *g_calls : system;
}

ScopedFileSystemCalls::ScopedFileSystemCalls(const FileSystemCalls& calls) : m_previous(g_calls)
{
    g_calls = &calls;
}

ScopedFileSystemCalls::~ScopedFileSystemCalls()
{
    g_calls = m_previous;
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target) : m_calls(FileSystemCalls::Current())
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(target, error);
    m_target = error ? target : resolved;

    std::string pattern = m_target.string() + ".tmpXXXXXX";
    m_descriptor = m_calls.CreateTemporary(pattern.data());
    if (m_descriptor < 0) {
        m_failed = true;
        return;
    }
    m_temporary = std::move(pattern);

    struct stat old = {};
    if (::stat(m_target.c_str(), &old) == 0 && m_calls.ChangeMode(m_descriptor, old.st_mode & 07777) != 0) {
        m_failed = true;
        return;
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
                m_failed = true;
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
    if (!Flush() || m_calls.Sync(m_descriptor) != 0) {
        m_failed = true;
        return false;
    }
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (m_calls.Close(descriptor) != 0 || m_calls.Rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        m_failed = true;
        return false;
    }
    m_committed = true;
    SyncFolder(m_target.parent_path());
    return true;
}

bool AtomicFileWriter::Flush()
{
    if (m_failed) {
        return false;
    }
    if (!WriteAll(m_calls, m_descriptor, m_buffer.data(), m_buffer.size())) {
        m_failed = true;
        return false;
    }
    m_buffer.clear();
    return true;
}

} // namespace HarunamiCommon
