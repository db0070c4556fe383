// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace HarunamiCommon {

// A placement slot of a composed variant; elementId 0 = unused slot.
struct ElementPlacement
{
    std::uint16_t elementId = 0;
    std::uint8_t variant = 1;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

// Payload bytes of an element whose variants are all drawn (kind 1).
std::vector<std::uint8_t> EncodeElementPayload(const Element& element);

// One drawn variant record (kind 1): header, strokes and segments.
std::vector<std::uint8_t> EncodeDrawnVariant(const ElementVariant& variant);

// One composed variant record (kind 0): 51 bytes with its four placement slots.
std::vector<std::uint8_t> EncodeComposedVariant(std::uint16_t width, std::uint16_t height,
                                                const std::array<ElementPlacement, 4>& slots);

// A payload from variant records of any kind: the variant count, then the records as given.
std::vector<std::uint8_t>
AssembleElementPayload(const std::vector<std::vector<std::uint8_t>>& variantRecords);

// The bytes of a character record; texts over 255 bytes throw std::length_error.
std::vector<std::uint8_t> EncodeCharacterRecord(std::uint16_t elementId, std::string_view onReading,
                                                std::string_view kunReading, std::string_view meaning);

// The bytes of a category record; a name over 255 bytes throws std::length_error.
std::vector<std::uint8_t> EncodeCategoryRecord(std::string_view name,
                                               const std::vector<std::uint16_t>& characterIds);

// The three dictionaries of a database image.
enum class RecordKind
{
    Element,
    Character,
    Category,
};

// Writes a whole `database` image in memory: header, the three dictionaries, then the records. Deterministic.
class DatabaseWriter
{
public:
    std::uint16_t AddElement(std::vector<std::uint8_t> payload); // returns the new id
    std::uint16_t AddCharacter(std::uint16_t elementId, std::string_view onReading,
                               std::string_view kunReading,
                               std::string_view meaning); // texts over 255 bytes throw std::length_error
    std::uint16_t AddMissingCharacter();                  // entry with offset 0xFFFFFFFF
    std::uint16_t AddCategory(std::string_view name, const std::vector<std::uint16_t>& characterIds);

    // Any bytes as the next record of that kind, damaged or not; over 65535 bytes throws std::length_error.
    std::uint16_t AddRecord(RecordKind kind, std::vector<std::uint8_t> bytes);
    // A dictionary entry that points wherever it says, with no record of its own.
    std::uint16_t AddRawEntry(RecordKind kind, std::uint32_t offset, std::uint16_t size);

    // The image; throws std::length_error if an offset would not fit in 32 bits.
    std::vector<std::uint8_t> Build() const;
    // Build() written to a file; throws std::runtime_error when the file cannot be written.
    void WriteFile(const std::string& fileName) const;

private:
    struct Entry
    {
        std::vector<std::uint8_t> record; // placed in the record area unless raw
        bool raw = false;
        std::uint32_t offset = 0;
        std::uint16_t size = 0;
    };

    std::uint16_t Add(RecordKind kind, Entry entry);

    std::array<std::vector<Entry>, 3> m_dictionaries;
};

} // namespace HarunamiCommon
