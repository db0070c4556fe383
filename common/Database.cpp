// SPDX-License-Identifier: MIT
#include "common/Database.h"

#include "common/ByteReader.h"
#include "common/ElementPayload.h"
#include "common/Exceptions.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace HarunamiCommon {

namespace {

constexpr std::uint32_t kMissingCharacterOffset = 0xFFFFFFFF;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kEntrySize = 6;

constexpr const char* kUnableToReadDictionary = "Unable to read dictionary";
constexpr const char* kUnableToLoadCharacter = "Unable to load character";
constexpr const char* kUnableToLoadElement = "Unable to load element";
constexpr const char* kUnableToLoadCategory = "Unable to load category";

// A character record's fields; the texts lie in the record.
struct CharacterFields
{
    std::uint16_t elementId = 0;
    std::string_view onReading;
    std::string_view kunReading;
    std::string_view meaning;
};

CharacterFields ReadCharacterFields(std::span<const std::uint8_t> record)
{
    Detail::ByteReader reader(record, kUnableToLoadCharacter);
    CharacterFields fields;
    fields.elementId = reader.U16();
    fields.onReading = reader.PString();
    fields.kunReading = reader.PString();
    fields.meaning = reader.PString();
    return fields;
}

} // namespace

Database::Database(const std::string& fileName) : m_file(std::fopen(fileName.c_str(), "rb"))
{
    if (!m_file) {
        throw DatabaseLoadException("Unable to open database");
    }
    // Every read goes to the file: a buffer left over from one read would answer a later one with bytes
    // the file no longer holds.
    std::setvbuf(m_file.get(), nullptr, _IONBF, 0);
    std::array<std::uint8_t, kHeaderSize> header{};
    if (std::fread(header.data(), 1, header.size(), m_file.get()) != header.size()) {
        throw DatabaseLoadException("Unable to read database header");
    }
    Detail::ByteReader reader(header, "Unable to read database header");
    const std::uint32_t elementOffset = reader.U32();
    const std::uint32_t characterOffset = reader.U32();
    const std::uint32_t categoryOffset = reader.U32();
    m_elementDictionary = ReadDictionary(elementOffset);
    m_characterDictionary = ReadDictionary(characterOffset);
    m_categoryDictionary = ReadDictionary(categoryOffset);
    m_cached = false;
}

Database::~Database() = default;

std::vector<Database::DictionaryEntry> Database::ReadDictionary(std::uint32_t offset)
{
    std::FILE* file = m_file.get();
    std::array<std::uint8_t, 2> countBytes{};
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fread(countBytes.data(), 1, countBytes.size(), file) != countBytes.size()) {
        throw DatabaseLoadException(kUnableToReadDictionary);
    }
    const std::uint16_t count = Detail::ByteReader(countBytes, kUnableToReadDictionary).U16();
    std::vector<std::uint8_t> bytes(count * kEntrySize);
    if (count > 0 && std::fread(bytes.data(), kEntrySize, count, file) != count) {
        throw DatabaseLoadException(kUnableToReadDictionary);
    }
    Detail::ByteReader reader(bytes, kUnableToReadDictionary);
    std::vector<DictionaryEntry> entries(count);
    for (DictionaryEntry& entry : entries) {
        entry.offset = reader.U32();
        entry.size = reader.U16();
    }
    return entries;
}

std::optional<std::span<const std::uint8_t>> Database::ReadRecord(const DictionaryEntry& entry,
                                                                  std::vector<std::uint8_t>& buffer)
{
    if (entry.size == 0) {
        return std::nullopt;
    }
    std::FILE* file = m_file.get();
    // A read that ran into the end or an error earlier must not colour this one.
    std::clearerr(file);
    buffer.resize(entry.size);
    if (std::fseek(file, static_cast<long>(entry.offset), SEEK_SET) != 0 ||
        std::fread(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(buffer);
}

std::optional<std::span<const std::uint8_t>> Database::ReadCachedRecord(const DictionaryEntry& entry,
                                                                        std::vector<std::uint8_t>& buffer)
{
    if (!m_image) {
        return ReadRecord(entry, buffer);
    }
    // The image ends where the file does, so a record past its end is one the file cannot give whole.
    if (entry.size == 0 || std::uint64_t{entry.offset} + entry.size > m_image->size) {
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(m_image->bytes.get() + entry.offset, entry.size);
}

bool Database::CachedRecordReadable(const DictionaryEntry& entry)
{
    std::vector<std::uint8_t> buffer;
    return ReadCachedRecord(entry, buffer).has_value();
}

Database::FileImage Database::ReadImage()
{
    // Only as far as a record reaches: a huge file with a small database in front is not read whole.
    std::uint64_t extent = 0;
    const auto reach = [&extent](const DictionaryEntry& entry) {
        extent = std::max<std::uint64_t>(extent, std::uint64_t{entry.offset} + entry.size);
    };
    for (const DictionaryEntry& entry : m_characterDictionary) {
        // A missing character is never read; an element has no such marker.
        if (entry.offset != kMissingCharacterOffset) {
            reach(entry);
        }
    }
    for (const DictionaryEntry& entry : m_elementDictionary) {
        reach(entry);
    }
    // A file whose end cannot be found gives no bytes, as a failed seek gives no record.
    FileImage image;
    std::FILE* file = m_file.get();
    std::clearerr(file);
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return image;
    }
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return image;
    }
    image.size = static_cast<std::size_t>(std::min<std::uint64_t>(extent, static_cast<std::uint64_t>(size)));
    image.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(image.size);
    // What cannot be read is left out, as a record there cannot be read from the file either.
    image.size = std::fread(image.bytes.get(), 1, image.size, file);
    return image;
}

std::uint16_t Database::CharacterCount() const
{
    return static_cast<std::uint16_t>(m_characterDictionary.size());
}

std::uint16_t Database::ElementCount() const
{
    return static_cast<std::uint16_t>(m_elementDictionary.size());
}

std::uint16_t Database::CategoryCount() const
{
    return static_cast<std::uint16_t>(m_categoryDictionary.size());
}

bool Database::CharacterExists(std::uint16_t id)
{
    if (id >= m_characterDictionary.size()) {
        return false;
    }
    if (m_cached) {
        return m_characterCached[id];
    }
    const DictionaryEntry& entry = m_characterDictionary[id];
    if (entry.offset == kMissingCharacterOffset) {
        return false;
    }
    return CachedRecordReadable(entry);
}

bool Database::ElementExists(std::uint16_t id)
{
    if (id >= m_elementDictionary.size()) {
        return false;
    }
    if (m_cached) {
        return m_elementCached[id];
    }
    return CachedRecordReadable(m_elementDictionary[id]);
}

std::span<const std::uint8_t> Database::CharacterRecord(std::uint16_t id, std::vector<std::uint8_t>& buffer)
{
    if (id >= m_characterDictionary.size()) {
        throw DatabaseLoadException("Character id out of range");
    }
    const DictionaryEntry& entry = m_characterDictionary[id];
    if ((m_cached && !m_characterCached[id]) || entry.offset == kMissingCharacterOffset) {
        throw DatabaseLoadException("Character does not exist");
    }
    const auto record = ReadCachedRecord(entry, buffer);
    if (!record) {
        throw DatabaseLoadException(kUnableToLoadCharacter);
    }
    return *record;
}

std::unique_ptr<Character> Database::LoadCharacter(std::uint16_t id)
{
    std::vector<std::uint8_t> buffer;
    const CharacterFields fields = ReadCharacterFields(CharacterRecord(id, buffer));
    auto character = std::make_unique<Character>();
    character->SetId(id);
    character->SetElementId(fields.elementId);
    character->SetOnReading(fields.onReading);
    character->SetKunReading(fields.kunReading);
    character->SetMeaning(fields.meaning);
    return character;
}

std::unique_ptr<Category> Database::LoadCategory(std::uint16_t id)
{
    if (id >= m_categoryDictionary.size()) {
        throw DatabaseLoadException("No such category");
    }
    std::vector<std::uint8_t> buffer;
    const auto record = ReadRecord(m_categoryDictionary[id], buffer);
    if (!record) {
        throw DatabaseLoadException(kUnableToLoadCategory);
    }
    Detail::ByteReader reader(*record, kUnableToLoadCategory);
    auto category = std::make_unique<Category>();
    category->SetId(id);
    category->SetName(reader.PString());
    const std::uint16_t count = reader.U16();
    for (unsigned i = 0; i < count; ++i) {
        category->AddCharacterId(reader.U16());
    }
    return category;
}

std::unique_ptr<Element> Database::LoadElement(std::uint16_t id)
{
    ElementDecodeBudget budget;
    return LoadElementAt(id, budget);
}

std::span<const std::uint8_t> Database::ElementRecord(std::uint16_t id, std::vector<std::uint8_t>& buffer)
{
    if (id >= m_elementDictionary.size()) {
        throw DatabaseLoadException("Element id out of range");
    }
    if (m_cached && !m_elementCached[id]) {
        throw DatabaseLoadException("Element does not exist");
    }
    // Cached or not, the element is decoded anew: from the image once cached, which decoded at the preload
    // and so decodes again to the same element.
    const auto record = ReadCachedRecord(m_elementDictionary[id], buffer);
    if (!record) {
        throw DatabaseLoadException(kUnableToLoadElement);
    }
    return *record;
}

std::unique_ptr<Element> Database::LoadElementAt(std::uint16_t id, ElementDecodeBudget& budget)
{
    std::vector<std::uint8_t> buffer;
    const std::span<const std::uint8_t> record = ElementRecord(id, buffer);
    const ElementLoader loader = [this](std::uint16_t placedId, ElementDecodeBudget& placedBudget) {
        return LoadElementAt(placedId, placedBudget);
    };
    return std::make_unique<Element>(DecodeElementPayload(record, id, loader, budget));
}

std::optional<ElementShape> Database::CheckElementAt(std::uint16_t id, ElementDecodeBudget& budget)
{
    std::vector<std::uint8_t> buffer;
    const std::span<const std::uint8_t> record = ElementRecord(id, buffer);
    const ElementShapeLoader loader = [this](std::uint16_t placedId, ElementDecodeBudget& placedBudget) {
        return CheckElementAt(placedId, placedBudget);
    };
    return CheckElementPayload(record, loader, budget);
}

void Database::ClearCaches()
{
    m_characterCached.clear();
    m_elementCached.clear();
    m_image.reset();
    m_cached = false;
}

void Database::Preload(IProgress* progress)
{
    // Cleared even when not cached: appending after what a failed preload left would file every record
    // under the wrong id.
    ClearCaches();
    const auto characterCount = static_cast<std::uint32_t>(m_characterDictionary.size());
    const auto elementCount = static_cast<std::uint32_t>(m_elementDictionary.size());
    if (progress) {
        progress->SetRange(0, characterCount + elementCount);
    }
    // Every record comes from one read of the file, and the elements stay there as bytes.
    m_image = ReadImage();
    try {
        m_characterCached.reserve(characterCount);
        for (std::uint32_t id = 0; id < characterCount; ++id) {
            if (progress) {
                progress->SetPosition(id);
            }
            // Read through once as a load reads it; each load reads it again from memory.
            const auto characterId = static_cast<std::uint16_t>(id);
            const bool exists = CharacterExists(characterId);
            if (exists) {
                std::vector<std::uint8_t> buffer;
                ReadCharacterFields(CharacterRecord(characterId, buffer));
            }
            m_characterCached.push_back(exists);
        }
        m_elementCached.reserve(elementCount);
        for (std::uint32_t id = 0; id < elementCount; ++id) {
            if (progress) {
                progress->SetPosition(characterCount + id);
            }
            // Read through once to learn that it decodes, building nothing; each load decodes it again.
            const auto elementId = static_cast<std::uint16_t>(id);
            ElementDecodeBudget budget;
            m_elementCached.push_back(ElementExists(elementId) && CheckElementAt(elementId, budget));
        }
    } catch (...) {
        // Not cached: every later call reads from the file.
        ClearCaches();
        throw;
    }
    m_cached = true;
}

} // namespace HarunamiCommon
