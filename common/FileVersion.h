// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace HarunamiCommon {

// What tells one version of a file on disk from another without reading it: the file's device and inode,
// its size, and its modification and status-change times. A write, a truncation, a replacement by rename
// and a change of owner or mode all change it; the status-change time cannot be set back by a program.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file a path names, following symbolic links; none when there is no file.
std::optional<FileStamp> StampOf(const std::filesystem::path& file);
// The stamp of an open file.
std::optional<FileStamp> StampOf(int descriptor);

// A 64-bit digest of bytes given in pieces, 32 bytes at a time in four lanes of eight (a multiply-and-fold
// in the manner of FNV): two versions of a file whose stamps differ are the same when their digests agree.
class ContentDigest
{
public:
    // Adds the next bytes.
    void Add(const void* data, std::size_t size);
    // The digest of everything added so far.
    std::uint64_t Value() const;

    // The digest of bytes given at once.
    static std::uint64_t Of(std::string_view bytes);

private:
    static constexpr std::size_t Lanes = 4;

    static void Mix(std::uint64_t& value, std::uint64_t word);
    static void MixBlock(std::uint64_t (&lanes)[Lanes], const unsigned char* block);

    std::uint64_t m_lanes[Lanes] = {14695981039346656037ull, 14695981039346656037ull ^ 1u,
                                    14695981039346656037ull ^ 2u, 14695981039346656037ull ^ 3u};
    std::uint64_t m_length = 0;
    // The bytes of a block not complete yet.
    unsigned char m_pending[Lanes * sizeof(std::uint64_t)] = {};
    std::size_t m_pendingSize = 0;
};

// A file's whole contents with the stamp of the version read. Only a regular file is read: a folder or a
// pipe by that name would give nonsense sizes or block. None when the file cannot be read; error, if given,
// then says why.
struct FileVersion
{
    std::string bytes;
    FileStamp stamp;
};
std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& file,
                                           std::error_code* error = nullptr);

} // namespace HarunamiCommon
