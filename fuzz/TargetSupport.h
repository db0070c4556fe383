// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace HarunamiFuzz {

// A promise of the code under test that an input broke. It escapes the target, so the fuzzer reports the
// input as a crash and the replay test fails on it.
class BrokenPromise : public std::logic_error
{
public:
    explicit BrokenPromise(const std::string& what) : std::logic_error(what) {}
};

// Throws BrokenPromise with the text when the condition does not hold.
void Expect(bool condition, const std::string& what);

// Bytes reachable under a file name without touching a disk: an anonymous in-memory file, gone at the end.
class MemoryFile
{
public:
    // Creates the file with the bytes; throws std::runtime_error when the system refuses.
    explicit MemoryFile(std::span<const std::uint8_t> bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // A name that opens the file, valid while this object lives.
    const std::string& Path() const { return m_path; }

private:
    int m_descriptor = -1;
    std::string m_path;
};

// A fresh folder for the files a target writes, on a memory file system when there is one, so that the
// flushes of every save cost nothing; removed with its contents at the end.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Where the folder is.
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The whole contents of a file; empty when it cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& file);

// Writes the bytes as the whole file; throws std::runtime_error when that fails.
void WriteWholeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

} // namespace HarunamiFuzz
