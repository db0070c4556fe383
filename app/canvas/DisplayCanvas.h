// SPDX-License-Identifier: MIT
#pragma once

#include "app/canvas/CanvasWindow.h"
#include "app/canvas/StrokeAnimation.h"
#include "common/Geometry.h"

#include <QColor>
#include <QTimer>
#include <memory>
#include <mutex>

namespace Harunami {

// The small square that shows the current character, at once and anti-aliased or as an animation of its
// stroke order. A click on it is reported to the parent.
class DisplayCanvas : public CanvasWindow
{
    Q_OBJECT

public:
    // Notification codes sent through Notified().
    enum Code : int
    {
        // A left-button press on the canvas was released inside it, edges included.
        DISPLAY_CLICKED = 1,
    };

    // Creates the canvas for the control id.
    explicit DisplayCanvas(int controlId, QWidget* parent = nullptr);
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

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Keeps a start from interleaving with a tick.
    std::mutex m_animationLock;
    std::unique_ptr<StrokeAnimation> m_animation;
    QTimer m_timer;
    const QColor m_animationColour;
    bool m_pressed = false;
};

} // namespace Harunami
