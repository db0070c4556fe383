// SPDX-License-Identifier: MIT
#pragma once

#include "tools/CategoryPlan.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace HarunamiBuilder {

// An input the whole build depends on is missing or unusable; what() names it.
class BuildError : public std::runtime_error
{
public:
    explicit BuildError(const std::string& message) : std::runtime_error(message) {}
};

// A database image and what went into it.
struct BuildResult
{
    std::vector<std::uint8_t> image;
    std::size_t characterEntries = 0; // ids in the character dictionary, left-out characters included
    std::size_t elementCount = 0;
    std::vector<std::pair<std::string, std::size_t>> categorySizes;
    std::vector<std::string> leftOut;             // one message for each id without a character
    std::vector<std::uint16_t> drawnStrokeCounts; // by id; 0 for an id without a character
};

// Builds the image of a plan with the drawings of a KanjiVG folder. Every planned character keeps its
// id; one whose drawing is missing or damaged, or that is numbered only, becomes an id without a
// character, is left out of its categories and gets a message. Throws BuildError when the folder is
// missing or has none of the drawings.
BuildResult BuildDatabaseImage(const CategoryPlan& plan, const std::filesystem::path& kanjiVgFolder);

// Bytes written to a temporary file beside their target, renamed into place by Commit; without it the
// temporary file is removed. Several files staged first and committed together leave none of them
// changed when one cannot be written. Throws BuildError naming the file.
class StagedFile
{
public:
    StagedFile(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes);
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    void Commit();

private:
    std::string m_path;
    std::filesystem::path m_target;
    bool m_committed = false;
};

// Writes bytes to a temporary file beside the target and renames it into place, so a failed write
// leaves any old file untouched. Throws BuildError naming the file.
void WriteFileAtomically(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

} // namespace HarunamiBuilder
