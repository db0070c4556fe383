// SPDX-License-Identifier: MIT
#pragma once

#include "common/Exceptions.h"

#include <QString>

class QWidget;

namespace Harunami {

// Title of the box that reports a DatabaseLoadException.
QString DatabaseErrorTitle();

// Title of the box that reports a ConfigException.
QString ConfigErrorTitle();

// Posts a close request to window: it is closed once the event loop runs again, unless it is destroyed first.
void PostCloseRequest(QWidget& window);

// Reports a database failure the one way: an error box owned by owner with the failure's text and one OK
// button, then a close request posted to owner.
void ReportDatabaseError(QWidget& owner, const HarunamiCommon::DatabaseLoadException& error);

// The same for a failure of config.xml; a failed save names the file and the system's reason instead.
void ReportConfigError(QWidget& owner, const HarunamiCommon::ConfigException& error);

// Runs work; a DatabaseLoadException or ConfigException from it is reported against owner and gives false.
template <typename Work> bool CatchDataErrors(QWidget& owner, Work&& work)
{
    try {
        work();
        return true;
    } catch (const HarunamiCommon::DatabaseLoadException& error) {
        ReportDatabaseError(owner, error);
    } catch (const HarunamiCommon::ConfigException& error) {
        ReportConfigError(owner, error);
    }
    return false;
}

} // namespace Harunami
