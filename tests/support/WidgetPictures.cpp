// SPDX-License-Identifier: MIT
#include "support/WidgetPictures.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace HarunamiTest {

void SaveWidgetPicture(QWidget& widget, const QString& name)
{
    if (qEnvironmentVariableIsEmpty("HARUNAMI_SAVE_PICTURES")) {
        return;
    }
    const QDir dir(QStringLiteral(HARUNAMI_PICTURE_DIR));
    dir.mkpath(QStringLiteral("."));
    widget.grab().save(dir.filePath(name + QStringLiteral(".png")));
}

} // namespace HarunamiTest
