// SPDX-License-Identifier: MIT
#include "app/views/CharacterRecords.h"

#include "common/Exceptions.h"
#include "common/ReadingFormat.h"

namespace Harunami {

using HarunamiCommon::DatabaseLoadException;

namespace {
// A missing element and an element without a variant raise the same text, so a caller cannot tell
// the two apart by the message.
const char* const UnableToLoadCharacter = "Unable to load character";
const char* const UnableToLoadElement = "Unable to load element";
} // namespace

std::unique_ptr<HarunamiCommon::Character> LoadCharacterRecord(HarunamiCommon::IDatabase& database,
                                                               std::uint16_t id)
{
    std::unique_ptr<HarunamiCommon::Character> character = database.LoadCharacter(id);
    // Null is turned into an exception here, so callers can use the result without a test, as
    // LessonView does when it asks the character for its element id.
    if (!character) {
        throw DatabaseLoadException(UnableToLoadCharacter);
    }
    return character;
}

std::unique_ptr<HarunamiCommon::Element> LoadElementRecord(HarunamiCommon::IDatabase& database,
                                                           std::uint16_t id)
{
    std::unique_ptr<HarunamiCommon::Element> element = database.LoadElement(id);
    if (!element) {
        throw DatabaseLoadException(UnableToLoadElement);
    }
    return element;
}

std::unique_ptr<HarunamiCommon::Element> LoadDrawnElement(HarunamiCommon::IDatabase& database,
                                                          std::uint16_t id)
{
    std::unique_ptr<HarunamiCommon::Element> element = LoadElementRecord(database, id);
    // After this check DrawnVariant gives a variant for the returned element, never null.
    if (element->GetVariantCount() == 0) {
        throw DatabaseLoadException(UnableToLoadElement);
    }
    return element;
}

const HarunamiCommon::ElementVariant* DrawnVariant(const HarunamiCommon::Element* element)
{
    // The pointer is borrowed from the element: the caller deletes nothing and keeps the element
    // alive while using it.
    return element != nullptr && element->GetVariantCount() > 0 ? &element->GetVariant(0) : nullptr;
}

QString NotAvailableText()
{
    return QStringLiteral("N/A");
}

QString DisplayText(const std::string& text)
{
    // The size is passed along, so the text does not end early at a zero byte and an empty string
    // gives an empty text.
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QString FactText(const std::optional<std::string>& text)
{
    // The first test must stay first: an absent text has no value to look into.
    return text && !text->empty() ? DisplayText(*text) : NotAvailableText();
}

QString ReadingFactText(const std::optional<std::string>& stored)
{
    if (!stored || stored->empty()) {
        return NotAvailableText();
    }
    const std::string shown = HarunamiCommon::ReadingAsPlainText(*stored);
    // A text that is no reading at all (nothing but marks) is shown as stored rather than as nothing.
    return DisplayText(shown.empty() ? *stored : shown);
}

} // namespace Harunami
