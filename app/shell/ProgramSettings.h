// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace Harunami {

// The current user's settings of the program ($XDG_CONFIG_HOME/Harunami.conf; under Software\Harunami in the
// Windows registry): the window position, the view's zoom, guide lines and explained mistakes, the help
// folder and the maker's links.
std::unique_ptr<QSettings> OpenProgramSettings();

// Names of the values kept there.
namespace SettingKeys {
inline constexpr auto WindowPosition = "WindowPosition";
inline constexpr auto ZoomPercent = "View/ZoomPercent";
inline constexpr auto GuideLines = "View/GuideLines";
inline constexpr auto ExplainMistakes = "View/ExplainMistakes";
inline constexpr auto HelpFolder = "Help/Folder";
inline constexpr auto WebSite = "Links/WebSite";
inline constexpr auto SupportAddress = "Links/SupportAddress";
inline constexpr auto ReviewSessionSize = "Review/SessionSize";
} // namespace SettingKeys

// The maker's web site from the settings; empty when they name none, and the program then offers no link.
QString WebSiteAddress();
// The maker's support mail address from the settings; empty when they name none.
QString SupportAddress();
// Whether the settings name a web site, for the menu item that opens it.
bool HasWebSite();

// Characters a review session asks at most: the setting when it is a whole number from 1 to 1000, else 20.
int ReviewSessionSize();

} // namespace Harunami
