// SPDX-License-Identifier: MIT
#include "support/WidgetPictures.h"

#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

namespace HarunamiTest {

// Builds a file name from the running test's name and data row, and writes a widget's grab as a
// PNG.
QString PictureName(const QString& prefix)
{
    QString name = prefix + QLatin1Char('-') + QLatin1String(QTest::currentTestFunction());
    if (const char* row = QTest::currentDataTag()) {
        name += QLatin1Char('-') + QString::fromLatin1(row);
    }
    // A run of other characters becomes one dash, so a row named "a / b" ends in "a-b".
    return name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
}

void SaveWidgetPicture(QWidget& widget, const QString& name)
{
    if (qEnvironmentVariableIsEmpty("HARUNAMI_SAVE_PICTURES")) {
        return;
    }
    const QDir dir(QStringLiteral(HARUNAMI_PICTURE_DIR));
    // Makes the folder itself, with its parents, because saving a pixmap creates none.
    dir.mkpath(QStringLiteral("."));
    widget.grab().save(dir.filePath(name + QStringLiteral(".png")));
}

} // namespace HarunamiTest
