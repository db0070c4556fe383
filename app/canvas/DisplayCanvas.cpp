// SPDX-License-Identifier: MIT
#include "app/canvas/DisplayCanvas.h"

#include "app/render/StrokeRenderer.h"

#include <QMouseEvent>
#include <cmath>
#include <cstdint>

namespace Harunami {

namespace {
constexpr int kAnimationPenWidth = 2;
constexpr int kSmoothPenWidth = 2;
} // namespace

DisplayCanvas::DisplayCanvas(int controlId, QWidget* parent)
    : CanvasWindow(controlId, parent), m_animationColour(palette().color(QPalette::Text))
{
    QObject::connect(&m_timer, &QTimer::timeout, this, &DisplayCanvas::Tick);
}

DisplayCanvas::~DisplayCanvas() = default;

void DisplayCanvas::ShowVariant(const HarunamiCommon::ElementVariant& variant, bool clearFirst)
{
    if (clearFirst) {
        Clear();
    }
    if (DrawingSurface* surface = Surface()) {
        RenderVariantSmooth(*surface, ClientRect(), variant, QColor(Qt::black), kSmoothPenWidth);
    }
    InvalidateClient();
}

void DisplayCanvas::StartAnimation(const HarunamiCommon::ElementVariant& variant, int tickMilliseconds)
{
    const std::lock_guard<std::mutex> guard(m_animationLock);
    const QRect client = ClientRect();
    StopAnimation();
    m_animation = std::make_unique<StrokeAnimation>(variant, client, m_animationColour, kAnimationPenWidth);
    Clear();
    m_timer.start(tickMilliseconds);
}

void DisplayCanvas::StopAnimation()
{
    if (m_animation) {
        m_timer.stop();
        m_animation.reset();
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
            StopAnimation();
        }
    }
    InvalidateClient();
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
        Notify(DISPLAY_CLICKED);
    }
}

} // namespace Harunami
