// SPDX-License-Identifier: MIT
#include "app/shell/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <cstdint>
#include <limits>

namespace Harunami {

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) {
        return -1;
    }
    // Round the magnitude half up, then put the sign back: halves go away from zero.
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t divisor = denominator;
    const bool negative = (product < 0) != (divisor < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t positiveDivisor = divisor < 0 ? -divisor : divisor;
    const std::int64_t rounded = (magnitude + positiveDivisor / 2) / positiveDivisor;
    const std::int64_t result = negative ? -rounded : rounded;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
        return -1;
    }
    return static_cast<int>(result);
}

QFont DialogFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFontMetrics& metrics)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Half of the width of 26 letters, rounded: the average width of one letter in whole pixels.
    const int width = metrics.horizontalAdvance(alphabet);
    return {(width / 26 + 1) / 2, metrics.height()};
}

DialogBaseUnits DialogFontBaseUnits()
{
    return BaseUnitsOf(QFontMetrics(DialogFont()));
}

int DialogXToPixels(int dlu, DialogBaseUnits base)
{
    return MulDiv(dlu, base.x, 4);
}

int DialogYToPixels(int dlu, DialogBaseUnits base)
{
    return MulDiv(dlu, base.y, 8);
}

QSize DialogSizeToPixels(int width, int height, DialogBaseUnits base)
{
    return {DialogXToPixels(width, base), DialogYToPixels(height, base)};
}

} // namespace Harunami
