// SPDX-License-Identifier: MIT
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <memory>

class QPainter;
class QPainterPath;

namespace Harunami {

// How a pen ends and joins its lines.
enum class PenShape
{
    Plain, // flat ends and mitred joins; a 1-pixel line leaves out its last pixel
    Round, // round ends and round joins, for thick strokes
};

// A drawing surface over a QImage (not owned): what the renderers and the canvases draw through — current
// pen, brush and position, lines, Bezier curves and ellipses with integer coordinates, single pixels, filled
// rectangles. Drawing is aliased unless asked otherwise; every colour written is opaque.
//
// An image with a device pixel ratio above 1 (a back buffer of a high-density screen) is drawn on in logical
// coordinates, as a widget is: lines, fills and ellipses land on its device pixels scaled by the ratio.
// Width(), Height(), Contains(), Pixel() and SetPixel() speak of device pixels.
class DrawingSurface
{
public:
    // Draws into image, which must outlive the surface.
    explicit DrawingSurface(QImage& image);
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    // The image drawn into; call Finish() before reading its bits directly.
    const QImage& Image() const { return m_image; }
    // Width and height of the image in device pixels.
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    // Device pixels per logical pixel.
    qreal DevicePixelRatio() const { return m_image.devicePixelRatio(); }
    // Whether point is a device pixel of the image.
    bool Contains(QPoint point) const { return m_image.rect().contains(point); }

    // Selects a solid pen of the given colour, width in logical pixels and shape.
    void SetPen(const QColor& colour, qreal width, PenShape shape = PenShape::Plain);
    // Selects a pen that draws nothing (ellipses are then only filled).
    void SetNoPen();
    // The current pen, to be put back later with RestorePen().
    QPen Pen() const { return m_pen; }
    // Selects again a pen obtained from Pen().
    void RestorePen(const QPen& pen);

    // Selects a solid brush for filling ellipses.
    void SetBrush(const QColor& colour);
    // Selects a brush that fills nothing.
    void SetNoBrush();
    // The current brush, to be put back later with RestoreBrush().
    QBrush Brush() const { return m_brush; }
    // Selects again a brush obtained from Brush().
    void RestoreBrush(const QBrush& brush);

    // Moves the current position without drawing.
    void MoveTo(QPoint point);
    // The current position: where the next line or curve starts.
    QPoint Position() const { return m_position; }
    // Draws a line with the pen from the current position to point, which becomes current.
    void LineTo(QPoint point);
    // Draws a cubic Bezier curve with the pen from the current position; end becomes current. Nothing is
    // filled.
    void BezierTo(QPoint control1, QPoint control2, QPoint end);
    // Draws the ellipse fitted into bounds, outlined with the pen and filled with the brush; no pixel outside
    // bounds is touched, so an 8 x 8 rectangle gives a dot 8 pixels across.
    void Ellipse(const QRect& bounds);
    // Fills rect with colour, whatever the pen and brush.
    void FillRect(const QRect& rect, const QColor& colour);
    // Fills path with colour, whatever the pen and brush: for outlines prepared once and drawn often. Smooth
    // edges blend the path's border pixels with what they show.
    void FillPath(const QPainterPath& path, const QColor& colour, bool smoothEdges = false);

    // The colour of a device pixel; an invalid colour outside the image.
    QColor Pixel(QPoint point) const;
    // Sets a device pixel to the opaque colour; nothing happens outside the image.
    void SetPixel(QPoint point, const QColor& colour);

    // Ends pending painting so that the image's bits can be read or written directly.
    void Finish();

private:
    // The painter, begun on first use; null when the image cannot be painted on.
    QPainter* Painter();

    QImage& m_image;
    std::unique_ptr<QPainter> m_painter;
    bool m_unpaintable = false;
    QPen m_pen;
    QBrush m_brush;
    QPoint m_position;
};

} // namespace Harunami
