// SPDX-License-Identifier: MIT
#include "common/FileVersion.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace HarunamiCommon {

namespace {
// Identifies file versions in two ways: cheaply by a stamp of metadata, and by a 64-bit digest of
// contents. ReadFileVersion pairs a file's bytes with the stamp of the descriptor they came from,
// using the same conversion as both StampOf overloads, so stamps from all three can be compared.
// The digest takes its input in pieces: Add mixes full 32-byte blocks into four lanes and holds
// back the rest, and Value folds lanes, remainder and length together.
constexpr std::uint64_t FnvPrime = 1099511628211ull;

// Seconds are widened before the multiplication; 2 s and 5 ns give 2000000005.
std::int64_t Nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The values follow the field order of FileStamp; the two times share a type, so swapping them
// would still compile.
FileStamp StampFrom(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

// Closes a descriptor at the end of a scope.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    // A copy would close the same descriptor a second time.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};
} // namespace

std::optional<FileStamp> StampOf(const std::filesystem::path& file)
{
    struct stat info = {};
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return StampFrom(info);
}

std::optional<FileStamp> StampOf(int descriptor)
{
    struct stat info = {};
    if (::fstat(descriptor, &info) != 0) {
        return std::nullopt;
    }
    return StampFrom(info);
}

// Multiplication carries differences only towards higher bits, so the shift folds the high bits
// back into the low ones. Unsigned overflow simply wraps.
void ContentDigest::Mix(std::uint64_t& value, std::uint64_t word)
{
    value = (value ^ word) * FnvPrime;
    value ^= value >> 29;
}

void ContentDigest::MixBlock(std::uint64_t (&lanes)[Lanes], const unsigned char* block)
{
    for (std::size_t lane = 0; lane < Lanes; ++lane) {
        std::uint64_t word = 0;
        // The block may be unaligned, hence the copy. Words take the machine's byte order, so
        // digests differ between little-endian and big-endian machines.
        std::memcpy(&word, block + lane * sizeof word, sizeof word);
        Mix(lanes[lane], word);
    }
}

// The result does not depend on how the input is split. Given 10 bytes and then 30, the second
// call uses 22 to complete the pending block and keeps 8, just as one call with 40 would.
void ContentDigest::Add(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_length += size;
    if (m_pendingSize > 0) {
        const std::size_t taken = std::min(size, sizeof m_pending - m_pendingSize);
        std::memcpy(m_pending + m_pendingSize, bytes, taken);
        m_pendingSize += taken;
        bytes += taken;
        size -= taken;
        if (m_pendingSize < sizeof m_pending) {
            // Going on would reach the end of the function with size 0 and reset the pending
            // count, losing the bytes gathered so far.
            return;
        }
        MixBlock(m_lanes, m_pending);
        m_pendingSize = 0;
    }
    // Four independent lanes keep the multiplier busy, in locals the bytes cannot alias: a file of some
    // megabytes is digested at every save.
    static_assert(Lanes == 4);
    std::uint64_t first = m_lanes[0];
    std::uint64_t second = m_lanes[1];
    std::uint64_t third = m_lanes[2];
    std::uint64_t fourth = m_lanes[3];
    for (; size >= sizeof m_pending; bytes += sizeof m_pending, size -= sizeof m_pending) {
        std::uint64_t words[Lanes];
        std::memcpy(words, bytes, sizeof words);
        Mix(first, words[0]);
        Mix(second, words[1]);
        Mix(third, words[2]);
        Mix(fourth, words[3]);
    }
    m_lanes[0] = first;
    m_lanes[1] = second;
    m_lanes[2] = third;
    m_lanes[3] = fourth;
    // Fewer than 32 bytes are left and the pending block is empty here, so they fit from its
    // start.
    std::memcpy(m_pending, bytes, size);
    m_pendingSize = size;
}

std::uint64_t ContentDigest::Value() const
{
    // Folding works on a copy and leaves the lanes alone, so Add may continue after Value.
    std::uint64_t value = m_lanes[0];
    for (std::size_t lane = 1; lane < Lanes; ++lane) {
        Mix(value, m_lanes[lane]);
    }
    // The last word is padded with zeros: 13 pending bytes give one full word and one holding 5
    // bytes.
    for (std::size_t at = 0; at < m_pendingSize; at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, m_pending + at, std::min(sizeof word, m_pendingSize - at));
        Mix(value, word);
    }
    // The length tells apart texts that differ only in trailing zero bytes.
    Mix(value, m_length);
    return value;
}

std::uint64_t ContentDigest::Of(std::string_view bytes)
{
    ContentDigest digest;
    digest.Add(bytes.data(), bytes.size());
    return digest.Value();
}

std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& file, std::error_code* error)
{
    const auto fail = [error](int number) -> std::optional<FileVersion> {
        if (error != nullptr) {
            *error = std::error_code(number, std::generic_category());
        }
        return std::nullopt;
    };
    // Non-blocking, so that a pipe by that name is refused below instead of waiting for a writer.
    const Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info = {};
    // Asking the descriptor, not the path, ties the stamp to the file being read even if the path
    // is replaced meanwhile.
    if (descriptor.Get() < 0 || ::fstat(descriptor.Get(), &info) != 0) {
        return fail(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    FileVersion version;
    // Taken before the first read, so a write during reading leaves the file with a newer stamp
    // than the one returned.
    version.stamp = StampFrom(info);
    version.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    for (;;) {
        // A read into zero bytes of room would return 0 and pass for the end of the file. A
        // 100-byte file therefore grows the buffer to 4196 before the read that finds the end.
        if (got == version.bytes.size()) {
            // The file may have grown since fstat: read on until the end.
            version.bytes.resize(got + 4096);
        }
        const ssize_t read = ::read(descriptor.Get(), version.bytes.data() + got, version.bytes.size() - got);
        if (read < 0) {
            // A signal interrupted the read before any data arrived, so it is simply repeated.
            if (errno == EINTR) {
                continue;
            }
            return fail(errno);
        }
        if (read == 0) {
            break;
        }
        got += static_cast<std::size_t>(read);
    }
    // Cuts off the unused room, also when the file shrank after fstat.
    version.bytes.resize(got);
    return version;
}

} // namespace HarunamiCommon
