// SPDX-License-Identifier: MIT
#include "app/shell/DataErrors.h"

#include "app/shell/FailedSave.h"
#include "app/shell/MessageBox.h"

#include <QMetaObject>
#include <QWidget>

namespace Harunami {

namespace {
void Report(QWidget& owner, const std::exception& error, const QString& title)
{
    // Messages are 8-bit texts in the system code page, as the data side builds them.
    ShowMessageBox(&owner, QString::fromLocal8Bit(error.what()), title, MessageIcon::Error,
                   MessageButtons::Ok);
    PostCloseRequest(owner);
}
} // namespace

QString DatabaseErrorTitle()
{
    return QStringLiteral("Harunami Database Error");
}

QString ConfigErrorTitle()
{
    return QStringLiteral("Harunami Configuration Error");
}

void PostCloseRequest(QWidget& window)
{
    // The window is the context object: if it is destroyed before the loop runs, the request goes with it.
    QMetaObject::invokeMethod(
        &window, [&window] { window.close(); }, Qt::QueuedConnection);
}

void ReportDatabaseError(QWidget& owner, const HarunamiCommon::DatabaseLoadException& error)
{
    Report(owner, error, DatabaseErrorTitle());
}

void ReportConfigError(QWidget& owner, const HarunamiCommon::ConfigException& error)
{
    // A failed save says where and why, not only that it failed.
    if (const auto* save = dynamic_cast<const HarunamiCommon::ConfigSaveException*>(&error)) {
        ShowMessageBox(&owner, FailedSaveText(*save), ConfigErrorTitle(), MessageIcon::Error,
                       MessageButtons::Ok);
        PostCloseRequest(owner);
        return;
    }
    Report(owner, error, ConfigErrorTitle());
}

} // namespace Harunami
