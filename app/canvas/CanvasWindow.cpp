// SPDX-License-Identifier: MIT
#include "app/canvas/CanvasWindow.h"

#include "app/render/DrawingSurface.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace Harunami {

namespace {
QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size() : QSize();
}
} // namespace

CanvasWindow::CanvasWindow(int controlId, QWidget* parent) : QFrame(parent), m_controlId(controlId)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Every pixel of the client area comes from the back buffer, so Qt must not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);

    // Allocated once at screen size, so resizing, uncovering and animation frames never allocate.
    // A failed allocation leaves a null image: the canvas then draws nothing.
    const QSize size = ScreenSize();
    if (!size.isEmpty()) {
        m_backBuffer = QImage(size, QImage::Format_RGB32);
    }
    // The whole image, not only today's client area, so that growing the widget never uncovers garbage.
    m_backBuffer.fill(Background());
    if (!m_backBuffer.isNull()) {
        m_surface = std::make_unique<DrawingSurface>(m_backBuffer);
    }
}

CanvasWindow::~CanvasWindow() = default;

QRect CanvasWindow::ClientRect() const
{
    return QRect(QPoint(0, 0), contentsRect().size());
}

void CanvasWindow::Clear()
{
    if (m_surface) {
        m_surface->FillRect(ClientRect(), Background());
    }
}

void CanvasWindow::Notify(int code)
{
    emit Notified(m_controlId, code);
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

void CanvasWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPoint origin = contentsRect().topLeft();
    const QRegion client = event->region() & contentsRect();
    const QRect buffer = m_backBuffer.rect();
    for (const QRect& area : client) {
        const QRect source = area.translated(-origin);
        const QRect copied = source & buffer;
        if (!copied.isEmpty()) {
            painter.drawImage(copied.topLeft() + origin, m_backBuffer, copied);
        }
        // A widget larger than the screen, or a canvas without a back buffer, shows the background there.
        for (const QRect& rest : QRegion(source) - QRegion(copied)) {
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
    // The window colour, also while the canvas is disabled: a canvas cleared then must not stay grey.
    return palette().color(QPalette::Active, QPalette::Base);
}

} // namespace Harunami
