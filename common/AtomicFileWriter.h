// SPDX-License-Identifier: MIT
#pragma once

#include "common/FileVersion.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace HarunamiCommon {

// The system calls that replacing a file goes through, so that tests can make any one of them fail.
class FileSystemCalls
{
public:
    virtual ~FileSystemCalls() = default;
    // mkostemp with O_CLOEXEC: creates and opens a new file from pattern, whose XXXXXX it fills in.
    virtual int CreateTemporary(char* pattern) const;
    // fchmod.
    virtual int ChangeMode(int descriptor, unsigned int mode) const;
    // write.
    virtual long Write(int descriptor, const void* data, std::size_t size) const;
    // fsync.
    virtual int Sync(int descriptor) const;
    // close.
    virtual int Close(int descriptor) const;
    // rename.
    virtual int Rename(const char* from, const char* to) const;

    // The calls in use: the system's own unless a ScopedFileSystemCalls has put others in place.
    static const FileSystemCalls& Current();
};

// Puts other file system calls in place for the AtomicFileWriters made while it lives; for tests.
class ScopedFileSystemCalls
{
public:
    explicit ScopedFileSystemCalls(const FileSystemCalls& calls);
    ~ScopedFileSystemCalls();
    ScopedFileSystemCalls(const ScopedFileSystemCalls&) = delete;
    ScopedFileSystemCalls& operator=(const ScopedFileSystemCalls&) = delete;

private:
    const FileSystemCalls* m_previous;
};

// Replaces a file's contents so that a failure at any point leaves the old file as it was: the new contents
// go to a temporary file beside it, named <target>.tmpXXXXXX, which is flushed to disk and then renamed over
// the target. A target that is a symbolic link is followed, so the link stays and the file it points to is
// replaced. The new file keeps the old one's permission bits, and its owner and group where the system
// allows. The temporary file is locked (flock) while it is written, so that a later start can tell the
// leftovers of a killed writer from the file of one that is still writing.
class AtomicFileWriter
{
public:
    // Opens the temporary file beside the target; a failure shows in Commit.
    explicit AtomicFileWriter(const std::filesystem::path& target);
    // Removes the temporary file unless Commit succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends bytes to the new contents; a failure shows in Commit.
    void Write(const void* data, std::size_t size);
    // Flushes the new contents to disk and renames them over the target; false when any step failed,
    // in which case the target is untouched.
    bool Commit();

    // The file replaced: the target with symbolic links followed.
    const std::filesystem::path& Target() const { return m_target; }
    // Why the first failing step failed, as the system said it; empty while nothing failed.
    std::error_code Error() const { return m_error; }
    // The stamp of the new file after a successful Commit.
    const std::optional<FileStamp>& Stamp() const { return m_stamp; }

    // Removes the temporary files that writers of target left when they were killed: files named like
    // this writer's that no live writer holds locked. Returns how many went.
    static std::size_t RemoveAbandonedTemporaries(const std::filesystem::path& target);

private:
    bool Flush();
    // Records the first failure with the error number the failing call left.
    void Fail();

    const FileSystemCalls& m_calls;
    std::filesystem::path m_target;
    std::string m_temporary;
    int m_descriptor = -1;
    // A second descriptor of the temporary file that keeps its lock until it has its final name.
    int m_lock = -1;
    std::vector<char> m_buffer;
    std::error_code m_error;
    std::optional<FileStamp> m_stamp;
    bool m_failed = false;
    bool m_committed = false;
};

} // namespace HarunamiCommon
