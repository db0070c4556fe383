// SPDX-License-Identifier: MIT
#include "app/render/MistakePicture.h"

#include "common/PolylineToolkit.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace Harunami {

using HarunamiCommon::ElementVariant;
using HarunamiCommon::PointF;

namespace {
// The expected stroke is drawn a little narrower than the learner's, so the red one shows over its edges.
constexpr qreal ExpectedShare = 0.8;
// Dot and arrow sizes in stroke pen widths.
constexpr qreal DotShare = 1.0;
constexpr qreal ArrowShare = 3.0;
// How far the light colour lies from the window colour towards the text colour, in hundredths.
constexpr int ExpectedShade = 30;
constexpr int MarksShade = 55;

// A blue of the given share between the window colour and a full blue, so it is light on any window colour.
QColor Shade(const QPalette& palette, int share)
{
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor blue(30, 90, 200);
    const auto mix = [share](int from, int to) { return from + (to - from) * share / 100; };
    return QColor(mix(base.red(), blue.red()), mix(base.green(), blue.green()),
                  mix(base.blue(), blue.blue()));
}
} // namespace

QColor MistakePicture::DrawnColour()
{
    return QColor(220, 30, 30);
}

QColor MistakePicture::ExpectedColour(const QPalette& palette)
{
    return Shade(palette, ExpectedShade);
}

MistakePicture::MistakePicture(const HarunamiCommon::Polyline& drawn, const ElementVariant& variant,
                               std::uint16_t strokeIndex, const QRect& target, qreal penWidth,
                               const QPalette& palette)
    : m_expectedColour(ExpectedColour(palette)), m_marksColour(Shade(palette, MarksShade))
{
    QPainterPath line;
    for (const PointF& point : drawn) {
        if (line.elementCount() == 0) {
            line.moveTo(point.x, point.y);
        } else {
            line.lineTo(point.x, point.y);
        }
    }
    // A click is a dot.
    if (line.elementCount() == 1) {
        line.lineTo(line.currentPosition() + QPointF(0.01, 0));
    }
    m_drawn = RoundPenOutline(line, penWidth);

    if (strokeIndex < variant.GetStrokeCount()) {
        const QPainterPath expected = StrokePainterPath(target, variant, strokeIndex);
        m_expected = RoundPenOutline(expected, penWidth * ExpectedShare);
        if (!expected.isEmpty()) {
            const qreal dot = penWidth * DotShare;
            m_marks.setFillRule(Qt::WindingFill);
            m_marks.addEllipse(expected.pointAtPercent(0.0), dot, dot);
            m_marks.addPath(ArrowHeadAtEnd(expected, penWidth * ArrowShare));
        }
    }
    const QRectF area = m_drawn.boundingRect() | m_expected.boundingRect() | m_marks.boundingRect();
    // One pixel more for the smooth edges.
    m_bounds = area.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void MistakePicture::PaintShapes(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(m_expected, m_expectedColour);
    painter.fillPath(m_marks, m_marksColour);
    painter.fillPath(m_drawn, DrawnColour());
}

void MistakePicture::MakeTiles(qreal ratio) const
{
    m_tiles.clear();
    m_tilesRatio = ratio;
    const QSize pixels(static_cast<int>(std::ceil(m_bounds.width() * ratio)),
                       static_cast<int>(std::ceil(m_bounds.height() * ratio)));
    QImage whole(pixels, QImage::Format_ARGB32_Premultiplied);
    if (whole.isNull()) {
        return;
    }
    whole.fill(Qt::transparent);
    {
        QPainter painter(&whole);
        painter.scale(ratio, ratio);
        painter.translate(-QPointF(m_bounds.topLeft()));
        PaintShapes(painter);
    }
    // A stroke covers little of its box: only the tiles it reaches are kept and drawn.
    constexpr int TileSide = 64;
    for (int top = 0; top < whole.height(); top += TileSide) {
        const int height = std::min(TileSide, whole.height() - top);
        for (int left = 0; left < whole.width(); left += TileSide) {
            const int width = std::min(TileSide, whole.width() - left);
            bool painted = false;
            for (int y = top; y < top + height && !painted; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
                for (int x = left; x < left + width; ++x) {
                    if (qAlpha(line[x]) != 0) {
                        painted = true;
                        break;
                    }
                }
            }
            if (!painted) {
                continue;
            }
            QImage tile = whole.copy(left, top, width, height);
            tile.setDevicePixelRatio(ratio);
            m_tiles.push_back({QPointF(m_bounds.topLeft()) + QPointF(left, top) / ratio, std::move(tile)});
        }
    }
}

void MistakePicture::Paint(QPainter& painter, qreal opacity) const
{
    if (!(opacity > 0) || m_bounds.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    if (ratio != m_tilesRatio) {
        MakeTiles(ratio);
    }
    painter.save();
    painter.setOpacity(std::min<qreal>(1.0, opacity));
    for (const Tile& tile : m_tiles) {
        painter.drawImage(tile.at, tile.image);
    }
    painter.restore();
}

} // namespace Harunami
