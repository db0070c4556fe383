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
// The payload of a one-variant element drawn from a KanjiVG file; throws KanjiVgError.
std::vector<std::uint8_t> ElementPayloadFromFile(const std::filesystem::path& file)
{
    Element element;
    element.AddVariant(ReadKanjiVgFile(file));
    std::vector<std::uint8_t> payload = HarunamiCommon::EncodeElementPayload(element);
    // A record's size is 16-bit.
    if (payload.size() > std::numeric_limits<std::uint16_t>::max()) {
        throw KanjiVgError(file.string() + ": the drawing needs " + std::to_string(payload.size()) +
                           " bytes, more than a database record holds");
    }
    return payload;
}
} // namespace

BuildResult BuildDatabaseImage(const CategoryPlan& plan, const std::filesystem::path& kanjiVgFolder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(kanjiVgFolder, error)) {
        throw BuildError(kanjiVgFolder.string() + ": no such KanjiVG folder");
    }
    DatabaseWriter writer;
    BuildResult result;
    std::vector<bool> present(plan.characters.size(), false);
    for (std::size_t id = 0; id < plan.characters.size(); ++id) {
        const PlannedCharacter& character = plan.characters[id];
        const std::filesystem::path file = kanjiVgFolder / KanjiVgFileName(character.codePoint);
        try {
            if (!std::filesystem::is_regular_file(file, error)) {
                throw KanjiVgError(file.string() + ": no such file");
            }
            const std::uint16_t elementId = writer.AddElement(ElementPayloadFromFile(file));
            writer.AddCharacter(elementId, character.onReading, character.kunReading, character.meaning);
            present[id] = true;
        } catch (const KanjiVgError& failure) {
            // Keeping the id free keeps every later id, and so the learners' progress, the same.
            writer.AddMissingCharacter();
            result.leftOut.push_back(DescribeCodePoint(character.codePoint) + " left out: " + failure.what());
        }
    }
    // Not one drawing is a wrong folder, and its empty database must not replace a good one.
    if (!plan.characters.empty() && result.leftOut.size() == plan.characters.size()) {
        throw BuildError(kanjiVgFolder.string() + ": none of the " + std::to_string(plan.characters.size()) +
                         " drawings needed is there or usable; is it a folder of KanjiVG SVG files?");
    }
    for (const PlannedCategory& category : plan.categories) {
        std::vector<std::uint16_t> ids;
        for (const std::uint16_t id : category.characterIds) {
            if (present.at(id)) {
                ids.push_back(id);
            }
        }
        writer.AddCategory(category.name, ids);
        result.categorySizes.emplace_back(category.name, ids.size());
    }
    result.characterEntries = plan.characters.size();
    result.elementCount = plan.characters.size() - result.leftOut.size();
    result.image = writer.Build();
    return result;
}

namespace {
std::string SystemError(const std::filesystem::path& file, const char* what)
{
    return file.string() + ": " + what + " (" + std::strerror(errno) + ")";
}

// Closes the descriptor and removes the temporary file unless it was renamed into place.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::filesystem::path& target)
        : m_path(target.string() + ".XXXXXX"), m_target(target)
    {
        m_fd = ::mkstemp(m_path.data());
        if (m_fd < 0) {
            throw BuildError(SystemError(m_target, "cannot create a temporary file beside it"));
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (!m_renamed) {
            ::unlink(m_path.c_str());
        }
    }

    void Write(const std::vector<std::uint8_t>& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                throw BuildError(SystemError(m_path, "cannot be written"));
            }
            done += static_cast<std::size_t>(written);
        }
        // mkstemp makes the file private; a database is for everyone to read.
        if (::fchmod(m_fd, 0644) != 0 || ::fsync(m_fd) != 0) {
            throw BuildError(SystemError(m_path, "cannot be written"));
        }
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            throw BuildError(SystemError(m_path, "cannot be written"));
        }
    }

    void RenameIntoPlace()
    {
        if (::rename(m_path.c_str(), m_target.c_str()) != 0) {
            throw BuildError(SystemError(m_target, "cannot be replaced"));
        }
        m_renamed = true;
    }

private:
    std::string m_path;
    std::filesystem::path m_target;
    int m_fd = -1;
    bool m_renamed = false;
};
} // namespace

void WriteFileAtomically(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    TemporaryFile temporary(file);
    temporary.Write(bytes);
    temporary.RenameIntoPlace();
}

} // namespace HarunamiBuilder
