// SPDX-License-Identifier: MIT
#pragma once

#include "app/canvas/CanvasWindow.h"
#include "common/Geometry.h"

#include <QPainterPath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Harunami {

// The square on which the learner writes, one stroke per press-drag-release. The parent judges each
// finished stroke and may drop it again; kept strokes stay drawn in the back buffer.
class InputCanvas : public CanvasWindow
{
    Q_OBJECT

public:
    // Notification codes sent through Notified().
    enum Code : int
    {
        // The learner released the button; the stroke is the last one stored and the current stroke.
        // Sent right after storing it, before it is drawn into the back buffer.
        STROKE_FINISHED = 0,
        // The stroke stayed; sent after it was drawn into the back buffer.
        STROKE_KEPT = 1,
    };

    // Creates the canvas for the control id.
    explicit InputCanvas(int controlId, QWidget* parent = nullptr);

    // Number of strokes drawn by the learner and kept by the parent.
    std::size_t StrokeCount() const { return m_strokes.size(); }

    // A copy of the stroke being drawn, or of the last one drawn, in client coordinates.
    HarunamiCommon::Polyline CopyCurrentStroke() const { return m_currentStroke; }

    // Drops the last stored stroke, if any, and empties the current stroke; for a rejected stroke and Undo.
    void RemoveLastStroke();

    // Drops every stored stroke; the current stroke stays as it is.
    void ClearStrokes();

    // Draws the hint for stroke strokeIndex of the variant over the whole client area; it stays until the
    // next kept stroke or a redraw from scratch. strokeIndex must name a stroke of the variant.
    void ShowHint(const HarunamiCommon::ElementVariant& variant, std::uint16_t strokeIndex);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void PaintOverlay(QPainter& painter) override;

private:
    void BeginStroke(const QMouseEvent& event);
    void AddPoint(HarunamiCommon::PointF point);
    void FinishStroke();
    void Synchronise();
    // Repaints the whole client area from the back buffer, which wipes the live line drawn so far.
    void RefreshFromBackBuffer();

    // A kept stroke, and the area the stroke pen covers along it once it has been drawn: redrawing from
    // scratch then only fills outlines.
    struct KeptStroke
    {
        HarunamiCommon::Polyline points;
        std::optional<QPainterPath> outline;
    };

    bool m_capturing = false;
    bool m_hintShown = false;
    // How many of m_strokes are drawn in the back buffer. Not 8 bits wide: a wrapped count would redraw
    // forever once the learner keeps 256 strokes.
    std::size_t m_renderedCount = 0;
    HarunamiCommon::Polyline m_currentStroke;
    std::vector<KeptStroke> m_strokes;
    // First point of m_currentStroke from which the live line is still on screen.
    std::size_t m_liveFrom = 0;
};

} // namespace Harunami
