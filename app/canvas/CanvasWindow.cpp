// SPDX-License-Identifier: MIT
#include "app/canvas/CanvasWindow.h"

#include "app/render/DrawingSurface.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace Harunami {

CanvasWindow::CanvasWindow(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Every pixel of the client area comes from the back buffer, so Qt must not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    FitBackBuffer();
}

CanvasWindow::~CanvasWindow() = default;

QRect CanvasWindow::ClientRect() const
{
    return QRect(QPoint(0, 0), contentsRect().size());
}

int CanvasWindow::ClientSide() const
{
    const QSize size = contentsRect().size();
    return std::max(0, std::min(size.width(), size.height()));
}

bool CanvasWindow::FitBackBuffer()
{
    const QRect client = ClientRect();
    const qreal ratio = devicePixelRatioF();
    if (!m_backBuffer.isNull() && client == m_bufferClient && m_backBuffer.devicePixelRatio() == ratio) {
        return false;
    }
    m_surface.reset();
    m_bufferClient = client;
    const QSize pixels(static_cast<int>(std::ceil(client.width() * ratio)),
                       static_cast<int>(std::ceil(client.height() * ratio)));
    // A failed allocation (or an empty client area) leaves a null image: the canvas then draws nothing.
    m_backBuffer = pixels.isEmpty() ? QImage() : QImage(pixels, QImage::Format_RGB32);
    if (m_backBuffer.isNull()) {
        return true;
    }
    m_backBuffer.setDevicePixelRatio(ratio);
    m_backBuffer.fill(Background());
    m_surface = std::make_unique<DrawingSurface>(m_backBuffer);
    return true;
}

void CanvasWindow::Clear()
{
    if (m_surface) {
        DrawBackground(*m_surface);
    }
}

void CanvasWindow::DrawBackground(DrawingSurface& surface)
{
    surface.FillRect(ClientRect(), Background());
}

void CanvasWindow::Redraw(const QRect&)
{
    Clear();
}

QPointF CanvasWindow::ToClient(const QPointF& widgetPosition) const
{
    return widgetPosition - QPointF(contentsRect().topLeft());
}

void CanvasWindow::InvalidateClient()
{
    update(contentsRect());
}

void CanvasWindow::InvalidateClient(const QRect& clientRect)
{
    update(clientRect.translated(contentsRect().topLeft()) & contentsRect());
}

void CanvasWindow::PaintOverlay(QPainter&) {}

void CanvasWindow::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QRect old = m_bufferClient;
    if (FitBackBuffer()) {
        Redraw(old);
        InvalidateClient();
    }
}

void CanvasWindow::paintEvent(QPaintEvent* event)
{
    // The window may have moved to a screen of another pixel ratio since the last paint.
    const QRect old = m_bufferClient;
    if (FitBackBuffer()) {
        Redraw(old);
    }
    QPainter painter(this);
    const QPoint origin = contentsRect().topLeft();
    const QRegion client = event->region() & contentsRect();
    const qreal ratio = m_backBuffer.isNull() ? 1.0 : m_backBuffer.devicePixelRatio();
    const QRect buffer = m_backBuffer.isNull() ? QRect() : ClientRect();
    for (const QRect& area : client) {
        const QRect target = area.translated(-origin);
        const QRect copied = target & buffer;
        if (!copied.isEmpty()) {
            const QRectF source(copied.left() * ratio, copied.top() * ratio, copied.width() * ratio,
                                copied.height() * ratio);
            painter.drawImage(QRectF(copied.translated(origin)), m_backBuffer, source);
        }
        // A canvas without a back buffer shows the background there.
        for (const QRect& rest : QRegion(target) - QRegion(copied)) {
            painter.fillRect(rest.translated(origin), Background());
        }
    }
    if (!client.isEmpty()) {
        painter.save();
        painter.setClipRegion(client);
        painter.translate(origin);
        PaintOverlay(painter);
        painter.restore();
    }
    // Nothing is erased for this widget, so the frame's own pixels are laid down before the style draws it.
    const QRegion frame = event->region() - contentsRect();
    if (!frame.isEmpty()) {
        painter.setClipRegion(frame);
        painter.fillRect(rect(), palette().base());
        painter.setClipping(false);
        drawFrame(&painter);
    }
}

QColor CanvasWindow::Background() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

} // namespace Harunami
