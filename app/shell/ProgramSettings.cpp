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

namespace {

QString Setting(const char* key)
{
    return OpenProgramSettings()->value(QLatin1String(key)).toString().trimmed();
}

} // namespace

QString WebSiteAddress()
{
    return Setting(SettingKeys::WebSite);
}

QString SupportAddress()
{
    return Setting(SettingKeys::SupportAddress);
}

bool HasWebSite()
{
    return !WebSiteAddress().isEmpty();
}

int ReviewSessionSize()
{
    constexpr int Default = 20;
    constexpr int Largest = 1000;
    bool read = false;
    const int size = OpenProgramSettings()->value(QLatin1String(SettingKeys::ReviewSessionSize)).toInt(&read);
    return read && size >= 1 && size <= Largest ? size : Default;
}

} // namespace Harunami
