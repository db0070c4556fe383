// SPDX-License-Identifier: MIT
#include "common/DatabaseWriter.h"

#include <bit>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace HarunamiCommon {

namespace {

// Turns elements, characters and categories into bytes and lays them out as one database image.
// The encoding functions each build one record or payload with low bytes first. The writer stores
// records by kind and hands out their position within that kind as the id, so the order of adding
// decides the ids. Build then works in two passes, first fixing every offset and afterwards
// writing the bytes in the same order, and WriteFile puts the result on disk.
constexpr std::size_t kHeaderSize = 12;
// A dictionary entry is a 4-byte offset followed by a 2-byte size.
constexpr std::size_t kEntrySize = 6;
constexpr std::size_t kMaxCount8 = 255;
// The entry count is stored in 16 bits, so the ids run from 0 to 65534.
constexpr std::size_t kMaxEntries = 65535;
constexpr std::size_t kMaxRecordSize = 65535;
// Marks a missing character, and is also the bound that Build keeps every placed record below, so
// a real offset cannot be mistaken for the marker.
constexpr std::uint32_t kMissingCharacterOffset = 0xFFFFFFFF;

void PutU8(std::vector<std::uint8_t>& out, std::uint8_t value)
{
    out.push_back(value);
}

// Low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFFu));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The cast keeps the two's complement bits, so -2 is stored as FE FF.
void PutI16(std::vector<std::uint8_t>& out, std::int16_t value)
{
    PutU16(out, static_cast<std::uint16_t>(value));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
    }
}

// Stores the exact bits of each float, x before y, so no precision is lost. bit_cast compiles only
// while the coordinates are 32 bits wide.
void PutPoint(std::vector<std::uint8_t>& out, PointF point)
{
    PutU32(out, std::bit_cast<std::uint32_t>(point.x));
    PutU32(out, std::bit_cast<std::uint32_t>(point.y));
}

// One length byte, then the text without a terminator. The limit counts bytes, not characters, so
// text in a multi-byte encoding reaches it sooner. Empty text is a single 0 byte.
void PutText(std::vector<std::uint8_t>& out, std::string_view text)
{
    if (text.size() > kMaxCount8) {
        throw std::length_error("text longer than 255 bytes");
    }
    PutU8(out, static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Narrows a count to its one-byte field, throwing instead of wrapping: 256 would otherwise be
// stored as 0 and the items after it would be misread.
std::uint8_t Count8(std::size_t count, const char* what)
{
    if (count > kMaxCount8) {
        throw std::length_error(std::string("more than 255 ") + what);
    }
    return static_cast<std::uint8_t>(count);
}

// Takes 11 bytes whatever the values, and an unused slot is written in full too.
// EncodeComposedVariant relies on this fixed size.
void PutPlacement(std::vector<std::uint8_t>& out, const ElementPlacement& placement)
{
    PutU16(out, placement.elementId);
    PutU8(out, placement.variant);
    PutI16(out, placement.x);
    PutI16(out, placement.y);
    PutU16(out, placement.width);
    PutU16(out, placement.height);
}

} // namespace

// Six header bytes, then 9 bytes for each stroke (segment count and start point) plus its
// segments. A line or move takes 9 bytes and a Bezier 25, so one stroke with one line gives 6 + 9
// + 9 = 24 bytes.
std::vector<std::uint8_t> EncodeDrawnVariant(const ElementVariant& variant)
{
    std::vector<std::uint8_t> out;
    PutU8(out, Count8(variant.Strokes().size(), "strokes"));
    PutU8(out, 1);
    PutU16(out, variant.GetWidth());
    PutU16(out, variant.GetHeight());
    for (const Stroke& stroke : variant.Strokes()) {
        PutU8(out, Count8(stroke.Segments().size(), "segments"));
        PutPoint(out, stroke.GetStart());
        for (const StrokeSegment& segment : stroke.Segments()) {
            switch (segment.kind) {
            case SegmentKind::Line:
            case SegmentKind::Move:
                PutU8(out, static_cast<std::uint8_t>(segment.kind));
                PutPoint(out, segment.a);
                break;
            case SegmentKind::Bezier:
                PutU8(out, static_cast<std::uint8_t>(segment.kind));
                PutPoint(out, segment.a);
                PutPoint(out, segment.b);
                PutPoint(out, segment.c);
                break;
            default:
                // The format gives unknown kinds no point data, so they could not be read back as written.
                throw std::invalid_argument("segment kind has no encoding");
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodeComposedVariant(std::uint16_t width, std::uint16_t height,
                                                const std::array<ElementPlacement, 4>& slots)
{
    std::vector<std::uint8_t> out;
    // 7 bytes before the slots and 4 slots of 11 bytes make 51.
    out.reserve(51);
    PutU8(out, 0);
    PutU8(out, 0);
    PutU16(out, width);
    PutU16(out, height);
    PutU8(out, 0);
    for (const ElementPlacement& placement : slots) {
        PutPlacement(out, placement);
    }
    return out;
}

// The records are joined with no lengths or separators, so each must show its own end through its
// counts and kinds. An empty list gives a payload of one 0 byte.
std::vector<std::uint8_t> AssembleElementPayload(const std::vector<std::vector<std::uint8_t>>& variantRecords)
{
    std::vector<std::uint8_t> out;
    PutU8(out, Count8(variantRecords.size(), "variants"));
    for (const auto& record : variantRecords) {
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

std::vector<std::uint8_t> EncodeElementPayload(const Element& element)
{
    std::vector<std::vector<std::uint8_t>> records;
    records.reserve(element.Variants().size());
    for (const ElementVariant& variant : element.Variants()) {
        records.push_back(EncodeDrawnVariant(variant));
    }
    return AssembleElementPayload(records);
}

std::vector<std::uint8_t> EncodeCharacterRecord(std::uint16_t elementId, std::string_view onReading,
                                                std::string_view kunReading, std::string_view meaning)
{
    std::vector<std::uint8_t> out;
    PutU16(out, elementId);
    PutText(out, onReading);
    PutText(out, kunReading);
    PutText(out, meaning);
    return out;
}

// The id count has a 16-bit field, but a record added to the writer meets a tighter limit: with an
// empty name it takes 3 + 2n bytes, so AddRecord accepts at most 32766 ids.
std::vector<std::uint8_t> EncodeCategoryRecord(std::string_view name,
                                               const std::vector<std::uint16_t>& characterIds)
{
    if (characterIds.size() > std::numeric_limits<std::uint16_t>::max()) {
        throw std::length_error("more than 65535 character ids");
    }
    std::vector<std::uint8_t> out;
    PutText(out, name);
    PutU16(out, static_cast<std::uint16_t>(characterIds.size()));
    for (const std::uint16_t id : characterIds) {
        PutU16(out, id);
    }
    return out;
}

std::uint16_t DatabaseWriter::Add(RecordKind kind, Entry entry)
{
    // The enum value is the array index, and Build writes the dictionaries in array order, so
    // reordering RecordKind would change the file layout.
    auto& dictionary = m_dictionaries[static_cast<std::size_t>(kind)];
    if (dictionary.size() >= kMaxEntries) {
        throw std::length_error("dictionary already holds 65535 entries");
    }
    dictionary.push_back(std::move(entry));
    return static_cast<std::uint16_t>(dictionary.size() - 1);
}

std::uint16_t DatabaseWriter::AddRecord(RecordKind kind, std::vector<std::uint8_t> bytes)
{
    if (bytes.size() > kMaxRecordSize) {
        throw std::length_error("record longer than 65535 bytes");
    }
    Entry entry;
    // Taken before the move below, which hands the bytes over to the entry.
    entry.size = static_cast<std::uint16_t>(bytes.size());
    entry.record = std::move(bytes);
    return Add(kind, std::move(entry));
}

std::uint16_t DatabaseWriter::AddRawEntry(RecordKind kind, std::uint32_t offset, std::uint16_t size)
{
    Entry entry;
    entry.raw = true;
    entry.offset = offset;
    entry.size = size;
    return Add(kind, std::move(entry));
}

std::uint16_t DatabaseWriter::AddElement(std::vector<std::uint8_t> payload)
{
    return AddRecord(RecordKind::Element, std::move(payload));
}

std::uint16_t DatabaseWriter::AddCharacter(std::uint16_t elementId, std::string_view onReading,
                                           std::string_view kunReading, std::string_view meaning)
{
    return AddRecord(RecordKind::Character, EncodeCharacterRecord(elementId, onReading, kunReading, meaning));
}

// The entry still takes up an id, so the characters added after it keep their numbering.
std::uint16_t DatabaseWriter::AddMissingCharacter()
{
    return AddRawEntry(RecordKind::Character, kMissingCharacterOffset, 0);
}

std::uint16_t DatabaseWriter::AddCategory(std::string_view name,
                                          const std::vector<std::uint16_t>& characterIds)
{
    return AddRecord(RecordKind::Category, EncodeCategoryRecord(name, characterIds));
}

std::vector<std::uint8_t> DatabaseWriter::Build() const
{
    // Layout: header, element, character and category dictionaries, then every placed record in the
    // same order. Offsets must stay below the character marker 0xFFFFFFFF.
    std::uint64_t position = kHeaderSize;
    // Example: with one element of 3 bytes and nothing else, the dictionaries start at 12, 20 and
    // 22, and the record lies at 24.
    std::array<std::uint32_t, 3> dictionaryOffsets{};
    for (std::size_t k = 0; k < m_dictionaries.size(); ++k) {
        dictionaryOffsets[k] = static_cast<std::uint32_t>(position);
        position += 2 + kEntrySize * m_dictionaries[k].size();
    }
    std::array<std::vector<std::uint32_t>, 3> recordOffsets;
    for (std::size_t k = 0; k < m_dictionaries.size(); ++k) {
        for (const Entry& entry : m_dictionaries[k]) {
            // A raw entry keeps its given offset, takes no space and skips the range check, so it
            // may hold the missing marker.
            if (entry.raw) {
                recordOffsets[k].push_back(entry.offset);
                continue;
            }
            // The sum is made in 64 bits and cannot wrap. At position 0xFFFFFFF0 a record of 14
            // bytes fits, while one of 15 would end on the marker value and throws.
            if (position + entry.record.size() >= kMissingCharacterOffset) {
                throw std::length_error("database image larger than 32-bit offsets allow");
            }
            recordOffsets[k].push_back(static_cast<std::uint32_t>(position));
            position += entry.record.size();
        }
    }

    std::vector<std::uint8_t> image;
    image.reserve(static_cast<std::size_t>(position));
    for (const std::uint32_t offset : dictionaryOffsets) {
        PutU32(image, offset);
    }
    for (std::size_t k = 0; k < m_dictionaries.size(); ++k) {
        PutU16(image, static_cast<std::uint16_t>(m_dictionaries[k].size()));
        for (std::size_t i = 0; i < m_dictionaries[k].size(); ++i) {
            PutU32(image, recordOffsets[k][i]);
            PutU16(image, m_dictionaries[k][i].size);
        }
    }
    // Must visit the entries in the order used for the offsets above, or they would point at the
    // wrong bytes. Raw entries have an empty record and add nothing here.
    for (const auto& dictionary : m_dictionaries) {
        for (const Entry& entry : dictionary) {
            image.insert(image.end(), entry.record.begin(), entry.record.end());
        }
    }
    return image;
}

void DatabaseWriter::WriteFile(const std::string& fileName) const
{
    // Built before the file is opened, so a length_error leaves an existing file untouched.
    const std::vector<std::uint8_t> image = Build();
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closing flushes the buffered bytes, so the check below also catches a late write error, as
    // well as a failed open or write.
    file.close();
    if (!file) {
        throw std::runtime_error("Unable to write " + fileName);
    }
}

} // namespace HarunamiCommon
