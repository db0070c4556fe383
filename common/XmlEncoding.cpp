// SPDX-License-Identifier: MIT
#include "common/XmlEncoding.h"

#include "common/TextEncoding.h"

#include <string>

namespace HarunamiCommon {

namespace {
// Whether every name and value in the document fits Latin-1. Walks without recursion: a file may nest
// deeper than the stack would take.
bool DocumentFitsLatin1(const pugi::xml_document& xml)
{
    pugi::xml_node node = xml.first_child();
    while (node) {
        if (!FitsLatin1(node.name()) || !FitsLatin1(node.value())) {
            return false;
        }
        for (const pugi::xml_attribute attribute : node.attributes()) {
            if (!FitsLatin1(attribute.name()) || !FitsLatin1(attribute.value())) {
                return false;
            }
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
        }
        if (node) {
            node = node.next_sibling();
        }
    }
    return true;
}

const char* EncodingName(pugi::xml_encoding encoding)
{
    return encoding == pugi::encoding_latin1 ? "ISO-8859-1" : "UTF-8";
}

// Collects pugixml's output in memory.
class TextSink final : public pugi::xml_writer
{
public:
    void write(const void* data, std::size_t size) override
    {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

// The encoding pugixml will read a file in that starts with this declaration written in this encoding. It
// goes by an "encoding=" it finds in the declaration's bytes, whatever the attributes were parsed as.
pugi::xml_encoding EncodingReadBack(pugi::xml_node declaration, pugi::xml_encoding written)
{
    TextSink sink;
    declaration.print(sink, "", pugi::format_raw, written);
    pugi::xml_document probe;
    return probe.load_buffer(sink.text.data(), sink.text.size()).encoding;
}
} // namespace

void ChooseXmlEncoding(pugi::xml_document& xml, pugi::xml_encoding& encoding, bool byteOrderMark)
{
    if (encoding == pugi::encoding_latin1 && !DocumentFitsLatin1(xml)) {
        encoding = pugi::encoding_utf8;
    }
    if (byteOrderMark || (encoding != pugi::encoding_utf8 && encoding != pugi::encoding_latin1)) {
        return;
    }
    pugi::xml_node declaration = xml.first_child();
    if (declaration.type() != pugi::node_declaration) {
        encoding = pugi::encoding_utf8;
        return;
    }
    if (EncodingReadBack(declaration, encoding) == encoding) {
        return;
    }
    while (const pugi::xml_attribute attribute = declaration.first_attribute()) {
        declaration.remove_attribute(attribute);
    }
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value(EncodingName(encoding));
}

} // namespace HarunamiCommon
