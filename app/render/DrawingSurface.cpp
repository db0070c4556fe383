// SPDX-License-Identifier: MIT
#include "app/render/DrawingSurface.h"

#include <QPainter>
#include <QPainterPath>

namespace Harunami {

namespace {
// The surfaces stand for an opaque screen; a translucent colour would let old pixels show through.
QColor Opaque(const QColor& colour)
{
    return QColor::fromRgb(colour.rgb());
}
} // namespace

DrawingSurface::DrawingSurface(QImage& image) : m_image(image), m_pen(Qt::NoPen), m_brush(Qt::NoBrush) {}

DrawingSurface::~DrawingSurface() = default;

void DrawingSurface::SetPen(const QColor& colour, qreal width, PenShape shape)
{
    const bool round = shape == PenShape::Round;
    RestorePen(QPen(QBrush(Opaque(colour)), width, Qt::SolidLine, round ? Qt::RoundCap : Qt::FlatCap,
                    round ? Qt::RoundJoin : Qt::MiterJoin));
}

void DrawingSurface::SetNoPen()
{
    RestorePen(QPen(Qt::NoPen));
}

void DrawingSurface::RestorePen(const QPen& pen)
{
    m_pen = pen;
    if (m_painter) {
        m_painter->setPen(m_pen);
    }
}

void DrawingSurface::SetBrush(const QColor& colour)
{
    RestoreBrush(QBrush(Opaque(colour)));
}

void DrawingSurface::SetNoBrush()
{
    RestoreBrush(QBrush(Qt::NoBrush));
}

void DrawingSurface::RestoreBrush(const QBrush& brush)
{
    m_brush = brush;
    if (m_painter) {
        m_painter->setBrush(m_brush);
    }
}

void DrawingSurface::MoveTo(QPoint point)
{
    m_position = point;
}

void DrawingSurface::LineTo(QPoint point)
{
    if (QPainter* painter = Painter()) {
        painter->drawLine(m_position, point);
    }
    m_position = point;
}

void DrawingSurface::BezierTo(QPoint control1, QPoint control2, QPoint end)
{
    if (QPainter* painter = Painter()) {
        QPainterPath path(m_position);
        path.cubicTo(control1, control2, end);
        painter->strokePath(path, m_pen);
    }
    m_position = end;
}

void DrawingSurface::Ellipse(const QRect& bounds)
{
    QPainter* painter = Painter();
    if (!painter || bounds.isEmpty()) {
        return;
    }
    // A pen outlines one pixel beyond the rectangle it is given; keep the outline inside bounds.
    const bool outlined = m_pen.style() != Qt::NoPen;
    painter->drawEllipse(outlined ? QRectF(bounds).adjusted(0, 0, -1, -1) : QRectF(bounds));
}

void DrawingSurface::FillRect(const QRect& rect, const QColor& colour)
{
    if (QPainter* painter = Painter()) {
        painter->fillRect(rect, Opaque(colour));
    }
}

void DrawingSurface::FillPath(const QPainterPath& path, const QColor& colour, bool smoothEdges)
{
    if (QPainter* painter = Painter()) {
        painter->setRenderHint(QPainter::Antialiasing, smoothEdges);
        painter->fillPath(path, Opaque(colour));
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
}

QColor DrawingSurface::Pixel(QPoint point) const
{
    if (!Contains(point)) {
        return {};
    }
    return QColor::fromRgb(m_image.pixel(point));
}

void DrawingSurface::SetPixel(QPoint point, const QColor& colour)
{
    if (!Contains(point)) {
        return;
    }
    // Writing pixels may detach the image, which must not happen under an active painter.
    Finish();
    switch (m_image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // An opaque colour has the same word in all three; the smooth renderer writes pixels one by one.
        reinterpret_cast<QRgb*>(m_image.scanLine(point.y()))[point.x()] = colour.rgb();
        break;
    default:
        m_image.setPixelColor(point, Opaque(colour));
        break;
    }
}

void DrawingSurface::Finish()
{
    m_painter.reset();
}

QPainter* DrawingSurface::Painter()
{
    if (!m_painter) {
        // Formats QPainter cannot draw on fail once, not on every line.
        if (m_unpaintable || m_image.isNull()) {
            return nullptr;
        }
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(&m_image)) {
            m_unpaintable = true;
            return nullptr;
        }
        // Smoothing is done by whoever needs it (the 4 x 4 fold); lines here are plain pixels.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(m_pen);
        painter->setBrush(m_brush);
        m_painter = std::move(painter);
    }
    return m_painter.get();
}

} // namespace Harunami
