// SPDX-License-Identifier: MIT
#include "app/widgets/ProgramImages.h"

#include <QPainter>
#include <QPainterPath>

namespace Harunami {

namespace {
// Small images are drawn in code so they stay sharp and need no files; transparent around the shapes.
QPixmap EmptyImage(int width, int height)
{
    QPixmap image(width, height);
    image.fill(Qt::transparent);
    return image;
}

// A head and shoulders whose head's top-left corner is at (x, y), 7 pixels wide.
void DrawLearner(QPainter& painter, qreal x, qreal y, const QColor& fill)
{
    painter.setPen(QPen(fill.darker(160), 1.0));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(x + 1.5, y + 0.5, 5.0, 5.0));
    QPainterPath shoulders;
    shoulders.moveTo(x, y + 13.5);
    shoulders.cubicTo(x, y + 7.0, x + 8.0, y + 7.0, x + 8.0, y + 13.5);
    shoulders.closeSubpath();
    painter.drawPath(shoulders);
}
} // namespace

QPixmap UsersMenuImage()
{
    QPixmap image = EmptyImage(16, 15);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawLearner(painter, 7.0, 0.5, QColor(0x4f, 0x86, 0xc6));
    DrawLearner(painter, 1.0, 1.5, QColor(0xe0, 0x7a, 0x3c));
    return image;
}

QPixmap ContentsMenuImage()
{
    QPixmap image = EmptyImage(16, 15);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor cover(0x2f, 0x6f, 0x4f);
    painter.setPen(QPen(cover, 1.0));
    painter.setBrush(Qt::white);
    // Two pages meeting at the spine, a little raised at the outer edges.
    QPainterPath left;
    left.moveTo(8.0, 3.5);
    left.lineTo(1.5, 2.0);
    left.lineTo(1.5, 12.5);
    left.lineTo(8.0, 14.0);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(8.0, 3.5);
    right.lineTo(14.5, 2.0);
    right.lineTo(14.5, 12.5);
    right.lineTo(8.0, 14.0);
    right.closeSubpath();
    painter.drawPath(left);
    painter.drawPath(right);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.0));
    for (const qreal y : {5.5, 8.0, 10.5}) {
        painter.drawLine(QPointF(3.0, y - 1.0), QPointF(6.5, y));
        painter.drawLine(QPointF(9.5, y), QPointF(13.0, y - 1.0));
    }
    return image;
}

QIcon UserRowIcon()
{
    QPixmap image = EmptyImage(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawLearner(painter, 4.0, 1.5, QColor(0x4f, 0x86, 0xc6));
    painter.end();
    return QIcon(image);
}

} // namespace Harunami
