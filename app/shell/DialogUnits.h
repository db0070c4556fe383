// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QSize>

class QFontMetrics;

namespace Harunami {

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

// The font the views and dialogs are designed in: the system UI font at 8 points. Their default and smallest
// sizes are measured in its units, whatever zoom the learner chose for their texts.
QFont DialogFont();

// Base units of a font: x = average width of "A..Za..z" rounded to whole pixels, y = the font's height.
DialogBaseUnits BaseUnitsOf(const QFontMetrics& metrics);

// Base units of DialogFont().
DialogBaseUnits DialogFontBaseUnits();

// Horizontal dialog units to pixels: dlu * base.x / 4.
int DialogXToPixels(int dlu, DialogBaseUnits base);

// Vertical dialog units to pixels: dlu * base.y / 8.
int DialogYToPixels(int dlu, DialogBaseUnits base);

// A size in pixels from a size in dialog units.
QSize DialogSizeToPixels(int width, int height, DialogBaseUnits base);

} // namespace Harunami
