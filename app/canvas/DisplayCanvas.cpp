// SPDX-License-Identifier: MIT
#include "app/canvas/DisplayCanvas.h"

#include "app/render/DrawingSurface.h"
#include "app/render/StrokeRenderer.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Harunami {

DisplayCanvas::DisplayCanvas(QWidget* parent)
    : CanvasWindow(parent), m_animationColour(palette().color(QPalette::Text))
{
    QObject::connect(&m_timer, &QTimer::timeout, this, &DisplayCanvas::Tick);
}

DisplayCanvas::~DisplayCanvas() = default;

qreal DisplayCanvas::PenWidth() const
{
    return std::max<qreal>(1.0, PenWidthAtReference * ClientSide() / ReferenceSide);
}

qreal DisplayCanvas::StepLength() const
{
    return std::max<qreal>(1.0, ClientSide() / ReferenceSide);
}

void DisplayCanvas::ShowVariant(const HarunamiCommon::ElementVariant& variant, bool clearFirst)
{
    if (clearFirst) {
        Clear();
    }
    if (DrawingSurface* surface = Surface()) {
        RenderVariantSmooth(*surface, ClientRect(), variant, QColor(Qt::black), PenWidth());
    }
    // Only a drawing on a clean canvas can be drawn again as it was.
    if (clearFirst) {
        m_variant = variant;
        m_shown = Shown::Drawing;
    }
    InvalidateClient();
}

void DisplayCanvas::StartAnimation(const HarunamiCommon::ElementVariant& variant, int tickMilliseconds)
{
    const std::lock_guard<std::mutex> guard(m_animationLock);
    const QRect client = ClientRect();
    StopAnimation();
    m_animation =
        std::make_unique<StrokeAnimation>(variant, client, m_animationColour, PenWidth(), StepLength());
    Clear();
    m_variant = variant;
    m_shown = Shown::Animation;
    m_timer.start(tickMilliseconds);
}

void DisplayCanvas::StopAnimation()
{
    if (m_animation) {
        m_timer.stop();
        m_animation.reset();
        if (m_shown == Shown::Animation) {
            // What is drawn so far stays, but a new buffer cannot show a part of an animation.
            m_shown = Shown::Background;
        }
    }
}

void DisplayCanvas::Tick()
{
    const std::lock_guard<std::mutex> guard(m_animationLock);
    if (m_animation) {
        if (m_animation->Step()) {
            if (DrawingSurface* surface = Surface()) {
                m_animation->DrawFrame(*surface);
            }
        } else {
            m_shown = Shown::AnimationEnded;
            m_timer.stop();
            m_animation.reset();
        }
    }
    InvalidateClient();
}

void DisplayCanvas::DrawBackground(DrawingSurface& surface)
{
    CanvasWindow::DrawBackground(surface);
    m_shown = Shown::Background;
}

void DisplayCanvas::Redraw(const QRect&)
{
    const Shown shown = m_shown;
    Clear();
    DrawingSurface* surface = Surface();
    if (surface == nullptr || !m_variant) {
        return;
    }
    const QRect client = ClientRect();
    switch (shown) {
    case Shown::Background:
        break;
    case Shown::Drawing:
        RenderVariantSmooth(*surface, client, *m_variant, QColor(Qt::black), PenWidth());
        break;
    case Shown::Animation:
        if (m_animation) {
            m_animation->Refit(*m_variant, client, PenWidth(), StepLength());
            m_animation->DrawProgress(*surface);
        }
        break;
    case Shown::AnimationEnded:
        StrokeAnimation(*m_variant, client, m_animationColour, PenWidth(), StepLength())
            .DrawComplete(*surface);
        break;
    }
    m_shown = shown;
}

void DisplayCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CanvasWindow::mousePressEvent(event);
        return;
    }
    // Qt keeps the mouse with this widget until the release, wherever the release happens.
    m_pressed = true;
}

void DisplayCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second press arrives as a double click and is not a click of its own: a double click
    // reports one click, from its first press.
    event->accept();
}

void DisplayCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        return;
    }
    m_pressed = false;
    const QPointF client = ToClient(event->position());
    const auto x = static_cast<std::int16_t>(static_cast<int>(std::floor(client.x())));
    const auto y = static_cast<std::int16_t>(static_cast<int>(std::floor(client.y())));
    const QRect rect = ClientRect();
    // The right and bottom edges count as inside.
    if (x >= 0 && x <= rect.width() && y >= 0 && y <= rect.height()) {
        emit clicked();
    }
}

} // namespace Harunami
