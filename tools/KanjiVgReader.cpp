// SPDX-License-Identifier: MIT
#include "tools/KanjiVgReader.h"

#include "tools/FileText.h"
#include "tools/SvgPathParser.h"

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>

namespace HarunamiBuilder {

using HarunamiCommon::ElementVariant;

namespace {
// pugixml walks the tree without recursion, so a deeply nested file cannot exhaust the stack.
class PathCollector : public pugi::xml_tree_walker
{
public:
    // Called by pugixml for the nodes below the root in document order, which becomes the stroke
    // order. Groups need no handling of their own, as paths are found at any depth.
    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "path") == 0) {
            paths.push_back(node);
        }
        // Returning false would end the walk and lose the later strokes.
        return true;
    }

    // These are handles into the parsed document, not copies, so the document must outlive them.
    std::vector<pugi::xml_node> paths;
};
} // namespace

ElementVariant ParseKanjiVgSvg(std::string_view svgText)
{
    pugi::xml_document document;
    // load_buffer parses a copy of its own, so the caller's text is neither changed nor needed
    // afterwards.
    const pugi::xml_parse_result parsed = document.load_buffer(svgText.data(), svgText.size());
    if (!parsed) {
        throw KanjiVgError(std::string("not well-formed XML (") + parsed.description() + " at offset " +
                           std::to_string(parsed.offset) + ")");
    }
    pugi::xml_node root = document.document_element();
    // Compares the name as written, so a root with a namespace prefix, such as svg:svg, is
    // refused.
    if (std::strcmp(root.name(), "svg") != 0) {
        throw KanjiVgError("the document is not an SVG drawing");
    }
    PathCollector collector;
    root.traverse(collector);
    const std::vector<pugi::xml_node>& paths = collector.paths;
    if (paths.empty()) {
        throw KanjiVgError("the drawing has no strokes");
    }
    // The stroke count is one byte in the database.
    if (paths.size() > 255) {
        throw KanjiVgError("the drawing has " + std::to_string(paths.size()) + " strokes, more than 255");
    }
    ElementVariant variant;
    variant.SetSize(KanjiVgBoxSize, KanjiVgBoxSize);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Strokes are numbered from 1 in messages, so paths[0] is "stroke 1".
        const std::string strokeName = "stroke " + std::to_string(i + 1);
        const pugi::xml_attribute data = paths[i].attribute("d");
        if (!data) {
            throw KanjiVgError(strokeName + " has no path data");
        }
        try {
            // Parser errors are caught below and gain the stroke's name. The KanjiVgError for an
            // empty stroke names it already and passes that handler by, as it isn't an
            // SvgPathError.
            HarunamiCommon::Stroke stroke = ParseSvgPath(data.value());
            // A stroke with no segment cannot be traced or matched.
            if (stroke.Segments().empty()) {
                throw KanjiVgError(strokeName + " draws nothing");
            }
            variant.AddStroke(std::move(stroke));
        } catch (const SvgPathError& error) {
            throw KanjiVgError(strokeName + ": " + error.what());
        }
    }
    return variant;
}

ElementVariant ReadKanjiVgFile(const std::filesystem::path& file)
{
    // Read outside the try block, because ReadFileText puts the path in its own messages and would
    // otherwise have it twice.
    const std::string text = ReadFileText<KanjiVgError>(file);
    try {
        return ParseKanjiVgSvg(text);
    } catch (const KanjiVgError& error) {
        throw KanjiVgError(file.string() + ": " + error.what());
    }
}

std::string KanjiVgFileName(char32_t codePoint)
{
    // Room for eight hex digits, ".svg" and the terminator, 13 characters in all. %05x pads but
    // doesn't cut, so U+20B9F gives "20b9f.svg" and a six-digit code point keeps all its digits.
    char name[16];
    std::snprintf(name, sizeof name, "%05x.svg", static_cast<unsigned>(codePoint));
    return name;
}

} // namespace HarunamiBuilder
