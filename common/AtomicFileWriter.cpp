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

bool WriteAll(int descriptor, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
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

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(target, error);
    m_target = error ? target : resolved;

    std::string pattern = m_target.string() + ".tmpXXXXXX";
    m_descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_descriptor < 0) {
        m_failed = true;
        return;
    }
    m_temporary = std::move(pattern);

    struct stat old = {};
    if (::stat(m_target.c_str(), &old) == 0 && ::fchmod(m_descriptor, old.st_mode & 07777) != 0) {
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
            if (!WriteAll(m_descriptor, bytes, size)) {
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
    if (!Flush() || ::fsync(m_descriptor) != 0) {
        m_failed = true;
        return false;
    }
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0 || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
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
    if (!WriteAll(m_descriptor, m_buffer.data(), m_buffer.size())) {
        m_failed = true;
        return false;
    }
    m_buffer.clear();
    return true;
}

} // namespace HarunamiCommon
