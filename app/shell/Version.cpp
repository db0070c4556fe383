// SPDX-License-Identifier: MIT
#include "app/shell/Version.h"

namespace Harunami {

// Turns the compiled-in version numbers into display text, falling back to a fixed phrase.
QString VersionText()
{
    return FormatVersion(BuildVersion());
}

QVersionNumber BuildVersion()
{
    return {HARUNAMI_VERSION_MAJOR, HARUNAMI_VERSION_MINOR, HARUNAMI_VERSION_PATCH};
}

QString FormatVersion(const QVersionNumber& version)
{
    // Null means no segments at all; 0.0.0 has three and gives "v0.0.0".
    if (version.isNull()) {
        return QStringLiteral("unknown version");
    }
    return QString::asprintf("v%d.%d.%d", version.majorVersion(), version.minorVersion(),
                             version.microVersion());
}

} // namespace Harunami
