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

// The reader of the `database` file: dictionaries kept from the start, characters and elements cached by
// Preload, categories always read from the file. Preload reads the file in one block and keeps it: each
// character and element is read through there once, as a load reads it but building nothing, and every
// later load decodes it from memory. Any load before is one seek and one read. One thread only: reads share
// the file position.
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
    // One seek and one read of the whole record into buffer; none when either fails or the size is 0.
    std::optional<std::span<const std::uint8_t>> ReadRecord(const DictionaryEntry& entry,
                                                            std::vector<std::uint8_t>& buffer);
    // A character or element record: from the image while one is held, else from the file.
    std::optional<std::span<const std::uint8_t>> ReadCachedRecord(const DictionaryEntry& entry,
                                                                  std::vector<std::uint8_t>& buffer);
    bool CachedRecordReadable(const DictionaryEntry& entry);

    // The file's bytes from its start, as far as the file and the furthest character or element record go.
    struct FileImage
    {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size = 0;
    };
    // The file image in one read.
    FileImage ReadImage();
    // LoadElement for an element placed by another one, within that one's decoding budget.
    std::unique_ptr<Element> LoadElementAt(std::uint16_t id, ElementDecodeBudget& budget);
    // The bytes of a character record, after the checks every load makes: the id, the cache once filled and
    // the marker of a missing character.
    std::span<const std::uint8_t> CharacterRecord(std::uint16_t id, std::vector<std::uint8_t>& buffer);
    // The bytes of an element record, after the checks every load makes: the id, and the cache once filled.
    std::span<const std::uint8_t> ElementRecord(std::uint16_t id, std::vector<std::uint8_t>& buffer);
    // What LoadElementAt does, without building the element: its shape, or its failure.
    std::optional<ElementShape> CheckElementAt(std::uint16_t id, ElementDecodeBudget& budget);
    void ClearCaches();

    // Whether each character and element read whole at the preload; their bytes stay in the image.
    std::vector<bool> m_characterCached;
    std::vector<bool> m_elementCached;
    bool m_cached = false;
    std::vector<DictionaryEntry> m_elementDictionary;
    std::vector<DictionaryEntry> m_characterDictionary;
    std::vector<DictionaryEntry> m_categoryDictionary;
    std::unique_ptr<std::FILE, FileCloser> m_file;
    // The file's bytes, from the start of a preload for as long as what it cached lasts.
    std::optional<FileImage> m_image;
};

} // namespace HarunamiCommon
