// SPDX-License-Identifier: MIT
#pragma once

#include "common/Category.h"
#include "common/Character.h"
#include "common/Geometry.h"
#include "common/IProgress.h"

#include <cstdint>
#include <memory>

namespace HarunamiCommon {

// The character database: characters, categories and elements by id.
// Every record returned is a new object owned by the caller; failures throw DatabaseLoadException.
class IDatabase
{
public:
    virtual ~IDatabase() = default;
    virtual bool ElementExists(std::uint16_t id) = 0;
    virtual std::unique_ptr<Element> LoadElement(std::uint16_t id) = 0;
    virtual bool CharacterExists(std::uint16_t id) = 0;
    virtual std::unique_ptr<Character> LoadCharacter(std::uint16_t id) = 0;
    virtual std::unique_ptr<Category> LoadCategory(std::uint16_t id) = 0;
    // Entry counts of the dictionaries, including entries without a record.
    virtual std::uint16_t CharacterCount() const = 0;
    virtual std::uint16_t ElementCount() const = 0;
    virtual std::uint16_t CategoryCount() const = 0;
    // Reads every character and element into memory; progress may be null.
    virtual void Preload(IProgress* progress) = 0;
};

} // namespace HarunamiCommon
