// SPDX-License-Identifier: MIT
#pragma once

#include "app/canvas/CanvasWindow.h"
#include "app/canvas/StrokeAnimation.h"
#include "common/Geometry.h"

#include <QColor>
#include <QTimer>
#include <memory>
#include <mutex>
#include <optional>

namespace Harunami {

// The small square that shows the current character, at once and anti-aliased or as an animation of its
// stroke order. A click on it is reported with clicked(). Pens grow with the canvas, and the animation's
// steps with them, so a larger canvas shows the same picture at the same pace, only larger.
class DisplayCanvas : public CanvasWindow
{
    Q_OBJECT

public:
    // The side the pen widths and the animation's one-pixel steps are made for.
    static constexpr qreal ReferenceSide = 80.0;
    // The pen of the drawing and of the animation on a canvas of the reference side.
    static constexpr qreal PenWidthAtReference = 2.0;

    explicit DisplayCanvas(QWidget* parent = nullptr);
    ~DisplayCanvas() override;

    // Draws variant anti-aliased over the whole client area, clearing first if asked. A running animation
    // goes on; owners stop it first.
    void ShowVariant(const HarunamiCommon::ElementVariant& variant, bool clearFirst);

    // Starts the stroke-order animation of variant from its first stroke on a cleared canvas, one step
    // every tickMilliseconds; replaces a running one.
    void StartAnimation(const HarunamiCommon::ElementVariant& variant, int tickMilliseconds);

    // Ends a running animation; its drawing so far stays.
    void StopAnimation();

    // Whether an animation runs.
    bool IsAnimating() const { return m_animation != nullptr; }

    // The running animation, or null.
    const StrokeAnimation* Animation() const { return m_animation.get(); }

    // What each timer tick does: one animation step and its frame, or the end of the animation.
    void Tick();

    // The pen of the drawing and of the animation on this canvas, in logical pixels.
    qreal PenWidth() const;

signals:
    // A left-button press on the canvas was released inside it, edges included.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void DrawBackground(DrawingSurface& surface) override;
    void Redraw(const QRect& oldClient) override;

private:
    // What the back buffer shows, so that a new buffer can show it again.
    enum class Shown
    {
        Background,     // cleared, or drawn over in ways not remembered
        Drawing,        // the variant, anti-aliased
        Animation,      // the running animation's frames so far
        AnimationEnded, // the last frame of an animation: every stroke in the animation's pen
    };

    qreal StepLength() const;

    // Keeps a start from interleaving with a tick.
    std::mutex m_animationLock;
    std::unique_ptr<StrokeAnimation> m_animation;
    QTimer m_timer;
    const QColor m_animationColour;
    bool m_pressed = false;
    Shown m_shown = Shown::Background;
    std::optional<HarunamiCommon::ElementVariant> m_variant;
};

} // namespace Harunami
