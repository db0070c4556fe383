// SPDX-License-Identifier: MIT
#pragma once

#include "app/canvas/CanvasWindow.h"
#include "common/Geometry.h"

#include <QPainterPath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace Harunami {

class MistakePicture;

// The square on which the learner writes, one stroke per press-drag-release. The owner judges each finished
// stroke and may drop it again; kept strokes stay drawn in the back buffer. Strokes are kept in logical
// client coordinates, whatever the screen's pixel ratio, so they are judged the same on every screen; when
// the canvas is resized they are scaled with it. The pen, the hint and the guide lines grow with the canvas
// side.
class InputCanvas : public CanvasWindow
{
    Q_OBJECT

public:
    // The side the pen widths below are made for; a larger canvas draws them wider in proportion.
    static constexpr qreal ReferenceSide = 250.0;
    // The stroke pen's width on a canvas of the reference side.
    static constexpr qreal StrokePenWidth = 6.0;

    explicit InputCanvas(QWidget* parent = nullptr);
    ~InputCanvas() override;

    // Number of strokes drawn by the learner and kept by the owner.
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

    // Shows or hides the guide lines: a light frame and a cross through the centre, under the ink.
    void SetGuideLinesShown(bool shown);
    bool GuideLinesShown() const { return m_guideLines; }

    // The stroke pen's width on this canvas, in logical pixels.
    qreal PenWidth() const;

    // How long a mistake stays on the square: at full strength for the first part, then fading out.
    static constexpr int MistakeMilliseconds = 1200;
    static constexpr qreal MistakeHoldShare = 0.35;

    // Shows drawn, a stroke the owner rejected, in red over stroke strokeIndex of variant (fitted onto the
    // client area) in a light colour, with its starting dot and an arrow the way it goes; the picture fades
    // away by itself, and goes at once when the learner begins a stroke, the strokes are cleared or the
    // canvas changes its size. Nothing of it enters the back buffer. A stroke index outside the variant
    // shows the red stroke alone.
    void ShowMistake(const HarunamiCommon::Polyline& drawn, const HarunamiCommon::ElementVariant& variant,
                     std::uint16_t strokeIndex);
    // Takes the mistake away now.
    void DismissMistake();
    // Whether a mistake is on the square, and how strongly, from 1 (just shown) down to 0.
    bool MistakeShown() const { return m_mistake != nullptr; }
    qreal MistakeOpacity() const { return m_mistakeOpacity; }
    // The fade of the mistake; tests move it on with setCurrentTime instead of waiting.
    QVariantAnimation& MistakeFade() const { return *m_fade; }

signals:
    // The learner pressed the button to begin a stroke.
    void strokeStarted();
    // The mistake went from the square, faded out or taken away.
    void mistakeDismissed();
    // The learner released the button; the stroke is the last one stored and the current stroke. Emitted
    // right after storing it, before it is drawn into the back buffer; the owner judges it in its slot
    // (connected directly) and may call RemoveLastStroke there.
    void strokeFinished();
    // The stroke stayed; emitted after it was drawn into the back buffer.
    void strokeKept();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void DrawBackground(DrawingSurface& surface) override;
    void Redraw(const QRect& oldClient) override;
    void PaintOverlay(QPainter& painter) override;

private:
    void BeginStroke(const QMouseEvent& event);
    void AddPoint(HarunamiCommon::PointF point);
    void FinishStroke();
    void Synchronise();
    // Draws the kept strokes from index first on into the back buffer.
    void DrawStrokes(std::size_t first);
    void DrawHint();
    // Repaints the whole client area from the back buffer, which wipes the live line drawn so far.
    void RefreshFromBackBuffer();

    // A kept stroke, and the area the stroke pen covers along it once it has been drawn: redrawing from
    // scratch then only fills outlines.
    struct KeptStroke
    {
        HarunamiCommon::Polyline points;
        std::optional<QPainterPath> outline;
    };

    // The hint drawn into the back buffer, kept to draw it again when the buffer is made anew.
    struct Hint
    {
        HarunamiCommon::ElementVariant variant;
        std::uint16_t strokeIndex = 0;
    };

    bool m_capturing = false;
    bool m_hintShown = false;
    bool m_guideLines = true;
    // How many of m_strokes are drawn in the back buffer. Not 8 bits wide: a wrapped count would redraw
    // forever once the learner keeps 256 strokes.
    std::size_t m_renderedCount = 0;
    HarunamiCommon::Polyline m_currentStroke;
    std::vector<KeptStroke> m_strokes;
    // First point of m_currentStroke from which the live line is still on screen.
    std::size_t m_liveFrom = 0;
    // Present while the hint's pixels are in the back buffer.
    std::optional<Hint> m_drawnHint;
    // The rejected stroke on show, over the back buffer, and the fade that takes it away.
    std::unique_ptr<MistakePicture> m_mistake;
    qreal m_mistakeOpacity = 0.0;
    QVariantAnimation* m_fade = nullptr;
};

} // namespace Harunami
