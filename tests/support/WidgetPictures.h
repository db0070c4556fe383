// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace HarunamiTest {

// A picture name for the running test: prefix, test function and data row, in letters, digits and dashes.
QString PictureName(const QString& prefix);

// Saves widget.grab() as <build>/pictures/<name>.png when HARUNAMI_SAVE_PICTURES is set; otherwise does
// nothing.
void SaveWidgetPicture(QWidget& widget, const QString& name);

} // namespace HarunamiTest
