// SPDX-License-Identifier: MIT
#include "app/canvas/InputCanvas.h"

#include "app/render/DrawingSurface.h"
#include "app/render/StrokeRenderer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>

namespace Harunami {

using HarunamiCommon::PointF;
using HarunamiCommon::Polyline;

namespace {
constexpr int kStrokePenWidth = 6;

// Mouse positions reach the canvas as signed 16-bit pixels, as the platform reports them.
PointF EventPoint(const QPointF& client)
{
    const auto x = static_cast<std::int16_t>(static_cast<int>(std::floor(client.x())));
    const auto y = static_cast<std::int16_t>(static_cast<int>(std::floor(client.y())));
    return {static_cast<float>(x), static_cast<float>(y)};
}

QPoint Pixel(PointF point)
{
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

// What the solid round 6-pixel stroke pen covers drawing lines through the stroke's points from index
// `from` on, coordinates truncated: a single point covers nothing. Kept strokes and the live line both
// come from here, so that keeping a stroke changes nothing on screen. The round ends and joins are
// flattened here once, not at every redraw.
QPainterPath StrokeOutline(const Polyline& stroke, std::size_t from)
{
    const auto& points = stroke.Points();
    if (points.size() < from + 2) {
        return {};
    }
    QPainterPath lines(Pixel(points[from]));
    for (std::size_t i = from + 1; i < points.size(); ++i) {
        lines.lineTo(Pixel(points[i]));
    }
    QPainterPathStroker pen;
    pen.setWidth(kStrokePenWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (const QPolygonF& polygon : pen.createStroke(lines).toSubpathPolygons()) {
        outline.addPolygon(polygon);
    }
    return outline;
}
} // namespace

InputCanvas::InputCanvas(int controlId, QWidget* parent) : CanvasWindow(controlId, parent) {}

void InputCanvas::RemoveLastStroke()
{
    if (!m_strokes.empty()) {
        m_strokes.pop_back();
    }
    m_currentStroke.Clear();
    Synchronise();
}

void InputCanvas::ClearStrokes()
{
    m_strokes.clear();
    Synchronise();
}

void InputCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CanvasWindow::mousePressEvent(event);
        return;
    }
    BeginStroke(*event);
}

void InputCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second press arrives as a double click; the learner means a new stroke.
    mousePressEvent(event);
}

void InputCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (m_capturing) {
        AddPoint(EventPoint(ToClient(event->position())));
    }
}

void InputCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_capturing) {
        FinishStroke();
    }
}

void InputCanvas::BeginStroke(const QMouseEvent& event)
{
    // Qt grabs the mouse for the pressed widget until the release, so points dragged outside the canvas
    // still arrive; they are kept as they are.
    m_capturing = true;
    m_currentStroke.Clear();
    m_liveFrom = 0;
    AddPoint(EventPoint(ToClient(event.position())));
}

void InputCanvas::AddPoint(PointF point)
{
    const PointF from = m_currentStroke.Empty() ? point : m_currentStroke.Points().back();
    m_currentStroke.Append(point);
    const int margin = kStrokePenWidth / 2 + 1;
    InvalidateClient(
        QRect(Pixel(from), Pixel(point)).normalized().adjusted(-margin, -margin, margin, margin));
}

void InputCanvas::FinishStroke()
{
    m_capturing = false;
    m_strokes.push_back({m_currentStroke, std::nullopt});
    Notify(STROKE_FINISHED);
    // The parent dropped the stroke while judging it.
    if (m_currentStroke.Empty()) {
        return;
    }
    // A kept stroke takes the hint's place: redraw from scratch so the hint goes.
    if (m_hintShown) {
        m_renderedCount = 0;
        m_hintShown = false;
    }
    Synchronise();
    Notify(STROKE_KEPT);
}

void InputCanvas::Synchronise()
{
    if (m_renderedCount != m_strokes.size()) {
        // Strokes were removed: only a redraw from a cleared back buffer can take them away.
        if (m_renderedCount > m_strokes.size()) {
            m_renderedCount = 0;
        }
        if (m_renderedCount == 0) {
            Clear();
        }
        if (DrawingSurface* surface = Surface()) {
            for (std::size_t i = m_renderedCount; i < m_strokes.size(); ++i) {
                KeptStroke& stroke = m_strokes[i];
                if (!stroke.outline) {
                    stroke.outline = StrokeOutline(stroke.points, 0);
                }
                surface->FillPath(*stroke.outline, Qt::black);
            }
        }
        m_renderedCount = m_strokes.size();
    }
    RefreshFromBackBuffer();
}

void InputCanvas::RefreshFromBackBuffer()
{
    m_liveFrom = m_currentStroke.Empty() ? 0 : m_currentStroke.Size() - 1;
    InvalidateClient();
}

void InputCanvas::ShowHint(const HarunamiCommon::ElementVariant& variant, std::uint16_t strokeIndex)
{
    if (DrawingSurface* surface = Surface()) {
        DrawStrokeHint(*surface, ClientRect(), variant, strokeIndex, palette());
    }
    m_hintShown = true;
    RefreshFromBackBuffer();
}

void InputCanvas::PaintOverlay(QPainter& painter)
{
    // The live line sits on the widget, not in the back buffer: the same pen and the same integer lines
    // as a kept stroke, so keeping it changes nothing on screen.
    painter.fillPath(StrokeOutline(m_currentStroke, m_liveFrom), Qt::black);
}

} // namespace Harunami
