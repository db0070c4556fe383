// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>
#include <QImage>
#include <memory>

class QPainter;

namespace Harunami {

class DrawingSurface;

// A child widget that keeps a persistent screen-sized image of itself, its back buffer, and is painted
// only by copying from it. Client coordinates start at the top left of contentsRect(), inside the frame.
class CanvasWindow : public QFrame
{
    Q_OBJECT

public:
    // Creates the canvas for the control id; the back buffer is allocated here, once, at screen size.
    explicit CanvasWindow(int controlId, QWidget* parent = nullptr);
    ~CanvasWindow() override;

    CanvasWindow(const CanvasWindow&) = delete;
    CanvasWindow& operator=(const CanvasWindow&) = delete;

    // The control id the canvas reports to its parent with.
    int ControlId() const { return m_controlId; }

    // The drawing area in client coordinates: (0, 0, contents width, contents height).
    QRect ClientRect() const;

    // Whether the back buffer exists; without it nothing is drawn and painting shows the background.
    bool HasBackBuffer() const { return !m_backBuffer.isNull(); }

    // What the next paint copies onto the window (read-only; the canvases draw into it themselves).
    const QImage& BackBuffer() const { return m_backBuffer; }

    // Fills the client rectangle of the back buffer with the background; the window changes at the next
    // paint.
    void Clear();

signals:
    // A notification to the parent: this canvas's control id and the code. Receivers connect directly (the
    // default on one thread): the canvases rely on the receiver having reacted when the emit returns.
    void Notified(int controlId, int code);

protected:
    // The surface over the back buffer that the canvases and renderers draw through; null without a back
    // buffer.
    DrawingSurface* Surface() { return m_surface.get(); }

    // Sends a notification with this canvas's control id.
    void Notify(int code);

    // Converts a widget position of a mouse event to client coordinates.
    QPointF ToClient(const QPointF& widgetPosition) const;

    // Schedules a paint of the whole client area from the back buffer (never erases first).
    void InvalidateClient();

    // Schedules a paint of part of the client area, given in client coordinates.
    void InvalidateClient(const QRect& clientRect);

    // Draws what a derived canvas shows on top of the copied back buffer; the painter is in client
    // coordinates and clipped to the area being painted.
    virtual void PaintOverlay(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;

private:
    QColor Background() const;

    const int m_controlId;
    QImage m_backBuffer;
    std::unique_ptr<DrawingSurface> m_surface;
};

} // namespace Harunami
