// SPDX-License-Identifier: MIT
#include "app/views/TestPage.h"

#include "app/shell/DataErrors.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "common/Exceptions.h"

namespace Harunami {

HarunamiCommon::IDatabase* TakeDatabase(QWidget& owner)
{
    try {
        return &GetDatabase();
    } catch (const HarunamiCommon::DatabaseLoadException& error) {
        // Only the box: a close request now would abort a test that has not started.
        ShowMessageBox(&owner, QString::fromLocal8Bit(error.what()), DatabaseErrorTitle(), MessageIcon::Error,
                       MessageButtons::Ok);
        return nullptr;
    }
}

} // namespace Harunami
