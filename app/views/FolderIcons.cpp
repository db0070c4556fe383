// SPDX-License-Identifier: MIT
#include "app/views/FolderIcons.h"

#include <QPainter>
#include <QPolygon>

namespace Harunami {

namespace {
constexpr int Side = 16;
const QColor Outline(150, 110, 20);
const QColor Back(232, 184, 64);
const QColor Front(250, 214, 110);
} // namespace

QImage MakeFolderImage(FolderImage which)
{
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Drawn pixel by pixel at this size: smoothing would blur the outline into the background.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Outline);

    painter.setBrush(Back);
    if (which == FolderImage::Closed) {
        // The tab and the back, with the front lying flat on it a shade lighter.
        painter.drawPolygon(QPolygon(
            {QPoint(1, 3), QPoint(6, 3), QPoint(7, 4), QPoint(14, 4), QPoint(14, 13), QPoint(1, 13)}));
        painter.setBrush(Front);
        painter.drawRect(1, 6, 13, 7);
    } else {
        // A narrower back with a sheet of paper in it, and the front falling forward to the right.
        painter.drawPolygon(QPolygon(
            {QPoint(1, 3), QPoint(5, 3), QPoint(6, 4), QPoint(12, 4), QPoint(12, 13), QPoint(1, 13)}));
        painter.setPen(QColor(120, 120, 120));
        painter.setBrush(Qt::white);
        painter.drawRect(3, 5, 7, 4);
        painter.setPen(Outline);
        painter.setBrush(Front);
        painter.drawPolygon(QPolygon({QPoint(4, 8), QPoint(15, 8), QPoint(12, 13), QPoint(1, 13)}));
    }
    return image;
}

} // namespace Harunami
