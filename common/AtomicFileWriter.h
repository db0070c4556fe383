// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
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
// go to a temporary file beside it, which is flushed to disk and then renamed over the target. A target that
// is a symbolic link is followed, so the link stays and the file it points to is replaced. The new file keeps
// the old one's permission bits.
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

private:
    bool Flush();

    const FileSystemCalls& m_calls;
    std::filesystem::path m_target;
    std::string m_temporary;
    int m_descriptor = -1;
    std::vector<char> m_buffer;
    bool m_failed = false;
    bool m_committed = false;
};

} // namespace HarunamiCommon
