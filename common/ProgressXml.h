// SPDX-License-Identifier: MIT
#pragma once

#include "common/UserProgress.h"

#include <cstdint>
#include <optional>
#include <pugixml.hpp>

namespace HarunamiCommon {

// An id as config.xml holds it: leading white space skipped, an optional sign, then the decimal digits up to
// the first other character (none read as 0). None when the number does not fit an unsigned 16-bit id: the
// entry is then kept in the file and left out of the lists, never wrapped onto another id.
std::optional<std::uint16_t> ReadId(const char* text);

// Content of its own that a unit keeps in a user's element of config.xml beside the Progress elements, such
// as a schedule per category. The store calls it after it read or wrote the Progress elements.
class IProgressExtension
{
public:
    virtual ~IProgressExtension() = default;
    // Reads the unit's content from the user's element into the progress just read.
    virtual void Read(pugi::xml_node user, UserProgress& progress) const = 0;
    // Writes the unit's content into the user's element, whose Progress elements are up to date. Nodes the
    // unit does not own stay as they are: they may come from a newer version of the program. Throws
    // std::bad_alloc when the document cannot grow.
    virtual void Write(pugi::xml_node user, const UserProgress& progress) const = 0;
};

// The Progress element of a category that the store reads and writes: the first one with that category id.
// None when the user has none.
pugi::xml_node FindProgressElement(pugi::xml_node user, std::uint16_t categoryId);

// Reads a user's progress from its element: one entry per category id, in the order of the first Progress
// element of each; a second Progress of the same category is merged into the first. A missing Learned or
// Untested is an empty list. Progress elements without a usable category id and characters without a
// usable id are not read.
void ReadProgress(pugi::xml_node user, UserProgress& progress);

// Writes progress into a user's element for every category below categoryCount, completing progress with
// empty entries. Everything else the element holds is left as it was: Progress elements of categories the
// database does not have, characters whose ids are not usable, and elements and attributes this version
// does not know. A second Progress of a category is merged into the first, where its content now lives.
// Throws std::bad_alloc when the document cannot grow.
void WriteProgress(pugi::xml_node user, UserProgress& progress, std::uint16_t categoryCount);

} // namespace HarunamiCommon
