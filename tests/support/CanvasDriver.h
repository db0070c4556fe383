// SPDX-License-Identifier: MIT
#pragma once

#include "app/canvas/CanvasWindow.h"
#include "support/WidgetPictures.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTest>
#include <initializer_list>

namespace HarunamiTest {

// The widget position of a client point of the canvas (inside its frame).
inline QPoint At(const Harunami::CanvasWindow& canvas, int x, int y)
{
    return canvas.contentsRect().topLeft() + QPoint(x, y);
}

// What a paint of the canvas shows at a client point.
inline QColor Shown(Harunami::CanvasWindow& canvas, int x, int y)
{
    return canvas.grab().toImage().pixelColor(At(canvas, x, y));
}

// The colour the canvases clear to.
inline QColor Background(const Harunami::CanvasWindow& canvas)
{
    return canvas.palette().color(QPalette::Active, QPalette::Base);
}

// Presses the left button at the first client point, drags through the others and releases at the last.
inline void DragStroke(Harunami::CanvasWindow& canvas, std::initializer_list<QPoint> points)
{
    const QPoint* point = points.begin();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, At(canvas, point->x(), point->y()));
    for (++point; point != points.end(); ++point) {
        QTest::mouseMove(&canvas, At(canvas, point->x(), point->y()));
    }
    const QPoint last = *(points.end() - 1);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, At(canvas, last.x(), last.y()));
}

} // namespace HarunamiTest
