// SPDX-License-Identifier: MIT
#include "app/widgets/PenCursor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace Harunami {

namespace {
constexpr int kCursorSize = 32;

// A point of the pen, measured from the centre of the tip pixel: along its axis (down to the right) and
// across it.
QPointF OnPen(double along, double across)
{
    const double unit = std::sqrt(0.5);
    const QPointF tip(PenCursorHotSpot.x() + 0.5, PenCursorHotSpot.y() + 0.5);
    return tip + QPointF(along * unit - across * unit, along * unit + across * unit);
}

QPolygonF Band(double from, double to, double halfWidth)
{
    return QPolygonF(
        {OnPen(from, -halfWidth), OnPen(to, -halfWidth), OnPen(to, halfWidth), OnPen(from, halfWidth)});
}
} // namespace

QPixmap PenCursorPixmap()
{
    QImage image(kCursorSize, kCursorSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));

        // Body, then the ferrule that holds the nib, then the cap at the far end.
        painter.setBrush(Qt::white);
        painter.drawPolygon(Band(8.0, 27.0, 3.5));
        painter.setBrush(QColor(96, 96, 96));
        painter.drawPolygon(Band(8.0, 11.0, 3.5));
        painter.drawPolygon(Band(23.0, 27.0, 3.5));

        // The nib narrows to the tip; drawn last so nothing covers the pixel the cursor points with.
        painter.setBrush(Qt::black);
        painter.drawPolygon(QPolygonF({OnPen(0.0, 0.0), OnPen(8.0, -3.0), OnPen(8.0, 3.0)}));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        painter.fillRect(QRect(PenCursorHotSpot, QSize(1, 1)), Qt::black);
    }
    return QPixmap::fromImage(image);
}

QCursor PenCursor()
{
    return QCursor(PenCursorPixmap(), PenCursorHotSpot.x(), PenCursorHotSpot.y());
}

} // namespace Harunami
