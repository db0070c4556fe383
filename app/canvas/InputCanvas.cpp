// SPDX-License-Identifier: MIT
#include "app/canvas/InputCanvas.h"

#include "app/render/DrawingSurface.h"
#include "app/render/MistakePicture.h"
#include "app/render/StrokeRenderer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace Harunami {

using HarunamiCommon::PointF;
using HarunamiCommon::Polyline;

namespace {
// The narrowest stroke pen, on the smallest canvases.
constexpr qreal MinimumPenWidth = 2.0;
// How far the guide lines' colour goes from the window colour towards the text colour, and how far inside
// the canvas's edge the guide frame lies, in hundredths of the side.
constexpr int GuideShare = 22;
constexpr int GuideFrameInset = 4;

// Mouse positions reach the canvas as signed 16-bit pixels, as the platform reports them.
PointF EventPoint(const QPointF& client)
{
    const auto x = static_cast<std::int16_t>(static_cast<int>(std::floor(client.x())));
    const auto y = static_cast<std::int16_t>(static_cast<int>(std::floor(client.y())));
    return {static_cast<float>(x), static_cast<float>(y)};
}

QPointF Point(PointF point)
{
    return {point.x, point.y};
}

QPoint Pixel(PointF point)
{
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

// What the solid round stroke pen covers drawing lines through the stroke's points from index `from` on: a
// single point covers nothing. Kept strokes and the live line both come from here, so that keeping a stroke
// changes nothing on screen. The round ends and joins are flattened here once, not at every redraw. With an
// area, only the lines within the pen's reach of it are taken: a paint clipped to the area shows the same
// pixels, and the newest piece of a long live line costs no more than the first.
QPainterPath StrokeOutline(const Polyline& stroke, std::size_t from, qreal penWidth, const QRectF& area = {})
{
    const auto& points = stroke.Points();
    if (points.size() < from + 2) {
        return {};
    }
    const qreal reach = penWidth / 2 + 1;
    QPainterPath lines;
    bool open = false;
    for (std::size_t i = from + 1; i < points.size(); ++i) {
        const QPointF start = Point(points[i - 1]);
        const QPointF end = Point(points[i]);
        if (!area.isNull() &&
            !QRectF(start, end).normalized().adjusted(-reach, -reach, reach, reach).intersects(area)) {
            open = false;
            continue;
        }
        if (!open) {
            lines.moveTo(start);
            open = true;
        }
        lines.lineTo(end);
    }
    if (lines.isEmpty()) {
        return {};
    }
    return RoundPenOutline(lines, penWidth);
}

void Scale(Polyline& stroke, float sx, float sy)
{
    for (PointF& point : stroke) {
        point = {point.x * sx, point.y * sy};
    }
}

QColor GuideColour(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const auto mix = [](int from, int to) { return from + (to - from) * GuideShare / 100; };
    return QColor(mix(base.red(), text.red()), mix(base.green(), text.green()),
                  mix(base.blue(), text.blue()));
}
} // namespace

InputCanvas::InputCanvas(QWidget* parent) : CanvasWindow(parent), m_fade(new QVariantAnimation(this))
{
    Clear();
    m_fade->setDuration(MistakeMilliseconds);
    m_fade->setKeyValueAt(0.0, 1.0);
    m_fade->setKeyValueAt(MistakeHoldShare, 1.0);
    m_fade->setKeyValueAt(1.0, 0.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_mistake) {
            m_mistakeOpacity = value.toReal();
            InvalidateClient(m_mistake->Bounds());
        }
    });
    connect(m_fade, &QVariantAnimation::finished, this, &InputCanvas::DismissMistake);
}

InputCanvas::~InputCanvas()
{
    // The fade outlives this object's members by a moment; it must not reach them, nor the owner, then.
    m_fade->disconnect();
}

void InputCanvas::ShowMistake(const Polyline& drawn, const HarunamiCommon::ElementVariant& variant,
                              std::uint16_t strokeIndex)
{
    DismissMistake();
    m_mistake =
        std::make_unique<MistakePicture>(drawn, variant, strokeIndex, ClientRect(), PenWidth(), palette());
    m_mistakeOpacity = 1.0;
    InvalidateClient(m_mistake->Bounds());
    m_fade->start();
}

void InputCanvas::DismissMistake()
{
    if (!m_mistake) {
        return;
    }
    m_fade->stop();
    InvalidateClient(m_mistake->Bounds());
    m_mistake.reset();
    m_mistakeOpacity = 0.0;
    emit mistakeDismissed();
}

qreal InputCanvas::PenWidth() const
{
    return std::max(MinimumPenWidth, StrokePenWidth * ClientSide() / ReferenceSide);
}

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
    DismissMistake();
    m_strokes.clear();
    Synchronise();
}

void InputCanvas::SetGuideLinesShown(bool shown)
{
    if (shown == m_guideLines) {
        return;
    }
    m_guideLines = shown;
    // The guides lie under the ink, so everything is drawn again on top of the new background.
    Redraw(ClientRect());
    RefreshFromBackBuffer();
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
    // The learner tries again: the last mistake has been seen.
    DismissMistake();
    emit strokeStarted();
    AddPoint(EventPoint(ToClient(event.position())));
}

void InputCanvas::AddPoint(PointF point)
{
    const PointF from = m_currentStroke.Empty() ? point : m_currentStroke.Points().back();
    m_currentStroke.Append(point);
    const int margin = static_cast<int>(std::ceil(PenWidth() / 2)) + 2;
    InvalidateClient(
        QRect(Pixel(from), Pixel(point)).normalized().adjusted(-margin, -margin, margin, margin));
}

void InputCanvas::FinishStroke()
{
    m_capturing = false;
    m_strokes.push_back({m_currentStroke, std::nullopt});
    emit strokeFinished();
    // The owner dropped the stroke while judging it.
    if (m_currentStroke.Empty()) {
        return;
    }
    // A kept stroke takes the hint's place: redraw from scratch so the hint goes.
    if (m_hintShown) {
        m_renderedCount = 0;
        m_hintShown = false;
    }
    Synchronise();
    emit strokeKept();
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
            m_drawnHint.reset();
        }
        DrawStrokes(m_renderedCount);
        m_renderedCount = m_strokes.size();
    }
    RefreshFromBackBuffer();
}

void InputCanvas::DrawStrokes(std::size_t first)
{
    DrawingSurface* surface = Surface();
    if (surface == nullptr) {
        return;
    }
    const qreal pen = PenWidth();
    for (std::size_t i = first; i < m_strokes.size(); ++i) {
        KeptStroke& stroke = m_strokes[i];
        if (!stroke.outline) {
            stroke.outline = StrokeOutline(stroke.points, 0, pen);
        }
        surface->FillPath(*stroke.outline, Qt::black, true);
    }
}

void InputCanvas::RefreshFromBackBuffer()
{
    m_liveFrom = m_currentStroke.Empty() ? 0 : m_currentStroke.Size() - 1;
    InvalidateClient();
}

void InputCanvas::ShowHint(const HarunamiCommon::ElementVariant& variant, std::uint16_t strokeIndex)
{
    m_drawnHint = Hint{variant, strokeIndex};
    DrawHint();
    m_hintShown = true;
    RefreshFromBackBuffer();
}

void InputCanvas::DrawHint()
{
    DrawingSurface* surface = Surface();
    if (surface != nullptr && m_drawnHint) {
        DrawNumberedStrokeHint(*surface, ClientRect(), m_drawnHint->variant, m_drawnHint->strokeIndex,
                               palette(), ClientSide() / ReferenceSide);
    }
}

void InputCanvas::DrawBackground(DrawingSurface& surface)
{
    CanvasWindow::DrawBackground(surface);
    if (!m_guideLines) {
        return;
    }
    const QRect client = ClientRect();
    if (client.width() < 4 || client.height() < 4) {
        return;
    }
    // Practice paper: a frame and a dashed cross through the centre, light enough to write over. They are
    // pixels of the background only; the strokes judged are the learner's.
    const qreal width = std::max<qreal>(1.0, ClientSide() / ReferenceSide);
    const QColor colour = GuideColour(palette());
    const QPen previous = surface.Pen();
    surface.SetPen(colour, width);
    const int inset = static_cast<int>(std::ceil(width / 2)) + ClientSide() * GuideFrameInset / 100;
    const QRect frame = client.adjusted(inset, inset, -inset, -inset);
    surface.MoveTo(frame.topLeft());
    surface.LineTo(frame.topRight());
    surface.LineTo(frame.bottomRight());
    surface.LineTo(frame.bottomLeft());
    surface.LineTo(frame.topLeft());
    const int dash = std::max(3, client.width() / 40);
    const int centreX = client.width() / 2;
    const int centreY = client.height() / 2;
    for (int at = frame.left(); at < frame.right(); at += 2 * dash) {
        surface.MoveTo({at, centreY});
        surface.LineTo({std::min(at + dash, frame.right()), centreY});
    }
    for (int at = frame.top(); at < frame.bottom(); at += 2 * dash) {
        surface.MoveTo({centreX, at});
        surface.LineTo({centreX, std::min(at + dash, frame.bottom())});
    }
    surface.RestorePen(previous);
}

void InputCanvas::Redraw(const QRect& oldClient)
{
    // The picture was made for the old size; it would stand beside the strokes it explains.
    DismissMistake();
    const QRect client = ClientRect();
    // The strokes follow the canvas: what the learner wrote keeps its place on the character.
    if (oldClient.width() > 0 && oldClient.height() > 0 && oldClient.size() != client.size()) {
        const float sx = static_cast<float>(client.width()) / static_cast<float>(oldClient.width());
        const float sy = static_cast<float>(client.height()) / static_cast<float>(oldClient.height());
        for (KeptStroke& stroke : m_strokes) {
            Scale(stroke.points, sx, sy);
        }
        Scale(m_currentStroke, sx, sy);
    }
    for (KeptStroke& stroke : m_strokes) {
        stroke.outline.reset();
    }
    Clear();
    DrawStrokes(0);
    m_renderedCount = m_strokes.size();
    DrawHint();
}

void InputCanvas::PaintOverlay(QPainter& painter)
{
    // The live line sits on the widget, not in the back buffer: the same pen and the same smooth edges as a
    // kept stroke, so keeping it changes nothing on screen.
    if (m_mistake) {
        m_mistake->Paint(painter, m_mistakeOpacity);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(StrokeOutline(m_currentStroke, m_liveFrom, PenWidth(), painter.clipBoundingRect()),
                     Qt::black);
}

} // namespace Harunami
