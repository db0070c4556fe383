// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace HarunamiTest {

// Saves widget.grab() as <build>/pictures/<name>.png when HARUNAMI_SAVE_PICTURES is set; otherwise does
// nothing.
void SaveWidgetPicture(QWidget& widget, const QString& name);

} // namespace HarunamiTest
