// SPDX-License-Identifier: MIT
#pragma once

#include "common/UserProgress.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace HarunamiCommon {

// An id as config.xml holds it: leading white space skipped, an optional sign, then the decimal digits up to
// the first other character (none read as 0). None when the number does not fit an unsigned 16-bit id: the
// entry is then kept in the file and left out of the lists, never wrapped onto another id.
std::optional<std::uint16_t> ReadId(const char* text);

// Content of its own that a unit keeps in config.xml with a user's progress, such as a schedule per
// category: inside each Progress element, after the lists, and in the user's element. The store calls it
// while it reads and writes the progress. Nodes a unit does not own stay as they are (they may come from a
// newer version of the program), and a unit removes its own earlier nodes before it writes them anew. The
// write calls throw std::bad_alloc when the document cannot grow.
class IProgressExtension
{
public:
    virtual ~IProgressExtension() = default;
    // Reads from one Progress element into the entry read from it, whose lists are read already; a second
    // entry of the same category is merged into the first afterwards (CategoryProgress::MergeFrom).
    virtual void ReadCategory(pugi::xml_node, CategoryProgress&) const {}
    // Reads from the user's element, after every category.
    virtual void ReadUser(pugi::xml_node, UserProgress&) const {}
    // Writes into the user's element before any category below the database's count is written; may
    // complete the progress first.
    virtual void WriteUser(pugi::xml_node, UserProgress&, std::uint16_t) const {}
    // Writes into the Progress element of a category of the database, whose lists are up to date.
    virtual void WriteCategory(pugi::xml_node, const CategoryProgress&) const {}
};

// The units that keep content of their own, in the order they are called.
using ProgressExtensions = std::vector<std::unique_ptr<IProgressExtension>>;

// Reads a user's progress from its element: one entry per category id, in the order of the first Progress
// element of each; a second Progress of the same category is merged into the first. A missing Learned or
// Untested is an empty list. Progress elements without a usable category id and characters without a
// usable id are not read. The extensions read their content on the way.
void ReadProgress(pugi::xml_node user, UserProgress& progress, const ProgressExtensions& extensions = {});

// Writes progress into a user's element for every category below categoryCount, completing progress with
// empty entries. Everything else the element holds is left as it was: Progress elements of categories the
// database does not have, characters whose ids are not usable, and elements and attributes this version
// does not know. A second Progress of a category is merged into the first, where its content now lives.
// The extensions write their content on the way. Throws std::bad_alloc when the document cannot grow.
void WriteProgress(pugi::xml_node user, UserProgress& progress, std::uint16_t categoryCount,
                   const ProgressExtensions& extensions = {});

} // namespace HarunamiCommon
