// SPDX-License-Identifier: MIT
#include "app/render/StrokeRenderer.h"

#include "common/PolylineToolkit.h"

#include <QFont>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <climits>
#include <cmath>

namespace Harunami {

using HarunamiCommon::ElementVariant;
using HarunamiCommon::PointF;
using HarunamiCommon::SegmentKind;
using HarunamiCommon::Stroke;
using HarunamiCommon::StrokeSegment;

namespace {
// Buffer pixels nothing has been drawn on. Strokes are drawn opaque, so any painted pixel differs.
constexpr QRgb UnpaintedPixel = 0x00000000u;

// Weights of the 4 x 4 fold, [buffer row][buffer column]. They sum to 1.004, so a fully painted block reaches
// full coverage despite rounding.
constexpr double FoldWeights[4][4] = {
    {0.03, 0.065, 0.065, 0.03},
    {0.065, 0.091, 0.091, 0.065},
    {0.065, 0.091, 0.091, 0.065},
    {0.03, 0.065, 0.065, 0.03},
};

// Truncation towards zero. Coordinates no surface could show (or NaN) must not reach the integer conversion;
// they are pinned far outside any surface instead.
int ToPixel(float value)
{
    constexpr float limit = 16777216.0f;
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(value, -limit, limit));
}

int Snap(float value, int grid, int offset)
{
    const long long snapped = static_cast<long long>(ToPixel(value / static_cast<float>(grid))) * grid +
                              static_cast<long long>(offset);
    return static_cast<int>(
        std::clamp(snapped, static_cast<long long>(INT_MIN / 2), static_cast<long long>(INT_MAX / 2)));
}

int Blend(int old, int target, float coverage)
{
    return static_cast<int>(static_cast<float>(old) + static_cast<float>(target - old) * coverage);
}

// Coverage of the block at column of the four buffer rows that make up one target row.
float BlockCoverage(const QRgb* const (&rows)[4], int column)
{
    // Most blocks of a character are empty; find those without weighing.
    QRgb painted = UnpaintedPixel;
    for (const QRgb* row : rows) {
        const QRgb* block = row + 4 * column;
        painted |= (block[0] ^ UnpaintedPixel) | (block[1] ^ UnpaintedPixel) | (block[2] ^ UnpaintedPixel) |
                   (block[3] ^ UnpaintedPixel);
    }
    if (painted == UnpaintedPixel) {
        return 0.0f;
    }
    double coverage = 0.0;
    for (int k = 0; k < 4; ++k) {
        const QRgb* block = rows[k] + 4 * column;
        for (int j = 0; j < 4; ++j) {
            if (block[j] != UnpaintedPixel) {
                coverage += FoldWeights[k][j];
            }
        }
    }
    return static_cast<float>(coverage);
}

// Whether the variant's box can be fitted onto target at all. A box of zero units only comes from damaged
// data; dividing by it would scatter points to infinity, so nothing is drawn, as for an empty target.
bool CanFit(const QRect& target, const ElementVariant& variant)
{
    return !target.isEmpty() && variant.GetWidth() != 0 && variant.GetHeight() != 0;
}

// Puts the surface's pen and brush back when a renderer that changed them is done, also when it throws.
class PenAndBrushKeeper
{
public:
    explicit PenAndBrushKeeper(DrawingSurface& surface)
        : m_surface(surface), m_pen(surface.Pen()), m_brush(surface.Brush())
    {}
    ~PenAndBrushKeeper()
    {
        m_surface.RestorePen(m_pen);
        m_surface.RestoreBrush(m_brush);
    }
    PenAndBrushKeeper(const PenAndBrushKeeper&) = delete;
    PenAndBrushKeeper& operator=(const PenAndBrushKeeper&) = delete;

private:
    DrawingSurface& m_surface;
    QPen m_pen;
    QBrush m_brush;
};
} // namespace

void DrawStrokePath(DrawingSurface& surface, const QRect& target, const ElementVariant& variant,
                    std::uint16_t strokeIndex, int grid, int offsetX, int offsetY)
{
    const Stroke& stroke = variant.GetStroke(strokeIndex);
    if (!CanFit(target, variant)) {
        return;
    }
    const auto place = [&](PointF point) {
        const PointF mapped = HarunamiCommon::MapToRect(point, target.left(), target.top(), target.width(),
                                                        target.height(), variant);
        return QPoint(Snap(mapped.x, grid, offsetX), Snap(mapped.y, grid, offsetY));
    };
    surface.MoveTo(place(stroke.GetStart()));
    for (const StrokeSegment& segment : stroke.Segments()) {
        switch (segment.kind) {
        case SegmentKind::Line:
            surface.LineTo(place(segment.a));
            break;
        case SegmentKind::Bezier:
            surface.BezierTo(place(segment.a), place(segment.b), place(segment.c));
            break;
        case SegmentKind::Move:
            surface.MoveTo(place(segment.a));
            break;
        }
    }
}

QPainterPath StrokePainterPath(const QRect& target, const ElementVariant& variant, std::uint16_t strokeIndex)
{
    const HarunamiCommon::Stroke& stroke = variant.GetStroke(strokeIndex);
    QPainterPath path;
    if (target.isEmpty() || variant.GetWidth() == 0 || variant.GetHeight() == 0) {
        return path;
    }
    const auto place = [&](PointF point) {
        const PointF mapped = HarunamiCommon::MapToRect(point, target.left(), target.top(), target.width(),
                                                        target.height(), variant);
        return QPointF(mapped.x, mapped.y);
    };
    path.moveTo(place(stroke.GetStart()));
    for (const StrokeSegment& segment : stroke.Segments()) {
        switch (segment.kind) {
        case SegmentKind::Line:
            path.lineTo(place(segment.a));
            break;
        case SegmentKind::Bezier:
            path.cubicTo(place(segment.a), place(segment.b), place(segment.c));
            break;
        case SegmentKind::Move:
            path.moveTo(place(segment.a));
            break;
        }
    }
    return path;
}

QPainterPath RoundPenOutline(const QPainterPath& path, qreal width)
{
    QPainterPathStroker pen;
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    for (const QPolygonF& polygon : pen.createStroke(path).toSubpathPolygons()) {
        outline.addPolygon(polygon);
    }
    return outline;
}

QPainterPath ArrowHeadAtEnd(const QPainterPath& path, qreal size)
{
    QPainterPath arrow;
    if (path.isEmpty() || !(size > 0)) {
        return arrow;
    }
    // The direction over the last stretch of the stroke, not its very last point, where curves often hook.
    const qreal length = path.length();
    const QPointF tip = path.pointAtPercent(1.0);
    QPointF from =
        length > 0 ? path.pointAtPercent(path.percentAtLength(std::max<qreal>(0, length - size))) : tip;
    if (from == tip) {
        from = tip - QPointF(1, 0);
    }
    const QPointF along = tip - from;
    const qreal norm = std::hypot(along.x(), along.y());
    const QPointF unit = along / norm;
    const QPointF across(-unit.y(), unit.x());
    const QPointF back = tip - unit * size;
    arrow.moveTo(tip + unit * (size / 3));
    arrow.lineTo(back + across * (size / 2));
    arrow.lineTo(back - across * (size / 2));
    arrow.closeSubpath();
    return arrow;
}

void RenderVariantSmooth(DrawingSurface& surface, const QRect& target, const ElementVariant& variant,
                         QColor colour, qreal penWidth)
{
    if (!CanFit(target, variant)) {
        return;
    }
    // The fold writes device pixels: on a high-density surface the target and the pen grow by its ratio.
    const qreal ratio = surface.DevicePixelRatio();
    const QRect device(QPoint(qRound(target.left() * ratio), qRound(target.top() * ratio)),
                       QSize(qRound(target.width() * ratio), qRound(target.height() * ratio)));
    QImage buffer = Detail::CreateSmoothBuffer(device.width(), device.height());
    if (buffer.isNull()) {
        return;
    }
    {
        DrawingSurface bufferSurface(buffer);
        const int bufferPen = std::max(1, qRound(4.0 * penWidth * ratio));
        bufferSurface.SetPen(colour, bufferPen, PenShape::Round);
        // The target's own position plays no part here: the buffer stands for the target alone.
        const QRect bufferRect(0, 0, buffer.width(), buffer.height());
        const int offset = bufferPen / 2;
        for (std::uint16_t i = 0; i < variant.GetStrokeCount(); ++i) {
            DrawStrokePath(bufferSurface, bufferRect, variant, i, 4, offset, offset);
        }
    }
    Detail::FoldSmoothBuffer(surface, device.topLeft(), buffer, colour);
}

QColor HintColour(const QPalette& palette)
{
    const QColor background = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    return QColor((text.red() + background.red()) / 2, (text.green() + background.green()) / 2,
                  (text.blue() + background.blue()) / 2);
}

void DrawStrokeHint(DrawingSurface& surface, const QRect& target, const ElementVariant& variant,
                    std::uint16_t strokeIndex, const QPalette& palette, qreal scale)
{
    const Stroke& stroke = variant.GetStroke(strokeIndex);
    if (!CanFit(target, variant)) {
        return;
    }
    const qreal size = std::max<qreal>(1.0, scale);
    const QColor colour = HintColour(palette);
    const PenAndBrushKeeper keeper(surface);
    surface.SetPen(colour, size, PenShape::Plain);
    surface.SetBrush(colour);
    DrawStrokePath(surface, target, variant, strokeIndex, 1, 0, 0);
    const PointF start = HarunamiCommon::MapToRect(stroke.GetStart(), target.left(), target.top(),
                                                   target.width(), target.height(), variant);
    const int x = ToPixel(start.x);
    const int y = ToPixel(start.y);
    const int radius = std::max(4, qRound(4.0 * size));
    surface.Ellipse(QRect(QPoint(x - radius, y - radius), QPoint(x + radius - 1, y + radius - 1)));
}

void DrawNumberedStrokeHint(DrawingSurface& surface, const QRect& target, const ElementVariant& variant,
                            std::uint16_t strokeIndex, const QPalette& palette, qreal scale)
{
    DrawStrokeHint(surface, target, variant, strokeIndex, palette, scale);
    const QPainterPath path = StrokePainterPath(target, variant, strokeIndex);
    if (path.isEmpty()) {
        return;
    }
    const qreal size = std::max<qreal>(1.0, scale);
    const QColor colour = HintColour(palette);
    surface.FillPath(ArrowHeadAtEnd(path, 10.0 * size), colour, true);

    // The number sits behind the starting dot, away from the way the stroke sets off, inside the target.
    QFont font;
    font.setPixelSize(std::max(8, qRound(13.0 * size)));
    font.setBold(true);
    QPainterPath number;
    number.addText(0, 0, font, QString::number(strokeIndex + 1));
    const QRectF box = number.boundingRect();
    const QPointF start = path.pointAtPercent(0.0);
    QPointF away = start - path.pointAtPercent(path.percentAtLength(std::min(path.length(), 8.0 * size)));
    const qreal norm = std::hypot(away.x(), away.y());
    away = norm > 0 ? away / norm : QPointF(-1, -1) / std::sqrt(2.0);
    const qreal reach = 4.0 * size + 0.6 * std::hypot(box.width(), box.height());
    QPointF centre = start + away * reach;
    const QRectF inside = QRectF(target).adjusted(box.width() / 2 + 1, box.height() / 2 + 1,
                                                  -box.width() / 2 - 1, -box.height() / 2 - 1);
    if (inside.isValid()) {
        centre = {std::clamp(centre.x(), inside.left(), inside.right()),
                  std::clamp(centre.y(), inside.top(), inside.bottom())};
    }
    surface.FillPath(number.translated(centre - box.center()), colour, true);
}

namespace Detail {

QImage CreateSmoothBuffer(int width, int height)
{
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 || height > INT_MAX / 4) {
        return {};
    }
    QImage buffer(4 * width, 4 * height, QImage::Format_ARGB32_Premultiplied);
    if (!buffer.isNull()) {
        buffer.fill(UnpaintedPixel);
    }
    return buffer;
}

void FoldSmoothBuffer(DrawingSurface& surface, QPoint origin, const QImage& buffer, const QColor& colour)
{
    // Pixels are read as 32-bit words below; any other buffer did not come from CreateSmoothBuffer.
    if (buffer.format() != QImage::Format_ARGB32_Premultiplied) {
        return;
    }
    // Only target pixels on the surface are folded; the rest of the buffer is never read.
    const QRect blocks(origin, QSize(buffer.width() / 4, buffer.height() / 4));
    const QRect visible = blocks & QRect(0, 0, surface.Width(), surface.Height());
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const int row = y - origin.y();
        const QRgb* const rows[4] = {
            reinterpret_cast<const QRgb*>(buffer.constScanLine(4 * row)),
            reinterpret_cast<const QRgb*>(buffer.constScanLine(4 * row + 1)),
            reinterpret_cast<const QRgb*>(buffer.constScanLine(4 * row + 2)),
            reinterpret_cast<const QRgb*>(buffer.constScanLine(4 * row + 3)),
        };
        for (int x = visible.left(); x <= visible.right(); ++x) {
            const float coverage = BlockCoverage(rows, x - origin.x());
            if (coverage == 0.0f) {
                continue;
            }
            const QPoint pixel(x, y);
            if (coverage >= 1.0f) {
                surface.SetPixel(pixel, colour);
                continue;
            }
            const QColor old = surface.Pixel(pixel);
            surface.SetPixel(pixel, QColor(Blend(old.red(), colour.red(), coverage),
                                           Blend(old.green(), colour.green(), coverage),
                                           Blend(old.blue(), colour.blue(), coverage)));
        }
    }
}

} // namespace Detail

} // namespace Harunami
