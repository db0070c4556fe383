// SPDX-License-Identifier: MIT
#include "app/shell/Version.h"

namespace Harunami {

QString VersionText()
{
    return QString::asprintf("v%d.%d.%d", HARUNAMI_VERSION_MAJOR, HARUNAMI_VERSION_MINOR,
                             HARUNAMI_VERSION_PATCH);
}

} // namespace Harunami
