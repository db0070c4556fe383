// SPDX-License-Identifier: MIT
#include "tools/KanjidicReader.h"

#include "common/TextEncoding.h"
#include "tools/CodePointName.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <zlib.h>

namespace HarunamiBuilder {

namespace {

// Marks one unusable character entry. ParseKanjidic catches it and turns it into a skipped
// message, so a bad entry costs one character, whereas a KanjidicError ends the reading of the
// whole dictionary.
class EntryError : public std::runtime_error
{
public:
    explicit EntryError(const std::string& message) : std::runtime_error(message) {}
};

// Returns a part of the view it was given, so the result lives no longer than the text behind it.
// Text made of blanks alone becomes empty.
std::string_view Trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The whole trimmed text must be a number above zero. "12a" fails because parsing stops before the
// end, "-3" and "0" fail on the sign check, and a number too large for int fails with an error
// code.
int PositiveNumber(const pugi::xml_node& node)
{
    const std::string_view text = Trimmed(node.child_value());
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || value <= 0) {
        throw EntryError(std::string("bad ") + node.name() + " '" + std::string(text) + "'");
    }
    return value;
}

// An absent element is fine and gives no value, but one that is present and malformed throws,
// which drops the entry instead of hiding the fault.
std::optional<int> OptionalNumber(const pugi::xml_node& misc, const char* name)
{
    const pugi::xml_node node = misc.child(name);
    if (!node) {
        return std::nullopt;
    }
    return PositiveNumber(node);
}

// The highest classical radical number.
constexpr int RadicalCount = 214;

// How an entry names its variants: by a code of one of the dictionary's code types ("jis208", "ucs",
// "nelson_c", …), resolved to characters once every entry is read.
using VariantCode = std::pair<std::string, std::string>;

// The code types by which variants are resolved; the dictionary's few others name reference books whose
// numbers it does not list for every character.
bool ResolvableCodeType(std::string_view type)
{
    return type == "jis208" || type == "jis212" || type == "jis213" || type == "ucs" || type == "nelson_c";
}

// Takes bare hex digits, such as "65e5". Zero, surrogates and values above 0x10FFFF give no value,
// and so does a "0x" prefix, since parsing stops at the x.
std::optional<char32_t> HexCodePoint(std::string_view text)
{
    std::uint32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || value == 0 ||
        value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return static_cast<char32_t>(value);
}

// An entry together with the codes needed to link it to others. Variants may point to characters
// further on in the dictionary, so the codes wait here until ResolveVariants runs.
struct ReadCharacter
{
    KanjidicEntry entry;
    std::vector<VariantCode> ownCodes;
    std::vector<VariantCode> variantCodes;
};

// Fills the entry from one character element and throws EntryError if a needed part is missing or
// malformed. The variants field stays empty here, as only their codes are known yet.
ReadCharacter ReadEntry(const pugi::xml_node& character)
{
    ReadCharacter read;
    KanjidicEntry& entry = read.entry;
    const std::string_view literal = Trimmed(character.child("literal").child_value());
    const std::optional<char32_t> codePoint = HarunamiCommon::DecodeSingleCodePoint(literal);
    // Thrown before the try block, since there is no code point yet to name the entry by.
    if (!codePoint) {
        throw EntryError("bad literal '" + std::string(literal) + "'");
    }
    entry.codePoint = *codePoint;
    try {
        // pugixml returns a null node for a missing child, and lookups on that give null again. An
        // entry without misc therefore ends up at "no stroke_count" and needs no check of its own.
        const pugi::xml_node misc = character.child("misc");
        entry.grade = OptionalNumber(misc, "grade");
        entry.frequency = OptionalNumber(misc, "freq");
        entry.jlpt = OptionalNumber(misc, "jlpt");
        // child() returns the first match, which is how the accepted count is taken and later ones
        // are passed over.
        const pugi::xml_node strokes = misc.child("stroke_count");
        if (!strokes) {
            throw EntryError("no stroke_count");
        }
        entry.strokeCount = PositiveNumber(strokes);
        for (const pugi::xml_node& radical : character.child("radical").children("rad_value")) {
            // Other numbering schemes are ignored. If an entry had several classical values, the
            // last would stay.
            if (std::string_view(radical.attribute("rad_type").value()) == "classical") {
                const int number = PositiveNumber(radical);
                if (number > RadicalCount) {
                    throw EntryError("bad rad_value '" + std::to_string(number) + "'");
                }
                entry.radical = number;
            }
        }
        // Own codes and variant codes go through the same filter and trimming, because
        // ResolveVariants matches them by comparing type and text exactly.
        const auto keep = [](std::vector<VariantCode>& codes, const char* type, const pugi::xml_node& node) {
            if (ResolvableCodeType(type)) {
                codes.emplace_back(type, Trimmed(node.child_value()));
            }
        };
        for (const pugi::xml_node& code : character.child("codepoint").children("cp_value")) {
            keep(read.ownCodes, code.attribute("cp_type").value(), code);
        }
        // Codes come from two places: character set codes from codepoint, and dictionary index
        // numbers such as nelson_c from dic_number. Both go into one list, as the type in the pair
        // keeps equal numbers apart.
        for (const pugi::xml_node& code : character.child("dic_number").children("dic_ref")) {
            keep(read.ownCodes, code.attribute("dr_type").value(), code);
        }
        for (const pugi::xml_node& variant : misc.children("variant")) {
            keep(read.variantCodes, variant.attribute("var_type").value(), variant);
        }
        // Readings and meanings of several groups are joined in document order, so the grouping
        // itself is lost.
        for (const pugi::xml_node& group : character.child("reading_meaning").children("rmgroup")) {
            for (const pugi::xml_node& reading : group.children("reading")) {
                const std::string_view type = reading.attribute("r_type").value();
                // Other reading types, such as pinyin, fall through both branches and are dropped.
                if (type == "ja_on") {
                    entry.onReadings.emplace_back(Trimmed(reading.child_value()));
                } else if (type == "ja_kun") {
                    entry.kunReadings.emplace_back(Trimmed(reading.child_value()));
                }
            }
            // Meanings in other languages carry an m_lang attribute; English ones have none.
            for (const pugi::xml_node& meaning : group.children("meaning")) {
                if (!meaning.attribute("m_lang")) {
                    entry.meanings.emplace_back(Trimmed(meaning.child_value()));
                }
            }
        }
    } catch (const EntryError& error) {
        throw EntryError(DescribeCodePoint(entry.codePoint) + ": " + error.what());
    }
    return read;
}

// Resolves the variant codes to the characters that carry them; a code that names no character or
// several (reference books share numbers between forms) is dropped.
void ResolveVariants(std::vector<ReadCharacter>& characters, std::map<char32_t, KanjidicEntry>& entries)
{
    // An empty value marks a code shared by different characters. It has to stay in the map: with
    // the key erased, a third character with that code would look like its sole owner.
    std::map<VariantCode, std::optional<char32_t>> owners;
    for (const ReadCharacter& character : characters) {
        for (const VariantCode& code : character.ownCodes) {
            const auto [at, added] = owners.emplace(code, character.entry.codePoint);
            // The same character repeating a code is no conflict. Once the value is empty, it
            // differs from any code point and stays empty.
            if (!added && at->second != character.entry.codePoint) {
                at->second.reset();
            }
        }
    }
    // A second pass, because owners must hold the codes of the last character before the first
    // variant is looked up.
    for (const ReadCharacter& character : characters) {
        const auto entry = entries.find(character.entry.codePoint);
        if (entry == entries.end()) {
            continue;
        }
        std::vector<char32_t>& variants = entry->second.variants;
        for (const VariantCode& code : character.variantCodes) {
            const auto owner = owners.find(code);
            // A Unicode variant is its own code point even when the dictionary has no entry for it.
            const std::optional<char32_t> variant = owner != owners.end() ? owner->second
                                                    : code.first == "ucs" ? HexCodePoint(code.second)
                                                                          : std::nullopt;
            // Leaves out unresolved codes, the character itself and repeats. One variant is often
            // named by several codes, say by jis208 and nelson_c, and should be listed once, at
            // its first place.
            if (!variant || *variant == character.entry.codePoint ||
                std::find(variants.begin(), variants.end(), *variant) != variants.end()) {
                continue;
            }
            variants.push_back(*variant);
        }
    }
}

// Closes the file when an exception leaves ReadKanjidicFile early. The normal path releases the
// pointer first and closes the file itself, because a deleter can't report the result of closing.
struct GzFileCloser
{
    void operator()(gzFile file) const { gzclose(file); }
};

} // namespace

// Works in two steps: it reads the entries one by one, then links the variants across them. Faults
// in the document as a whole throw, while faults in one entry become a message in skipped.
KanjidicData ParseKanjidic(std::string_view xmlText)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xmlText.data(), xmlText.size());
    if (!parsed) {
        throw KanjidicError(std::string("not well-formed XML (") + parsed.description() + " at offset " +
                            std::to_string(parsed.offset) + ")");
    }
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "kanjidic2") != 0) {
        throw KanjidicError("the document is not KANJIDIC2 (its root element is not kanjidic2)");
    }
    KanjidicData data;
    std::vector<ReadCharacter> characters;
    std::size_t index = 0;
    for (const pugi::xml_node& character : root.children("character")) {
        // Counted before reading, so skipped entries count too and the number in a message is the
        // element's position in the document, from 1.
        ++index;
        try {
            ReadCharacter read = ReadEntry(character);
            const char32_t codePoint = read.entry.codePoint;
            // The entry is copied into the map here, so read can still be moved into the list
            // below. emplace doesn't overwrite, which keeps the first entry for a character.
            if (!data.entries.emplace(codePoint, read.entry).second) {
                data.skipped.push_back("character " + std::to_string(index) + ", " +
                                       DescribeCodePoint(codePoint) +
                                       ": a second entry for the character, the first one is kept");
                // A repeated entry stays out of the list as well, so its codes neither claim
                // ownership nor add variants to the entry that was kept.
                continue;
            }
            characters.push_back(std::move(read));
        } catch (const EntryError& error) {
            data.skipped.push_back("character " + std::to_string(index) + ", " + error.what());
        }
    }
    // Must come after the loop, when the entries and their codes are complete.
    ResolveVariants(characters, data.entries);
    return data;
}

KanjidicData ReadKanjidicFile(const std::filesystem::path& file)
{
    const std::string name = file.string();
    // gzread passes a file that is not compressed through unchanged.
    std::unique_ptr<gzFile_s, GzFileCloser> in(gzopen(name.c_str(), "rb"));
    if (!in) {
        throw KanjidicError(name + ": cannot be opened");
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        // Returns the number of unpacked bytes, 0 at the end and a negative number on an error. Up
        // to 64 KiB arrive at a time.
        const int count = gzread(in.get(), buffer, sizeof buffer);
        if (count < 0) {
            int code = 0;
            // gzerror's text belongs to the open file. It is copied into the message before the
            // exception unwinds and closes the file.
            throw KanjidicError(name + ": cannot be read (" + gzerror(in.get(), &code) + ")");
        }
        if (count == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    // A compressed file cut short ends without an error from gzread; gzclose_r reports it.
    if (gzclose_r(in.release()) != Z_OK) {
        throw KanjidicError(name + ": cannot be read (the compressed data is cut short or damaged)");
    }
    // Parsing begins only after the file has closed without an error, so a cut-off dictionary is
    // reported as damaged and not as malformed XML.
    try {
        return ParseKanjidic(text);
    } catch (const KanjidicError& error) {
        throw KanjidicError(name + ": " + error.what());
    }
}

} // namespace HarunamiBuilder
