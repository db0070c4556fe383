// SPDX-License-Identifier: MIT
#pragma once

#include <QCursor>
#include <QPixmap>
#include <QPoint>

namespace Harunami {

// Where the pen's tip lies in its picture, the pixel that points.
inline constexpr QPoint PenCursorHotSpot{3, 4};

// The 32 x 32 picture of the pen cursor: a pen slanting down to the right from its tip at PenCursorHotSpot,
// white with a black outline so that it shows on light and dark backgrounds. Needs a QGuiApplication.
QPixmap PenCursorPixmap();

// The cursor shown over the canvases the learner writes on.
QCursor PenCursor();

} // namespace Harunami
