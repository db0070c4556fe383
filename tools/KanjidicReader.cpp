// SPDX-License-Identifier: MIT
#include "tools/KanjidicReader.h"

#include "common/TextEncoding.h"
#include "tools/CodePointName.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <zlib.h>

namespace HarunamiBuilder {

namespace {

class EntryError : public std::runtime_error
{
public:
    explicit EntryError(const std::string& message) : std::runtime_error(message) {}
};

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

std::optional<int> OptionalNumber(const pugi::xml_node& misc, const char* name)
{
    const pugi::xml_node node = misc.child(name);
    if (!node) {
        return std::nullopt;
    }
    return PositiveNumber(node);
}

KanjidicEntry ReadEntry(const pugi::xml_node& character)
{
    KanjidicEntry entry;
    const std::string_view literal = Trimmed(character.child("literal").child_value());
    const std::optional<char32_t> codePoint = HarunamiCommon::DecodeSingleCodePoint(literal);
    if (!codePoint) {
        throw EntryError("bad literal '" + std::string(literal) + "'");
    }
    entry.codePoint = *codePoint;
    try {
        const pugi::xml_node misc = character.child("misc");
        entry.grade = OptionalNumber(misc, "grade");
        entry.frequency = OptionalNumber(misc, "freq");
        entry.jlpt = OptionalNumber(misc, "jlpt");
        const pugi::xml_node strokes = misc.child("stroke_count");
        if (!strokes) {
            throw EntryError("no stroke_count");
        }
        entry.strokeCount = PositiveNumber(strokes);
        for (const pugi::xml_node& group : character.child("reading_meaning").children("rmgroup")) {
            for (const pugi::xml_node& reading : group.children("reading")) {
                const std::string_view type = reading.attribute("r_type").value();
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
    return entry;
}

struct GzFileCloser
{
    void operator()(gzFile file) const { gzclose(file); }
};

} // namespace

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
    std::size_t index = 0;
    for (const pugi::xml_node& character : root.children("character")) {
        ++index;
        try {
            KanjidicEntry entry = ReadEntry(character);
            const char32_t codePoint = entry.codePoint;
            if (!data.entries.emplace(codePoint, std::move(entry)).second) {
                data.skipped.push_back("character " + std::to_string(index) + ", " +
                                       DescribeCodePoint(codePoint) +
                                       ": a second entry for the character, the first one is kept");
            }
        } catch (const EntryError& error) {
            data.skipped.push_back("character " + std::to_string(index) + ", " + error.what());
        }
    }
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
        const int count = gzread(in.get(), buffer, sizeof buffer);
        if (count < 0) {
            int code = 0;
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
    try {
        return ParseKanjidic(text);
    } catch (const KanjidicError& error) {
        throw KanjidicError(name + ": " + error.what());
    }
}

} // namespace HarunamiBuilder
