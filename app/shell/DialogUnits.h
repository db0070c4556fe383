// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRect>

class QFontMetrics;

namespace Harunami {

// A rectangle in dialog units, as control tables give it: x, y, width, height.
struct DialogRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const DialogRect&, const DialogRect&) = default;
};

// The pixel size of one horizontal (x) and one vertical (y) dialog base unit.
struct DialogBaseUnits
{
    int x = 0;
    int y = 0;
    friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// number * numerator / denominator in 64 bits, rounded half away from zero; -1 for a zero denominator or
// overflow.
int MulDiv(int number, int numerator, int denominator);

// The font every view and dialog is laid out in: the system UI font at 8 points.
QFont DialogFont();

// Base units of a font: x = average width of "A..Za..z" rounded to whole pixels, y = the font's height.
DialogBaseUnits BaseUnitsOf(const QFontMetrics& metrics);

// Base units of DialogFont().
DialogBaseUnits DialogFontBaseUnits();

// Horizontal dialog units to pixels: dlu * base.x / 4.
int DialogXToPixels(int dlu, DialogBaseUnits base);

// Vertical dialog units to pixels: dlu * base.y / 8.
int DialogYToPixels(int dlu, DialogBaseUnits base);

// A control rectangle in pixels; position and size are converted each on its own, as dialog templates are.
QRect DialogRectToPixels(const DialogRect& rect, DialogBaseUnits base);

// A dialog's client size in pixels from its size in dialog units.
QSize DialogSizeToPixels(int width, int height, DialogBaseUnits base);

} // namespace Harunami
