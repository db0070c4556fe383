// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace Harunami {

// The program's version as shown in About: "v1.2.3".
QString VersionText();

} // namespace Harunami
