// SPDX-License-Identifier: MIT
#include "tools/DatabaseBuilder.h"

#include "common/DatabaseWriter.h"
#include "tools/CodePointName.h"
#include "tools/KanjiVgReader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace HarunamiBuilder {

using HarunamiCommon::DatabaseWriter;
using HarunamiCommon::Element;

namespace {
// The payload of an element drawn from a KanjiVG file; throws KanjiVgError.
std::vector<std::uint8_t> ElementPayload(const Element& element, const std::filesystem::path& file)
{
    std::vector<std::uint8_t> payload = HarunamiCommon::EncodeElementPayload(element);
    // A record's size is 16-bit.
    if (payload.size() > std::numeric_limits<std::uint16_t>::max()) {
        // The largest payload is 65535 bytes. Throwing a KanjiVgError makes the caller leave out
        // this one character and go on with the rest.
        throw KanjiVgError(file.string() + ": the drawing needs " + std::to_string(payload.size()) +
                           " bytes, more than a database record holds");
    }
    return payload;
}
} // namespace

// Adds exactly one writer entry per planned id, in id order, either a character or a missing one.
// Categories follow once it is known which characters were drawn.
BuildResult BuildDatabaseImage(const CategoryPlan& plan, const std::filesystem::path& kanjiVgFolder)
{
    std::error_code error;
    // With the error code overload, a folder that cannot be examined counts as missing and gives
    // the message below, not a filesystem exception.
    if (!std::filesystem::is_directory(kanjiVgFolder, error)) {
        throw BuildError(kanjiVgFolder.string() + ": no such KanjiVG folder");
    }
    DatabaseWriter writer;
    BuildResult result;
    std::vector<std::uint16_t>& strokes = result.drawnStrokeCounts;
    // Zero stands for an id without a drawing and is replaced only after its character has been
    // added.
    strokes.assign(plan.characters.size(), 0);
    std::size_t drawingsNeeded = 0;
    for (std::size_t id = 0; id < plan.characters.size(); ++id) {
        const PlannedCharacter& character = plan.characters[id];
        if (character.numberedOnly) {
            // Keeping the id free keeps every later id, and so the learners' progress, the same.
            writer.AddMissingCharacter();
            result.leftOut.push_back(DescribeCodePoint(character.codePoint) +
                                     " left out: numbered, but in no category now; its id " +
                                     std::to_string(id) + " stays empty");
            continue;
        }
        ++drawingsNeeded;
        const std::filesystem::path file = kanjiVgFolder / KanjiVgFileName(character.codePoint);
        try {
            if (!std::filesystem::is_regular_file(file, error)) {
                throw KanjiVgError(file.string() + ": no such file");
            }
            Element element;
            element.AddVariant(ReadKanjiVgFile(file));
            // The payload is made before the writer is called, so a drawing that is too large adds
            // no element.
            const std::uint16_t elementId = writer.AddElement(ElementPayload(element, file));
            writer.AddCharacter(elementId, character.onReading, character.kunReading, character.meaning);
            strokes[id] = element.GetVariant(0).GetStrokeCount();
        } catch (const KanjiVgError& failure) {
            // The missing entry still takes up the id, so the characters after it keep theirs.
            writer.AddMissingCharacter();
            result.leftOut.push_back(DescribeCodePoint(character.codePoint) + " left out: " + failure.what());
        }
    }
    // Not one drawing is a wrong folder, and its empty database must not replace a good one.
    if (drawingsNeeded > 0 && result.leftOut.size() == plan.characters.size()) {
        throw BuildError(kanjiVgFolder.string() + ": none of the " + std::to_string(drawingsNeeded) +
                         " drawings needed is there or usable; is it a folder of KanjiVG SVG files?");
    }
    for (const PlannedCategory& category : plan.categories) {
        std::vector<std::uint16_t> ids;
        for (const std::uint16_t id : category.characterIds) {
            // Drops the characters that were left out, so a category does not point at an empty
            // entry.
            if (strokes.at(id) > 0) {
                ids.push_back(id);
            }
        }
        // A category is added even when no member is left, which keeps the categories in step with
        // the plan's numbers.
        writer.AddCategory(category.name, ids);
        result.categorySizes.emplace_back(category.name, ids.size());
    }
    result.characterEntries = plan.characters.size();
    result.elementCount = plan.characters.size() - result.leftOut.size();
    result.image = writer.Build();
    return result;
}

namespace {
// Reads errno, so call it straight after the failed system call, before another call can change
// the value.
std::string SystemError(const std::filesystem::path& file, const char* what)
{
    return file.string() + ": " + what + " (" + std::strerror(errno) + ")";
}

void WriteAll(int fd, const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One write may take only part of the bytes, so the loop goes on from what is done. A call
        // interrupted by a signal is simply repeated.
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Zero written bytes count as a failure too; otherwise the loop might never end.
        if (written <= 0) {
            throw BuildError(SystemError(path, "cannot be written"));
        }
        done += static_cast<std::size_t>(written);
    }
    // mkstemp makes the file private; a database is for everyone to read.
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) {
        throw BuildError(SystemError(path, "cannot be written"));
    }
}
} // namespace

StagedFile::StagedFile(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes)
    : m_path(target.string() + ".XXXXXX"), m_target(target)
{
    // mkstemp replaces the XXXXXX in m_path with a unique ending, so m_path then names the real
    // file. Lying beside the target, it can be renamed without crossing file systems.
    const int fd = ::mkstemp(m_path.data());
    if (fd < 0) {
        throw BuildError(SystemError(m_target, "cannot create a temporary file beside it"));
    }
    // A constructor that throws gets no destructor call, so the temporary file must be closed and
    // deleted here.
    try {
        WriteAll(fd, m_path, bytes);
    } catch (...) {
        ::close(fd);
        ::unlink(m_path.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        ::unlink(m_path.c_str());
        throw BuildError(SystemError(m_path, "cannot be written"));
    }
}

StagedFile::~StagedFile()
{
    // After a commit the temporary name no longer belongs to this object, so only an uncommitted
    // file is deleted.
    if (!m_committed) {
        ::unlink(m_path.c_str());
    }
}

void StagedFile::Commit()
{
    // The rename swaps the file in one step, so a reader sees the old content or the new, never a
    // part. WriteAll has already synced the bytes. If it fails, the flag stays false and the
    // destructor removes the temporary file.
    if (::rename(m_path.c_str(), m_target.c_str()) != 0) {
        throw BuildError(SystemError(m_target, "cannot be replaced"));
    }
    m_committed = true;
}

void WriteFileAtomically(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    // The temporary object lives to the end of this statement, so a failed commit still cleans up.
    StagedFile(file, bytes).Commit();
}

} // namespace HarunamiBuilder
