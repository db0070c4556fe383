// SPDX-License-Identifier: MIT
#include "fuzz/SeedCorpus.h"

#include "common/DatabaseWriter.h"
#include "fuzz/ElementPayloadTarget.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace HarunamiFuzz {

using namespace HarunamiCommon;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills the slots of a composed variant that place nothing; it is the element id 0 that marks
// them.
const ElementPlacement kUnused{0, 1, 0, 0, 0, 0};

Stroke MakeStroke(PointF start, std::initializer_list<StrokeSegment> segments)
{
    Stroke stroke;
    stroke.SetStart(start);
    for (const StrokeSegment& segment : segments) {
        stroke.AddSegment(segment);
    }
    return stroke;
}

// Two drawn variants using every segment kind.
Element DrawnElement()
{
    Element element;
    ElementVariant first;
    first.SetSize(109, 109);
    // A line or move sets just its first point and leaves the other two zero, while the Bezier
    // segment below needs all three.
    first.AddStroke(MakeStroke({20.0f, 30.0f}, {{SegmentKind::Line, {90.0f, 30.0f}, {}, {}}}));
    first.AddStroke(
        MakeStroke({54.0f, 10.0f}, {{SegmentKind::Bezier, {55.0f, 40.0f}, {50.0f, 80.0f}, {30.0f, 100.0f}}}));
    element.AddVariant(first);
    ElementVariant second;
    second.SetSize(8, 8);
    // The move between the two lines makes a stroke of separate pieces: the first ends at (2, 2),
    // the next starts at (5, 5).
    second.AddStroke(MakeStroke({1.0f, 1.0f}, {{SegmentKind::Line, {2.0f, 2.0f}, {}, {}},
                                               {SegmentKind::Move, {5.0f, 5.0f}, {}, {}},
                                               {SegmentKind::Line, {7.0f, 7.0f}, {}, {}}}));
    element.AddVariant(second);
    return element;
}

Bytes Composed(std::uint16_t width, std::uint16_t height, const std::array<ElementPlacement, 4>& slots)
{
    // Wraps a single composed variant as a whole element, ready for AddElement or JoinPayloads.
    return AssembleElementPayload({EncodeComposedVariant(width, height, slots)});
}

Seed FromText(std::string name, std::string_view text)
{
    // The bytes are copied as they are, with no terminator and no change of encoding, so an escape
    // such as \xEB in the text arrives as the byte 0xEB.
    return {std::move(name), Bytes(text.begin(), text.end())};
}

// The parts of a database image that the seeds take apart: dictionaries as (offset, size) pairs.
class RawImage
{
public:
    using Entry = std::pair<std::uint32_t, std::uint16_t>;

    explicit RawImage(std::span<const std::uint8_t> bytes) : m_bytes(bytes)
    {
        // The image starts with three 32-bit offsets, one per dictionary, so dictionary 2 has its
        // offset at byte 8. Their order has to match the values of RecordKind, which index the
        // same array later.
        for (std::size_t k = 0; k < m_dictionaries.size(); ++k) {
            const std::optional<std::uint32_t> offset = U32(4 * k);
            // An offset or count that cannot be read leaves the dictionary empty, as the loop
            // condition tests the count first.
            const std::optional<std::uint16_t> count = offset ? U16(*offset) : std::nullopt;
            for (std::uint32_t i = 0; count && i < *count; ++i) {
                // A dictionary is a 2-byte count followed by 6-byte entries, each a 4-byte offset
                // and a 2-byte size. With the dictionary at 12, entry 2 is at 12 + 2 + 12 = 26.
                const std::size_t at = *offset + 2 + 6 * std::size_t{i};
                const std::optional<std::uint32_t> record = U32(at);
                const std::optional<std::uint16_t> size = U16(at + 4);
                // When the image ends inside the dictionary, the entries read so far are kept, so
                // Count gives the readable entries and not the number the image claims.
                if (!record || !size) {
                    break;
                }
                m_dictionaries[k].emplace_back(*record, *size);
            }
        }
    }

    // The record's bytes, or none when it lies outside the image.
    std::optional<Bytes> Record(RecordKind kind, std::size_t id) const
    {
        const auto& dictionary = m_dictionaries[static_cast<std::size_t>(kind)];
        if (id >= dictionary.size()) {
            return std::nullopt;
        }
        const auto [offset, size] = dictionary[id];
        // The offset is compared first so that the subtraction cannot wrap below zero. In an image
        // of 100 bytes, offset 95 with size 10 is refused because just 5 bytes remain. An empty
        // record counts as none.
        if (size == 0 || offset > m_bytes.size() || size > m_bytes.size() - offset) {
            return std::nullopt;
        }
        // A copy, so RealCategory can rewrite a character's element id without touching the image.
        return Bytes(m_bytes.begin() + offset, m_bytes.begin() + offset + size);
    }

    std::size_t Count(RecordKind kind) const { return m_dictionaries[static_cast<std::size_t>(kind)].size(); }

private:
    std::optional<std::uint16_t> U16(std::size_t at) const
    {
        // Every read of the image's numbers goes through this bounds check, which lets the
        // constructor try offsets taken from the data.
        if (at + 2 > m_bytes.size()) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(m_bytes[at] | (m_bytes[at + 1] << 8));
    }
    std::optional<std::uint32_t> U32(std::size_t at) const
    {
        const auto low = U16(at);
        const auto high = U16(at + 2);
        if (!low || !high) {
            return std::nullopt;
        }
        // The low half comes first. The high half is widened before the shift so that its top bit
        // does not land in the sign of an int.
        return *low | (static_cast<std::uint32_t>(*high) << 16);
    }

    // A view, so the bytes given to the constructor must outlive this object.
    std::span<const std::uint8_t> m_bytes;
    std::array<std::vector<Entry>, 3> m_dictionaries;
};

// A category of the real database with its first few characters and their elements, ids renumbered.
std::optional<Seed> RealCategory(const RawImage& real, std::uint16_t categoryId, std::size_t characters)
{
    const std::optional<Bytes> category = real.Record(RecordKind::Category, categoryId);
    // The record holds a length byte, the name, a 2-byte count and then 2-byte character ids. A
    // name of 5 bytes therefore needs at least 1 + 5 + 2 = 8 bytes. The empty test must come
    // before the length byte is read.
    if (!category || category->empty() || category->size() < 1u + (*category)[0] + 2u) {
        return std::nullopt;
    }
    const std::size_t nameLength = (*category)[0];
    const std::string name(category->begin() + 1, category->begin() + 1 + static_cast<long>(nameLength));
    // With a name of 5 bytes the count is at 6 and the first id at 8.
    const std::size_t countAt = 1 + nameLength;
    const std::size_t count = (*category)[countAt] | ((*category)[countAt + 1] << 8);
    DatabaseWriter writer;
    writer.AddElement({}); // id 0 marks an unused placement slot, so no real element goes there
    std::vector<std::uint16_t> ids;
    // The count comes from the data and may promise more ids than the record has, so each id is
    // checked against the record's size as well.
    for (std::size_t i = 0; i < std::min(count, characters); ++i) {
        const std::size_t at = countAt + 2 + 2 * i;
        if (at + 2 > category->size()) {
            break;
        }
        const std::size_t characterId = (*category)[at] | ((*category)[at + 1] << 8);
        std::optional<Bytes> character = real.Record(RecordKind::Character, characterId);
        // The first two bytes of a character are its element id, which is needed below. A
        // character that cannot be used is left out, and the seed is built from the others.
        if (!character || character->size() < 2) {
            continue;
        }
        const std::size_t elementId = (*character)[0] | ((*character)[1] << 8);
        const std::optional<Bytes> element = real.Record(RecordKind::Element, elementId);
        if (!element) {
            continue;
        }
        // The element has a new id in the small database, so the character's first two bytes are
        // rewritten to it before the character is added; id 300 becomes 0x2C, 0x01. The texts
        // behind them stay unchanged.
        const std::uint16_t newElement = writer.AddElement(*element);
        (*character)[0] = static_cast<std::uint8_t>(newElement & 0xFFu);
        (*character)[1] = static_cast<std::uint8_t>(newElement >> 8);
        ids.push_back(writer.AddRecord(RecordKind::Character, *character));
    }
    // Comes last because it needs the new ids of the characters. The category is written even if
    // none could be taken over.
    writer.AddCategory(name, ids);
    return Seed{"real-category-" + std::to_string(categoryId), writer.Build()};
}

} // namespace

std::vector<Seed> DatabaseSeeds(std::span<const std::uint8_t> realDatabase)
{
    std::vector<Seed> seeds;
    {
        // Every kind of entry: an empty record, drawn, composed and nested elements, an entry past the end,
        // a character without a record, one with empty texts, a category with none.
        DatabaseWriter writer;
        // Takes up id 0, which placements use for an unused slot, so the drawn element gets an id
        // that can be placed.
        writer.AddElement({});
        const std::uint16_t drawn = writer.AddElement(EncodeElementPayload(DrawnElement()));
        // Needs the id of the drawn element, so it is added after it. The two used slots place the
        // same element with different boxes, and the free slots lie between and behind them.
        const std::uint16_t composed =
            writer.AddElement(Composed(109, 109,
                                       {ElementPlacement{drawn, 2, 10, 20, 50, 50}, kUnused,
                                        ElementPlacement{drawn, 1, 60, 0, 49, 109}, kUnused}));
        // Places an element that is itself composed, so decoding has to go down two levels to
        // reach strokes.
        const std::uint16_t nested =
            writer.AddElement(Composed(200, 100,
                                       {ElementPlacement{composed, 1, 0, 0, 100, 100}, kUnused, kUnused,
                                        ElementPlacement{drawn, 1, 100, 0, 100, 100}}));
        // The offset is 1 MiB, far past the end of this small image, so the entry itself is
        // readable but its record is not.
        writer.AddRawEntry(RecordKind::Element, 0x00100000, 10);
        writer.AddCharacter(nested, "SUI", "mizu", "water");
        // Takes id 1, so the characters added after it are 2 and 3.
        writer.AddMissingCharacter();
        writer.AddCharacter(drawn, "", "", "");
        // The readings are given as UTF-8 bytes outside ASCII, so their length in bytes differs
        // from their number of characters.
        writer.AddCharacter(composed, "\xE3\x82\xB9\xE3\x82\xA4", "\xE3\x81\xBF\xE3\x81\x9A", "water");
        writer.AddRawEntry(RecordKind::Character, 0x00100000, 5);
        // Names character 2 twice and out of order, so a reader that sorts or merges ids would
        // show up.
        writer.AddCategory("Numbers", {2, 0, 2, 3});
        writer.AddCategory("", {});
        writer.AddRawEntry(RecordKind::Category, 0x00100000, 3);
        seeds.push_back({"every-kind-of-entry", writer.Build()});
    }
    {
        DatabaseWriter writer;
        // Nothing is added, so the counts are zero and just the id past each end can be asked for.
        seeds.push_back({"empty-dictionaries", writer.Build()});
    }
    {
        // The shortest complete chain: a category with one character that uses one drawn element.
        DatabaseWriter writer;
        writer.AddElement({});
        const std::uint16_t drawn = writer.AddElement(EncodeElementPayload(DrawnElement()));
        writer.AddCharacter(drawn, "ICHI", "hito", "one");
        writer.AddCategory("One", {0});
        seeds.push_back({"one-character", writer.Build()});
    }
    if (!realDatabase.empty()) {
        const RawImage real(realDatabase);
        // Every third category is taken, with up to four characters each, to keep the corpus
        // small: 14 categories give 0, 3, 6, 9 and 12. One that cannot be read adds no seed.
        for (std::uint16_t category = 0; category < real.Count(RecordKind::Category); category += 3) {
            if (std::optional<Seed> seed = RealCategory(real, category, 4)) {
                seeds.push_back(std::move(*seed));
            }
        }
    }
    return seeds;
}

std::vector<Seed> ElementPayloadSeeds(std::span<const std::uint8_t> realDatabase)
{
    const Bytes drawn = EncodeElementPayload(DrawnElement());
    // There is no writer here to hand out ids, so they are written by hand and mean positions in
    // the JoinPayloads lists below: 0 is the empty payload, 1 the drawn element, 2 the composed
    // one. Reordering those lists changes what the placements refer to.
    const Bytes composed = Composed(
        109, 109,
        {ElementPlacement{1, 2, 10, 20, 50, 50}, kUnused, ElementPlacement{1, 1, 60, 0, 49, 109}, kUnused});
    const Bytes nested = Composed(
        200, 100,
        {ElementPlacement{2, 1, 0, 0, 100, 100}, kUnused, kUnused, ElementPlacement{1, 1, 100, 0, 100, 100}});
    // Four boxes of 32 by 32 fill the 64 by 64 variant, with no slot left free.
    const Bytes allSlots =
        Composed(64, 64,
                 {ElementPlacement{1, 1, 0, 0, 32, 32}, ElementPlacement{1, 2, 32, 0, 32, 32},
                  ElementPlacement{1, 1, 0, 32, 32, 32}, ElementPlacement{1, 2, 32, 32, 32, 32}});
    // A variant of an unknown kind keeps only its box; the drawn one after it still decodes.
    Bytes unknownKind = {2, 0, 7, 10, 0, 10, 0};
    // Index 1 is the second drawn variant, the 8 by 8 one with the move. It is encoded without an
    // element around it so that it can follow the bytes above.
    const Bytes drawnVariant = EncodeDrawnVariant(DrawnElement().GetVariant(1));
    unknownKind.insert(unknownKind.end(), drawnVariant.begin(), drawnVariant.end());

    // The seeds with placements start with an empty payload to occupy id 0. The first and last
    // place nothing and do without it.
    std::vector<Seed> seeds = {
        {"drawn", JoinPayloads({drawn})},
        {"composed", JoinPayloads({{}, drawn, composed})},
        {"nested-composition", JoinPayloads({{}, drawn, composed, nested})},
        {"all-four-slots", JoinPayloads({{}, drawn, allSlots})},
        {"unknown-variant-kind", JoinPayloads({unknownKind})},
    };
    if (!realDatabase.empty()) {
        const RawImage real(realDatabase);
        // A spread over the whole range: kana first, then kanji of growing stroke counts.
        for (std::size_t id = 0; id < real.Count(RecordKind::Element); id += 25) {
            if (const std::optional<Bytes> payload = real.Record(RecordKind::Element, id)) {
                // The element stands alone as payload 0, so a composed one that places id 1 or
                // above meets the loader's range check. A record's size is a 16-bit number and
                // thus fits the 2-byte length.
                seeds.push_back({"real-element-" + std::to_string(id), JoinPayloads({*payload})});
            }
        }
    }
    return seeds;
}

std::vector<Seed> ConfigSeeds()
{
    std::vector<Seed> seeds;
    // A valid file with no users.
    seeds.push_back(FromText("as-shipped", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           "<!-- SPDX-License-Identifier: MIT -->\n"
                                           "<Harunami>\n  <Users/>\n</Harunami>\n"));
    // The current user is written "anna" but the user is "Anna", so the two differ in case. Bob
    // has no progress at all.
    seeds.push_back(FromText(
        "two-users-as-saved",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Harunami><Users currentUser=\"anna\"><User name=\"Anna\">"
        "<Progress categoryId=\"0\"><Learned><Character id=\"3\"/><Character id=\"4\"/></Learned><Untested>"
        "<Character id=\"5\"/></Untested></Progress><Progress categoryId=\"1\"><Learned/><Untested>"
        "<Character id=\"40\"/></Untested></Progress></User><User name=\"Bob\"/></Users></Harunami>"));
    // Mixes well-formed content the store has no use for with real users: a document type,
    // comments, a processing instruction, extra attributes and elements, and a second Users block
    // after the first.
    seeds.push_back(FromText(
        "unknown-content",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Harunami>\n<!-- note -->\n<?editor hint?>\n<Harunami "
        "version=\"2\">"
        "<Window x=\"1\">text &amp; more</Window><Users extra=\"yes\"><!-- inside --><Group/>"
        "<User name=\"Anna\" colour=\"red\"><Progress categoryId=\"2\"><Learned><Character id=\"7\"/>"
        "<Other/></Learned><Untested/></Progress></User></Users><Users><User name=\"Shadow\"/></Users>"
        "</Harunami>"));
    // Numbers at the edge of what a parser accepts: a leading space and plus sign, a negative
    // value, 65536 as the first above 16 bits, trailing letters, an empty text and leading zeros.
    seeds.push_back(
        FromText("odd-numbers",
                 "<Harunami><Users currentUser=\"Cleo\"><User name=\"Cleo\"><Progress categoryId=\" +70000\">"
                 "<Learned><Character id=\"-1\"/><Character id=\"65536\"/><Character id=\"12abc\"/></Learned>"
                 "<Untested><Character id=\"\"/><Character id=\"007\"/></Untested></Progress>"
                 "<Progress categoryId=\"13\"><Learned/><Untested/></Progress></User></Users></Harunami>"));
    // Leaves out one piece at a time: a user's name, a category id, the Untested or both lists, a
    // character's id. The name "Dora" also appears twice, each time with other progress.
    seeds.push_back(FromText(
        "incomplete-users",
        "<Harunami><Users><User/><User name=\"\"/><User name=\"Dora\"><Progress><Learned/><Untested/>"
        "</Progress><Progress categoryId=\"1\"><Learned/></Progress><Progress categoryId=\"2\"/></User>"
        "<User name=\"Dora\"><Progress categoryId=\"0\"><Learned><Character id=\"9\"/></Learned><Untested/>"
        "</Progress></User><User name=\"Eve\"><Progress categoryId=\"0\"><Learned><Character/></Learned>"
        "<Untested/></Progress></User></Users></Harunami>"));
    // One complete review stands beside odd ones: a negative number and a NaN, a date centuries
    // ahead, a month 13, two reviews for character 4, and one for character 99, which is in
    // neither list. The log has a day that does not exist, 30 February.
    seeds.push_back(FromText(
        "reviews",
        "<Harunami><Users currentUser=\"Anna\"><User name=\"Anna\"><Progress categoryId=\"0\"><Learned>"
        "<Character id=\"3\"/><Character id=\"4\"/><Character id=\"6\"/></Learned><Untested><Character "
        "id=\"5\"/></Untested><Review id=\"3\" due=\"2026-12-18T08:00:00Z\" last=\"2026-12-11T08:00:00Z\" "
        "s=\"7.3153\" d=\"2.1112\" reps=\"2\" lapses=\"3\"/><Review id=\"5\" due=\"2026-12-01T00:00:00Z\" "
        "s=\"-1\" d=\"nan\" colour=\"red\"/><Review id=\"4\" due=\"2726-01-01T00:00:00Z\" s=\"1e9\" "
        "d=\"42\"/><Review id=\"4\" due=\"2026-13-01T00:00:00Z\" s=\"2\" d=\"2\"/><Review id=\"99\" "
        "due=\"2026-12-18T08:00:00Z\" s=\"2\" d=\"2\"/></Progress><ReviewLog><Day date=\"2026-12-18\" "
        "reviews=\"20\" lapses=\"3\"/><Day date=\"2026-02-30\" reviews=\"1\"/></ReviewLog></User>"
        "</Users></Harunami>"));
    // The byte 0xEB is a letter in ISO-8859-1 but is not valid UTF-8 before a quote, so the names
    // come out right just if the declared encoding is followed. The second name uses a character
    // reference instead.
    seeds.push_back(FromText(
        "latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Harunami><Users currentUser=\"Zo\xEB\">"
                   "<User name=\"Zo\xEB\"/><User name=\"J&#xF6;rg\"/></Users></Harunami>"));
    // Names that must be escaped again on saving. The tab and line feed are written as references
    // because XML turns literal ones in an attribute into spaces.
    seeds.push_back(FromText(
        "escaped-names", "<Harunami><Users currentUser=\"&#x82B1;&#x5B50;\"><User name=\"&#x82B1;&#x5B50;\"/>"
                         "<User name=\"a&amp;b &lt;c&gt; &quot;d&quot;\"/><User name=\"tab&#9;line&#10;\"/>"
                         "</Users></Harunami>"));
    {
        const std::string_view text =
            "<Harunami><Users currentUser=\"Anna\"><User name=\"Anna\"/></Users></Harunami>";
        // These two bytes are the byte order mark of little-endian UTF-16. The text has no XML
        // declaration, so the mark is what announces the encoding.
        Bytes utf16 = {0xFF, 0xFE};
        for (const char c : text) {
            // A character becomes its code followed by a zero byte, '<' for example 0x3C, 0x00.
            // This is correct UTF-16 as long as the text above stays ASCII.
            utf16.push_back(static_cast<std::uint8_t>(c));
            utf16.push_back(0);
        }
        seeds.push_back({"utf-16-with-bom", std::move(utf16)});
    }
    return seeds;
}

} // namespace HarunamiFuzz
