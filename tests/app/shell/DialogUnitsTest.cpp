// SPDX-License-Identifier: MIT
#include "app/shell/DialogUnits.h"

#include "app/shell/Application.h"

#include <QFontMetrics>
#include <QTest>
#include <cmath>

using namespace Harunami;

// Checks the chain from the bottom up: the rounding rule, the pixel sizes for fixed base units,
// then the base units measured from the real dialog font.
class DialogUnitsTest : public QObject
{
    Q_OBJECT

private slots:
    void MulDivRoundsHalfAwayFromZero_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<int>("result");
        QTest::newRow("exact") << 8 << 6 << 4 << 12;
        // 197 * 6 / 4 is 295.5, which becomes 296; the negative rows give -295.5 and so -296.
        QTest::newRow("half rounds up") << 197 << 6 << 4 << 296;
        QTest::newRow("below half rounds down") << 1 << 5 << 4 << 1;
        QTest::newRow("three quarters rounds up") << 278 << 13 << 8 << 452;
        QTest::newRow("negative half rounds away from zero") << -197 << 6 << 4 << -296;
        QTest::newRow("negative denominator") << 197 << 6 << -4 << -296;
        // The product is 10,000,000,000, beyond 32 bits, though the quotient fits again.
        QTest::newRow("no 32-bit overflow inside") << 100000 << 100000 << 100000 << 100000;
        QTest::newRow("zero denominator") << 5 << 5 << 0 << -1;
        // 8,000,000,000 does not fit an int, so the result is -1, the same as for a zero
        // denominator.
        QTest::newRow("result too large") << 2000000000 << 4 << 1 << -1;
    }
    void MulDivRoundsHalfAwayFromZero()
    {
        QFETCH(int, number);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(int, result);
        QCOMPARE(MulDiv(number, numerator, denominator), result);
    }

    void ViewSizeAndFirstMainWindowRect()
    {
        const DialogBaseUnits base{6, 13};
        // Horizontal units are quarters of base.x and vertical ones eighths of base.y: 197 * 6 / 4
        // rounds to 296, and 264 * 13 / 8 is exactly 429.
        QCOMPARE(DialogSizeToPixels(197, 264, base), QSize(296, 429));
        QCOMPARE(FirstMainWindowRect(base), QRect(200, 100, 296, 452));
    }

    void BaseUnitsFollowTheAlphabetRuleOfTheDialogFont()
    {
        const QFont font = DialogFont();
        QCOMPARE(font.pointSize(), 8);
        const QFontMetrics metrics(font);
        const DialogBaseUnits base = DialogFontBaseUnits();
        QCOMPARE(base, BaseUnitsOf(metrics));
        QCOMPARE(base.y, metrics.height());
        // The average width of the 52 letters, in whole pixels (not the font's average character width).
        const double average = metrics.horizontalAdvance(
                                   QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                               52.0;
        // A whole number can differ from the exact average by at most half a pixel; the tiny extra
        // absorbs floating-point error.
        QVERIFY2(std::abs(base.x - average) <= 0.5 + 1e-9, qPrintable(QString::number(average)));
        QVERIFY(base.x > 0);
    }
};

QTEST_MAIN(DialogUnitsTest)
#include "DialogUnitsTest.moc"
