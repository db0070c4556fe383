// SPDX-License-Identifier: MIT
#pragma once

#include "common/ElementPayload.h"
#include "common/IDatabase.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace HarunamiCommon {

// The reader of the `database` file: dictionaries kept from the start, characters and elements
// cached by Preload, categories always read from the file. Preload reads the file in one block and decodes
// every record from memory; any other load is one seek and one read. One thread only: reads share the file
// position.
class Database final : public IDatabase
{
public:
    // Opens the file and reads its header and dictionaries; throws DatabaseLoadException.
    explicit Database(const std::string& fileName);
    ~Database() override;

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool ElementExists(std::uint16_t id) override;
    std::unique_ptr<Element> LoadElement(std::uint16_t id) override;
    bool CharacterExists(std::uint16_t id) override;
    std::unique_ptr<Character> LoadCharacter(std::uint16_t id) override;
    std::unique_ptr<Category> LoadCategory(std::uint16_t id) override;
    std::uint16_t CharacterCount() const override;
    std::uint16_t ElementCount() const override;
    std::uint16_t CategoryCount() const override;
    void Preload(IProgress* progress) override;

private:
    // Where a record lies in the file and how many bytes it has.
    struct DictionaryEntry
    {
        std::uint32_t offset = 0;
        std::uint16_t size = 0;
    };

    struct FileCloser
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::vector<DictionaryEntry> ReadDictionary(std::uint32_t offset);
    // The bytes of a whole record: from the file image while Preload holds one, else one seek and one
    // read into buffer. None when the record is not there whole or its size is 0.
    std::optional<std::span<const std::uint8_t>> ReadRecord(const DictionaryEntry& entry,
                                                            std::vector<std::uint8_t>& buffer);
    // Whether the whole record can be read, without reading it from the file image.
    bool RecordReadable(const DictionaryEntry& entry);
    // The file's bytes from its start, as far as the file and the furthest character or element record go.
    struct FileImage
    {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size = 0;
    };
    // The file image in one read; none when the file's size cannot be learned.
    std::optional<FileImage> ReadImage();
    // LoadElement for an element placed by another one, within that one's decoding budget.
    std::unique_ptr<Element> LoadElementAt(std::uint16_t id, ElementDecodeBudget& budget);
    void ClearCaches();

    std::vector<std::unique_ptr<Character>> m_characterCache;
    std::vector<std::unique_ptr<Element>> m_elementCache;
    bool m_cached = false;
    std::vector<DictionaryEntry> m_elementDictionary;
    std::vector<DictionaryEntry> m_characterDictionary;
    std::vector<DictionaryEntry> m_categoryDictionary;
    std::unique_ptr<std::FILE, FileCloser> m_file;
    // The file's bytes while Preload runs.
    std::optional<FileImage> m_image;
};

} // namespace HarunamiCommon
