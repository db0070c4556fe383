// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace HarunamiCommon {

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

    std::filesystem::path m_target;
    std::string m_temporary;
    int m_descriptor = -1;
    std::vector<char> m_buffer;
    bool m_failed = false;
    bool m_committed = false;
};

} // namespace HarunamiCommon
