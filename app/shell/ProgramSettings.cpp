// SPDX-License-Identifier: MIT
#include "app/shell/ProgramSettings.h"

#include <QSettings>

namespace Harunami {

std::unique_ptr<QSettings> OpenProgramSettings()
{
    // An organisation without an application name: one Harunami.conf in the user's configuration folder,
    // the key Software\Harunami in the Windows registry.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Harunami"));
}

} // namespace Harunami
