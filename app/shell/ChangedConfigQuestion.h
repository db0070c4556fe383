// SPDX-License-Identifier: MIT
#pragma once

#include "common/IConfigStore.h"

#include <filesystem>

class QWidget;

namespace Harunami {

// Asks the learner, in a message box owned by owner, before a save overwrites a config.xml that another
// program changed since Harunami read it: Yes keeps the other version as config.xml.bak-<time> and saves,
// No saves nothing now. Made for IConfigStore::SetChangedOnDiskQuestion.
HarunamiCommon::ChangedOnDiskChoice AskAboutChangedConfig(QWidget* owner, const std::filesystem::path& file);

} // namespace Harunami
