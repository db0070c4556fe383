// SPDX-License-Identifier: MIT
#include "common/ConfigStore.h"

#include "common/AtomicFileWriter.h"
#include "common/Exceptions.h"
#include "common/FileVersion.h"
#include "common/Geometry.h"
#include "common/ProgressXml.h"
#include "common/ReviewStorage.h"
#include "common/TextEncoding.h"
#include "common/XmlEncoding.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <new>
#include <optional>
#include <pugixml.hpp>
#include <unistd.h>

namespace HarunamiCommon {

namespace fs = std::filesystem;

namespace {
constexpr const char* MissingMessage = "Config file does not exist. Try to reinstall Harunami.";
constexpr const char* ReadOnlyMessage =
    "Config file is ReadOnly. Check file attirbutes or reinstall Harunami.";
constexpr const char* LoadMessage = "Unable to load config";
constexpr const char* SaveMessage = "Unable to save config";

// Comments, processing instructions, the declaration and the document type are kept so that a save writes
// them back; whitespace between elements means nothing and is dropped.
constexpr unsigned int ParseOptions = pugi::parse_full;

// Unicode's white space.
bool IsWhiteSpace(char32_t c)
{
    return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Where the other version of a file goes: beside it, named after it and the local time, with a number
// added when that name is taken.
fs::path FreeBackupLocation(const fs::path& file)
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    ::localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + ".bak-" + stamp;
    fs::path candidate = base;
    std::error_code error;
    for (int number = 2; fs::symlink_status(candidate, error).type() != fs::file_type::not_found; ++number) {
        candidate = base + "-" + std::to_string(number);
    }
    return candidate;
}

// Hands pugixml's output to the file writer, and remembers a digest of what went.
class FileSink final : public pugi::xml_writer
{
public:
    explicit FileSink(AtomicFileWriter& file) : m_file(file) {}
    void write(const void* data, std::size_t size) override
    {
        m_digest.Add(data, size);
        m_file.Write(data, size);
    }
    std::uint64_t Digest() const { return m_digest.Value(); }

private:
    AtomicFileWriter& m_file;
    ContentDigest m_digest;
};
} // namespace

bool UserNamesEqualIgnoringCase(std::string_view first, std::string_view second)
{
    return Utf8EqualIgnoringCase(first, second);
}

std::string_view TrimUserName(std::string_view name)
{
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t next = start;
        if (!IsWhiteSpace(DecodeUtf8At(name, next))) {
            break;
        }
        start = next;
    }
    std::size_t end = start;
    for (std::size_t position = start; position < name.size();) {
        if (!IsWhiteSpace(DecodeUtf8At(name, position))) {
            end = position;
        }
    }
    return name.substr(start, end - start);
}

// The parsed file with what a save needs to write it back the way it was read.
struct ConfigStore::Document
{
    pugi::xml_document xml;
    fs::path location;
    pugi::xml_encoding encoding = pugi::encoding_utf8;
    bool byteOrderMark = false;
    // The version on disk the document stands for: the one read, then the one the last save wrote.
    std::optional<FileStamp> stamp;
    std::uint64_t digest = 0;

    // The "Users" element, which loading made sure exists.
    pugi::xml_node Users() const { return xml.document_element().child("Users"); }

    // The first "User" whose "name" is exactly the name, else the first whose trimmed name is the trimmed
    // name (a name typed with spaces around it finds the user stored without them, and an old file's names
    // with spaces are found as they are listed). Elements without a name are never matched.
    pugi::xml_node FindUser(std::string_view name) const
    {
        pugi::xml_node trimmedMatch;
        const std::string_view trimmed = TrimUserName(name);
        for (const pugi::xml_node user : Users().children("User")) {
            const pugi::xml_attribute attribute = user.attribute("name");
            if (!attribute) {
                continue;
            }
            if (name == attribute.value()) {
                return user;
            }
            if (!trimmedMatch && !trimmed.empty() && trimmed == TrimUserName(attribute.value())) {
                trimmedMatch = user;
            }
        }
        return trimmedMatch;
    }

    // The user a current user name stands for: the one named exactly so, else the first named so ignoring
    // letter case.
    pugi::xml_node CurrentUser(std::string_view current) const
    {
        pugi::xml_node folded;
        for (const pugi::xml_node user : Users().children("User")) {
            const pugi::xml_attribute attribute = user.attribute("name");
            if (!attribute) {
                continue;
            }
            if (current == attribute.value()) {
                return user;
            }
            if (!folded && UserNamesEqualIgnoringCase(current, attribute.value())) {
                folded = user;
            }
        }
        return folded;
    }
};

ConfigStore::ConfigStore(const fs::path& file, const DatabaseAccessor& database)
{
    std::error_code error;
    const fs::path location = fs::absolute(file, error);
    if (error || !fs::exists(location, error)) {
        throw ConfigException(MissingMessage);
    }
    if (::access(location.c_str(), W_OK) != 0) {
        throw ConfigException(ReadOnlyMessage);
    }

    auto document = std::make_unique<Document>();
    const std::optional<FileVersion> version = ReadFileVersion(location);
    if (!version) {
        throw ConfigException(LoadMessage);
    }
    const pugi::xml_parse_result parsed =
        document->xml.load_buffer(version->bytes.data(), version->bytes.size(), ParseOptions);
    if (!parsed) {
        throw ConfigException(LoadMessage);
    }
    document->location = location;
    document->encoding = parsed.encoding;
    document->byteOrderMark = HasByteOrderMark(version->bytes);
    document->stamp = version->stamp;
    document->digest = ContentDigest::Of(version->bytes);

    try {
        m_database = &database();
    } catch (const DatabaseLoadException& e) {
        throw ConfigException(e.what());
    }
    m_document = std::move(document);
    ReadUsers();
    m_extensions.push_back(std::make_unique<ReviewStorage>(m_clock));
    AtomicFileWriter::RemoveAbandonedTemporaries(location);
}

ConfigStore::ConfigStore(const fs::path& file, IDatabase& database)
    : ConfigStore(file, [&database]() -> IDatabase& { return database; })
{}

ConfigStore::~ConfigStore() = default;

const fs::path& ConfigStore::GetLocation() const
{
    return m_document->location;
}

void ConfigStore::SetClock(Clock clock)
{
    m_clock = std::move(clock);
}

void ConfigStore::AddProgressExtension(std::unique_ptr<IProgressExtension> extension)
{
    m_extensions.push_back(std::move(extension));
}

void ConfigStore::ReadUsers()
{
    m_users.clear();
    const pugi::xml_node users = m_document->Users();
    // Without a user list the file is not a config file; every operation needs one.
    if (!users) {
        throw ConfigException(LoadMessage);
    }
    m_currentUser.clear();
    if (const pugi::xml_attribute current = users.attribute("currentUser")) {
        m_currentUser = current.value();
    }
    for (const pugi::xml_node user : users.children("User")) {
        if (const pugi::xml_attribute name = user.attribute("name")) {
            m_users.emplace_back(name.value());
        }
    }
}

void ConfigStore::SetCurrentUser(std::string_view name)
{
    pugi::xml_node users = m_document->Users();
    pugi::xml_attribute current = users.attribute("currentUser");
    if (!current) {
        current = users.append_attribute("currentUser");
    }
    current.set_value(name.data(), name.size());
    m_currentUser = name;
}

bool ConfigStore::ChangedOnDisk() const
{
    const std::optional<FileStamp> now = StampOf(m_document->location);
    if (now == m_document->stamp) {
        return false;
    }
    // The same bytes under a new stamp (a change of mode, the same file copied back) are the same version.
    if (now) {
        const std::optional<FileVersion> version = ReadFileVersion(m_document->location);
        if (version && ContentDigest::Of(version->bytes) == m_document->digest) {
            m_document->stamp = version->stamp;
            return false;
        }
    }
    return true;
}

fs::path ConfigStore::KeepOtherVersion()
{
    const fs::path& location = m_document->location;
    std::error_code unreadable;
    const std::optional<FileVersion> other = ReadFileVersion(location, &unreadable);
    if (!other) {
        // Something that cannot be kept must not be overwritten either.
        if (unreadable != std::errc::no_such_file_or_directory) {
            throw ConfigSaveException(SaveMessage, location, unreadable);
        }
        m_document->stamp.reset();
        return {};
    }
    const fs::path backup = FreeBackupLocation(location);
    AtomicFileWriter copy(backup);
    copy.Write(other->bytes.data(), other->bytes.size());
    if (!copy.Commit()) {
        throw ConfigSaveException(SaveMessage, backup, copy.Error());
    }
    std::error_code error;
    fs::permissions(backup, fs::status(location, error).permissions(), error);
    m_document->stamp = other->stamp;
    return backup;
}

void ConfigStore::SetChangedOnDiskQuestion(ChangedOnDiskQuestion question)
{
    m_changedOnDiskQuestion = std::move(question);
}

bool ConfigStore::Save()
{
    if (m_document->location.empty()) {
        return false;
    }
    if (ChangedOnDisk()) {
        const ChangedOnDiskChoice choice = m_changedOnDiskQuestion
                                               ? m_changedOnDiskQuestion(m_document->location)
                                               : ChangedOnDiskChoice::KeepOtherVersionAndSave;
        if (choice == ChangedOnDiskChoice::DoNotSave) {
            return false;
        }
        KeepOtherVersion();
    }
    const FileStamp written = WriteDocument(m_document->location);
    m_document->stamp = written;
    return true;
}

FileStamp ConfigStore::WriteDocument(const fs::path& target)
{
    AtomicFileWriter file(target);
    FileSink sink(file);
    // No indentation: with some hundred thousand characters in the file, layout whitespace would add a
    // quarter to every save's bytes, and the time to write and flush them. No declaration is added where
    // the file had none.
    const unsigned int format = pugi::format_raw | pugi::format_no_declaration |
                                (m_document->byteOrderMark ? pugi::format_write_bom : 0u);
    ChooseXmlEncoding(m_document->xml, m_document->encoding, m_document->byteOrderMark);
    m_document->xml.save(sink, "", format, m_document->encoding);
    if (!file.Commit()) {
        throw ConfigSaveException(SaveMessage, file.Target(), file.Error());
    }
    if (target == m_document->location) {
        m_document->digest = sink.Digest();
    }
    return file.Stamp().value_or(FileStamp{});
}

bool ConfigStore::IsCurrentUser(std::string_view name) const
{
    if (name.empty() || m_currentUser.empty()) {
        return false;
    }
    const pugi::xml_node current = m_document->CurrentUser(m_currentUser);
    if (!current) {
        return UserNamesEqualIgnoringCase(name, m_currentUser);
    }
    return name == current.attribute("name").value();
}

std::unique_ptr<UserProgress> ConfigStore::OpenUser(std::string_view name)
{
    if (name.empty()) {
        return nullptr;
    }
    const pugi::xml_node user = m_document->FindUser(name);
    if (!user) {
        return nullptr;
    }
    const std::string stored = user.attribute("name").value();
    auto progress = std::make_unique<UserProgress>();
    progress->SetName(stored);
    ReadProgress(user, *progress, m_extensions);
    if (!IsCurrentUser(stored)) {
        SetCurrentUser(stored);
    }
    return progress;
}

bool ConfigStore::AddUser(std::string_view name)
{
    const std::string_view trimmed = TrimUserName(name);
    if (trimmed.empty()) {
        return false;
    }
    pugi::xml_node users = m_document->Users();
    for (const pugi::xml_node user : users.children("User")) {
        const pugi::xml_attribute existing = user.attribute("name");
        if (existing && UserNamesEqualIgnoringCase(TrimUserName(existing.value()), trimmed)) {
            return false;
        }
    }
    pugi::xml_node user = users.append_child("User");
    if (!user) {
        return false;
    }
    if (!user.append_attribute("name").set_value(trimmed.data(), trimmed.size())) {
        users.remove_child(user);
        return false;
    }
    m_users.emplace_back(trimmed);
    // A save the learner declined leaves the user added in memory; the next save writes it.
    Save();
    return true;
}

bool ConfigStore::DeleteUser(std::string_view name)
{
    const pugi::xml_node user = m_document->FindUser(name);
    if (!user) {
        return false;
    }
    const std::string stored = user.attribute("name").value();
    const bool current = IsCurrentUser(stored);
    if (!m_document->Users().remove_child(user)) {
        return false;
    }
    const auto listed = std::find(m_users.begin(), m_users.end(), stored);
    if (listed != m_users.end()) {
        m_users.erase(listed);
    }
    if (current) {
        SetCurrentUser({});
    }
    Save();
    return true;
}

bool ConfigStore::SaveProgress(UserProgress& progress)
{
    // A user without a name could never be found again; writing one would only grow the file.
    if (!progress.GetName()) {
        return false;
    }
    UpdateUser(progress);
    return Save();
}

void ConfigStore::SaveCopyTo(UserProgress& progress, const fs::path& file)
{
    if (progress.GetName()) {
        UpdateUser(progress);
    }
    WriteDocument(fs::absolute(file));
}

std::error_code ConfigStore::CheckCanSave() const
{
    // A file made beside config.xml, and removed again, is what every save starts with.
    const AtomicFileWriter probe(m_document->location);
    return probe.Error();
}

void ConfigStore::UpdateUser(UserProgress& progress)
{
    const std::string& name = *progress.GetName();
    try {
        pugi::xml_node user = m_document->FindUser(name);
        if (!user) {
            user = m_document->Users().append_child("User");
            if (!user || !user.append_attribute("name").set_value(name.c_str())) {
                throw std::bad_alloc();
            }
        }
        WriteProgress(user, progress, m_database->CategoryCount(), m_extensions);
    } catch (const std::bad_alloc&) {
        // The document could not grow; the file is left as it was.
        throw ConfigSaveException(SaveMessage, m_document->location,
                                  std::make_error_code(std::errc::not_enough_memory));
    }
}

std::uint16_t ConfigStore::GetUserCount() const
{
    return static_cast<std::uint16_t>(
        std::min<std::size_t>(m_users.size(), std::numeric_limits<std::uint16_t>::max()));
}

std::string ConfigStore::GetUserName(std::uint16_t index) const
{
    return Detail::CheckedAt(m_users, index);
}

std::string ConfigStore::GetCurrentUser() const
{
    return m_currentUser;
}

} // namespace HarunamiCommon
