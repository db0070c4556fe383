// SPDX-License-Identifier: MIT
#include "app/views/TestPage.h"

#include "app/shell/DataErrors.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "common/Exceptions.h"

#include <algorithm>
#include <stdexcept>

namespace Harunami {

using HarunamiCommon::DatabaseLoadException;

QString NotAvailableText()
{
    return QStringLiteral("N/A");
}

QString DisplayText(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QRect SquaredRect(const QRect& rect)
{
    const int side = std::max(rect.width(), rect.height());
    return {rect.topLeft(), QSize(side, side)};
}

std::unique_ptr<HarunamiCommon::Character> LoadQuestionCharacter(HarunamiCommon::IDatabase& database,
                                                                 std::uint16_t id)
{
    std::unique_ptr<HarunamiCommon::Character> character = database.LoadCharacter(id);
    if (!character) {
        throw DatabaseLoadException("Unable to load character");
    }
    return character;
}

std::unique_ptr<HarunamiCommon::Element> LoadQuestionElement(HarunamiCommon::IDatabase& database,
                                                             std::uint16_t id)
{
    std::unique_ptr<HarunamiCommon::Element> element;
    try {
        element = database.LoadElement(id);
    } catch (const std::out_of_range&) {
        // The decoder's range check on a placement: a damaged file, reported like any other.
        throw DatabaseLoadException("Unable to load element");
    }
    if (!element || element->GetVariantCount() == 0) {
        throw DatabaseLoadException("Unable to load element");
    }
    return element;
}

HarunamiCommon::IDatabase* TakeDatabase(QWidget& owner)
{
    try {
        return &GetDatabase();
    } catch (const DatabaseLoadException& error) {
        // Only the box: a close request now would abort a test that has not started.
        ShowMessageBox(&owner, QString::fromLocal8Bit(error.what()), DatabaseErrorTitle(), MessageIcon::Error,
                       MessageButtons::Ok);
        return nullptr;
    }
}

} // namespace Harunami
