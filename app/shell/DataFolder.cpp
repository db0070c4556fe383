// SPDX-License-Identifier: MIT
#include "app/shell/DataFolder.h"

#include "common/CharacterDetails.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Harunami {

namespace fs = std::filesystem;

namespace {
[[noreturn]] void Fail(const std::string& what, const fs::path& path, const std::error_code& error)
{
    throw std::runtime_error(what + " " + path.string() + ": " + error.message());
}

bool IsLinkTo(const fs::path& link, const fs::path& target)
{
    std::error_code error;
    // Compares the path stored in the link, not the file it leads to, so a link that reaches the
    // same file by another path counts as different. A missing entry or a plain file gives false.
    return fs::is_symlink(fs::symlink_status(link, error)) && fs::read_symlink(link, error) == target &&
           !error;
}

// Builds the new entry beside the old one and renames it over, so a failure leaves the old one in place.
template <typename Make> void ReplaceEntry(const fs::path& entry, Make&& make)
{
    // The new entry is made in the same folder, "database.new" for "database", because a rename
    // cannot cross file systems.
    fs::path fresh = entry;
    fresh += ".new";
    std::error_code error;
    // A leftover from an interrupted run would make creating the link or the copy fail.
    fs::remove(fresh, error);
    try {
        make(fresh);
    } catch (...) {
        fs::remove(fresh, error);
        throw;
    }
    // The rename replaces the old entry in one step, so the name is never without a file.
    fs::rename(fresh, entry, error);
    if (error) {
        fs::remove(fresh, error);
        Fail("Unable to replace", entry, error);
    }
}

// Points entry at a shipped file: a link, or a copy where links are refused.
void LinkShipped(const fs::path& entry, const fs::path& shipped, const std::string& what)
{
    // A correct link is left alone, so a usual start changes nothing. A copy is never recognised
    // here and is made again at each start, which keeps it equal to the shipped file.
    if (IsLinkTo(entry, shipped)) {
        return;
    }
    ReplaceEntry(entry, [&](const fs::path& fresh) {
        std::error_code linkError;
        fs::create_symlink(shipped, fresh, linkError);
        if (linkError) {
            std::error_code copyError;
            fs::copy_file(shipped, fresh, copyError);
            if (copyError) {
                // This leaves through ReplaceEntry, which removes the unfinished file and passes
                // the exception on.
                Fail("Unable to copy " + what + " to", entry.parent_path(), copyError);
            }
        }
    });
}
} // namespace

std::optional<InstalledData> FindInstalledData(const fs::path& programFolder)
{
    // For "/usr/bin" this is "/usr/share/harunami". The folder must come without a final slash,
    // since the parent of "/usr/bin/" is "/usr/bin".
    const fs::path share = programFolder.parent_path() / "share" / "harunami";
    InstalledData data{share / "database", share / "config.xml", std::nullopt};
    std::error_code error;
    if (!fs::is_regular_file(data.database, error) || !fs::is_regular_file(data.initialConfig, error)) {
        return std::nullopt;
    }
    // A relative link target would be looked up from the learner's folder, so the paths are made
    // absolute. The normal form also gives IsLinkTo the same text to compare at each start.
    data.database = fs::absolute(data.database, error).lexically_normal();
    data.initialConfig = fs::absolute(data.initialConfig, error).lexically_normal();
    const fs::path details = share / HarunamiCommon::DetailsFileName;
    if (fs::is_regular_file(details, error)) {
        data.details = fs::absolute(details, error).lexically_normal();
    }
    return data;
}

fs::path LearnerDataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // An empty value is not absolute and falls through to HOME as well.
    if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
        return fs::path(dataHome) / "Harunami";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "/") / ".local" / "share" / "Harunami";
}

void PrepareDataFolder(const fs::path& folder, const InstalledData& data)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
        Fail("Unable to create the data folder", folder, error);
    }

    LinkShipped(folder / "database", data.database, "the database");
    // The details are derived from the database and only read: one that does not belong to this
    // installation goes.
    const fs::path details = folder / HarunamiCommon::DetailsFileName;
    if (data.details) {
        LinkShipped(details, *data.details, "the character details");
    } else if (fs::symlink_status(details, error).type() != fs::file_type::not_found) {
        fs::remove(details, error);
    }

    // An existing config.xml holds the learners' progress: it is never touched, even when damaged.
    const fs::path config = folder / "config.xml";
    // A dangling link counts as existing too, and so does an entry whose state cannot be read, as
    // only a certain "not found" lets the copy go ahead.
    if (fs::symlink_status(config, error).type() != fs::file_type::not_found) {
        return;
    }
    // The file gets its final name only when complete. A half-written config.xml would be taken
    // for the learner's own at the next start and never replaced.
    ReplaceEntry(config, [&](const fs::path& fresh) {
        std::error_code copyError;
        fs::copy_file(data.initialConfig, fresh, copyError);
        if (copyError) {
            Fail("Unable to copy the initial config.xml to", folder, copyError);
        }
        // The shipped file may be read-only; the learner's copy must be writable.
        fs::permissions(fresh, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                        copyError);
    });
}

std::optional<std::string> EnterLearnerDataFolder(const fs::path& programFolder)
{
    const std::optional<InstalledData> installed = FindInstalledData(programFolder);
    if (!installed) {
        // None means both "not installed" and "ready"; only a message stands for a failure.
        return std::nullopt;
    }
    const fs::path folder = LearnerDataFolder();
    try {
        PrepareDataFolder(folder, *installed);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    std::error_code error;
    // The working folder changes last, so a failed preparation leaves the program where it was.
    // Relative names, such as the one OpenDefaultDetails uses, are looked up here afterwards.
    fs::current_path(folder, error);
    if (error) {
        return "Unable to enter the data folder " + folder.string() + ": " + error.message();
    }
    return std::nullopt;
}

} // namespace Harunami
