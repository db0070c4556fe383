// SPDX-License-Identifier: MIT
#include "common/FileVersion.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HarunamiCommon {

namespace {
constexpr std::uint64_t FnvPrime = 1099511628211ull;

std::int64_t Nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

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

void ContentDigest::Mix(std::uint64_t word)
{
    m_value = (m_value ^ word) * FnvPrime;
    m_value ^= m_value >> 29;
}

void ContentDigest::Add(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_length += size;
    while (size > 0 && m_pendingSize > 0) {
        m_pending[m_pendingSize++] = *bytes++;
        --size;
        if (m_pendingSize == sizeof m_pending) {
            std::uint64_t word = 0;
            std::memcpy(&word, m_pending, sizeof word);
            Mix(word);
            m_pendingSize = 0;
        }
    }
    if (m_pendingSize > 0) {
        return;
    }
    for (; size >= sizeof(std::uint64_t); bytes += sizeof(std::uint64_t), size -= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        Mix(word);
    }
    std::memcpy(m_pending, bytes, size);
    m_pendingSize = size;
}

std::uint64_t ContentDigest::Value() const
{
    ContentDigest last = *this;
    std::uint64_t word = 0;
    std::memcpy(&word, m_pending, m_pendingSize);
    last.Mix(word);
    // The length tells apart texts that differ only in trailing zero bytes.
    last.Mix(m_length);
    return last.m_value;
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
    if (descriptor.Get() < 0 || ::fstat(descriptor.Get(), &info) != 0) {
        return fail(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    FileVersion version;
    version.stamp = StampFrom(info);
    version.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == version.bytes.size()) {
            // The file may have grown since fstat: read on until the end.
            version.bytes.resize(got + 4096);
        }
        const ssize_t read = ::read(descriptor.Get(), version.bytes.data() + got, version.bytes.size() - got);
        if (read < 0) {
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
    version.bytes.resize(got);
    return version;
}

} // namespace HarunamiCommon
