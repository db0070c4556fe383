// SPDX-License-Identifier: MIT
#include "fuzz/TargetSupport.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/mman.h>
#include <unistd.h>

namespace HarunamiFuzz {

// Gives fuzz targets a check that throws and files to work on: bytes behind a path in /proc, a
// scratch folder, and reads and writes of whole files. The two classes own what they create, a
// descriptor and a folder, and give it up in their destructors, so a path taken from one of them
// is good while that object lives. Trouble with the files themselves is thrown as
// std::runtime_error, apart from BrokenPromise, while ReadWholeFile returns nothing instead.
void Expect(bool condition, const std::string& what)
{
    if (!condition) {
        throw BrokenPromise(what);
    }
}

MemoryFile::MemoryFile(std::span<const std::uint8_t> bytes)
    : m_descriptor(::memfd_create("harunami-fuzz", MFD_CLOEXEC))
{
    if (m_descriptor < 0) {
        throw std::runtime_error("cannot create an in-memory file");
    }
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A return of zero counts as failure too, or the loop would not end. The destructor does
        // not run when a constructor throws, so the descriptor is closed here.
        if (written <= 0) {
            ::close(m_descriptor);
            throw std::runtime_error("cannot fill an in-memory file");
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Opening this name gives a new file description that starts at offset zero, although the
    // writes moved the offset of m_descriptor.
    m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
}

MemoryFile::~MemoryFile()
{
    ::close(m_descriptor);
}

ScratchFolder::ScratchFolder()
{
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0
            ? shm
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / "harunami-fuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern is a writable string and holds
    // the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch folder");
    }
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Without the flush, a full disk could show up in the stream's destructor, which reports
    // nothing.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

} // namespace HarunamiFuzz
