// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QVersionNumber>

namespace Harunami {

// The program's version as shown in About: "v1.2.3".
QString VersionText();

// The version this program was built as.
QVersionNumber BuildVersion();

// "v<major>.<minor>.<patch>" of a version (a fourth part is never shown); "unknown version" for none.
QString FormatVersion(const QVersionNumber& version);

} // namespace Harunami
