// SPDX-License-Identifier: MIT
#include "common/ConfigStore.h"

#include "common/AtomicFileWriter.h"
#include "common/Exceptions.h"
#include "common/Geometry.h"
#include "common/ReviewScheduler.h"
#include "common/ReviewXml.h"
#include "common/TextEncoding.h"
#include "common/XmlEncoding.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <pugixml.hpp>
#include <unistd.h>

namespace HarunamiCommon {

namespace {
constexpr const char* MissingMessage = "Config file does not exist. Try to reinstall Harunami.";
constexpr const char* ReadOnlyMessage =
    "Config file is ReadOnly. Check file attirbutes or reinstall Harunami.";
constexpr const char* LoadMessage = "Unable to load config";
constexpr const char* SaveMessage = "Unable to save config";

// Comments, processing instructions, the declaration and the document type are kept so that a save writes
// them back; whitespace between elements means nothing and is dropped.
constexpr unsigned int ParseOptions = pugi::parse_full;

// Skips leading white space, takes an optional sign and the decimal digits that follow, and keeps the low
// 16 bits; unsigned arithmetic wraps, so any number of digits is safe and gives the same low bits.
std::uint16_t ReadNumber(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    std::uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10u + static_cast<std::uint32_t>(*text - '0');
    }
    return static_cast<std::uint16_t>(negative ? 0u - value : value);
}

// Only a regular file is read: a folder or a pipe by that name would give nonsense sizes or block.
bool ReadWholeFile(const std::filesystem::path& location, std::string& bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(location, error)) {
        return false;
    }
    std::ifstream in(location, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(bytes.data(), size));
}

// Appends fail only when memory runs out; the save fails then rather than write a half-built user.
pugi::xml_node AppendElement(pugi::xml_node parent, const char* name)
{
    pugi::xml_node child = parent.append_child(name);
    if (!child) {
        throw ConfigException(SaveMessage);
    }
    return child;
}

void AppendNumber(pugi::xml_node element, const char* name, std::uint16_t value)
{
    if (!element.append_attribute(name).set_value(static_cast<unsigned int>(value))) {
        throw ConfigException(SaveMessage);
    }
}

template <typename IdAt> void AppendCharacters(pugi::xml_node list, std::uint16_t count, IdAt idAt)
{
    for (std::uint16_t position = 0; position < count; ++position) {
        AppendNumber(AppendElement(list, "Character"), "id", idAt(position));
    }
}

void ReadCharacters(pugi::xml_node list, CategoryProgress& category,
                    void (CategoryProgress::*add)(std::uint16_t))
{
    for (const pugi::xml_node character : list.children("Character")) {
        if (const pugi::xml_attribute id = character.attribute("id")) {
            (category.*add)(ReadNumber(id.value()));
        }
    }
}

// Hands pugixml's output to the file writer.
class FileSink final : public pugi::xml_writer
{
public:
    explicit FileSink(AtomicFileWriter& file) : m_file(file) {}
    void write(const void* data, std::size_t size) override { m_file.Write(data, size); }

private:
    AtomicFileWriter& m_file;
};
} // namespace

bool UserNamesEqualIgnoringCase(std::string_view first, std::string_view second)
{
    return Utf8EqualIgnoringCase(first, second);
}

// The parsed file with what a save needs to write it back the way it was read.
struct ConfigStore::Document
{
    pugi::xml_document xml;
    std::filesystem::path location;
    pugi::xml_encoding encoding = pugi::encoding_utf8;
    bool byteOrderMark = false;

    // The "Users" element, which loading made sure exists.
    pugi::xml_node Users() const { return xml.document_element().child("Users"); }

    // The first "User" whose "name" is exactly the name; elements without a name are never matched.
    pugi::xml_node FindUser(std::string_view name) const
    {
        for (const pugi::xml_node user : Users().children("User")) {
            const pugi::xml_attribute attribute = user.attribute("name");
            if (attribute && name == attribute.value()) {
                return user;
            }
        }
        return {};
    }
};

ConfigStore::ConfigStore(const std::filesystem::path& file, const DatabaseAccessor& database)
{
    std::error_code error;
    const std::filesystem::path location = std::filesystem::absolute(file, error);
    if (error || !std::filesystem::exists(location, error)) {
        throw ConfigException(MissingMessage);
    }
    if (::access(location.c_str(), W_OK) != 0) {
        throw ConfigException(ReadOnlyMessage);
    }

    auto document = std::make_unique<Document>();
    std::string bytes;
    if (!ReadWholeFile(location, bytes)) {
        throw ConfigException(LoadMessage);
    }
    const pugi::xml_parse_result parsed = document->xml.load_buffer(bytes.data(), bytes.size(), ParseOptions);
    if (!parsed) {
        throw ConfigException(LoadMessage);
    }
    document->location = location;
    document->encoding = parsed.encoding;
    document->byteOrderMark = HasByteOrderMark(bytes);

    try {
        m_database = &database();
    } catch (const DatabaseLoadException& e) {
        throw ConfigException(e.what());
    }
    m_document = std::move(document);
    ReadUsers();
}

ConfigStore::ConfigStore(const std::filesystem::path& file, IDatabase& database)
    : ConfigStore(file, [&database]() -> IDatabase& { return database; })
{}

ConfigStore::~ConfigStore() = default;

const std::filesystem::path& ConfigStore::GetLocation() const
{
    return m_document->location;
}

void ConfigStore::SetClock(Clock clock)
{
    m_clock = std::move(clock);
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

bool ConfigStore::Save()
{
    if (m_document->location.empty()) {
        return false;
    }
    AtomicFileWriter file(m_document->location);
    FileSink sink(file);
    // No indentation: with some hundred thousand characters in the file, layout whitespace would add a
    // quarter to every save's bytes, and the time to write and flush them. No declaration is added where
    // the file had none.
    const unsigned int format = pugi::format_raw | pugi::format_no_declaration |
                                (m_document->byteOrderMark ? pugi::format_write_bom : 0u);
    ChooseXmlEncoding(m_document->xml, m_document->encoding, m_document->byteOrderMark);
    m_document->xml.save(sink, "", format, m_document->encoding);
    if (!file.Commit()) {
        throw ConfigException(SaveMessage);
    }
    return true;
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
    auto progress = std::make_unique<UserProgress>();
    progress->SetName(name);
    for (const pugi::xml_node node : user.children("Progress")) {
        const pugi::xml_attribute categoryId = node.attribute("categoryId");
        const pugi::xml_node learned = node.child("Learned");
        const pugi::xml_node untested = node.child("Untested");
        if (!categoryId || !learned || !untested) {
            continue;
        }
        CategoryProgress category;
        category.SetCategoryId(ReadNumber(categoryId.value()));
        ReadCharacters(learned, category, &CategoryProgress::AddLearned);
        ReadCharacters(untested, category, &CategoryProgress::AddUntested);
        ReviewXml::ReadReviews(node, category, m_clock());
        progress->AddCategory(category);
    }
    ReviewXml::ReadLog(user, progress->GetReviewLog());
    if (!UserNamesEqualIgnoringCase(m_currentUser, name)) {
        SetCurrentUser(name);
    }
    return progress;
}

bool ConfigStore::AddUser(std::string_view name)
{
    if (name.empty() || m_document->FindUser(name)) {
        return false;
    }
    pugi::xml_node users = m_document->Users();
    pugi::xml_node user = users.append_child("User");
    if (!user) {
        return false;
    }
    if (!user.append_attribute("name").set_value(name.data(), name.size())) {
        users.remove_child(user);
        return false;
    }
    m_users.emplace_back(name);
    return Save();
}

bool ConfigStore::DeleteUser(std::string_view name)
{
    const pugi::xml_node user = m_document->FindUser(name);
    if (!user || !m_document->Users().remove_child(user)) {
        return false;
    }
    const auto listed = std::find(m_users.begin(), m_users.end(), name);
    if (listed != m_users.end()) {
        m_users.erase(listed);
    }
    if (UserNamesEqualIgnoringCase(name, m_currentUser)) {
        SetCurrentUser({});
    }
    return Save();
}

bool ConfigStore::SaveProgress(UserProgress& progress)
{
    // A user without a name could never be found again; writing one would only grow the file.
    const std::optional<std::string>& name = progress.GetName();
    if (!name) {
        return false;
    }
    pugi::xml_node user = m_document->FindUser(*name);
    if (user) {
        user.remove_children();
    } else {
        user = AppendElement(m_document->Users(), "User");
        if (!user.append_attribute("name").set_value(name->c_str())) {
            throw ConfigException(SaveMessage);
        }
    }
    const std::uint16_t categoryCount = m_database->CategoryCount();
    ReviewScheduler(m_clock).ScheduleUnreviewed(progress, categoryCount);
    for (std::uint16_t id = 0; id < categoryCount; ++id) {
        const pugi::xml_node node = AppendElement(user, "Progress");
        AppendNumber(node, "categoryId", id);
        const CategoryProgress& category = progress.GetCategory(id);
        AppendCharacters(AppendElement(node, "Learned"), category.GetLearnedCount(),
                         [&category](std::uint16_t position) { return category.GetLearned(position); });
        AppendCharacters(AppendElement(node, "Untested"), category.GetUntestedCount(),
                         [&category](std::uint16_t position) { return category.GetUntested(position); });
        if (!ReviewXml::WriteReviews(node, category)) {
            throw ConfigException(SaveMessage);
        }
    }
    if (!ReviewXml::WriteLog(user, progress.GetReviewLog())) {
        throw ConfigException(SaveMessage);
    }
    return Save();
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
