// SPDX-License-Identifier: MIT
#pragma once

#include <QFrame>
#include <QImage>
#include <memory>

class QPainter;

namespace Harunami {

class DrawingSurface;

// A child widget that keeps a persistent image of its client area, its back buffer, and is painted only by
// copying from it. The back buffer has the client area's size in device pixels (sharp on a high-density
// screen); everything is drawn into it in logical client coordinates, which start at the top left of
// contentsRect(), inside the frame. When the client size or the screen's pixel ratio changes, the buffer is
// made anew and the canvas draws again what it showed (Redraw).
class CanvasWindow : public QFrame
{
    Q_OBJECT

public:
    explicit CanvasWindow(QWidget* parent = nullptr);
    ~CanvasWindow() override;

    CanvasWindow(const CanvasWindow&) = delete;
    CanvasWindow& operator=(const CanvasWindow&) = delete;

    // The drawing area in logical client coordinates: (0, 0, contents width, contents height).
    QRect ClientRect() const;

    // The shorter side of the client area: what pens and hints scale with.
    int ClientSide() const;

    // Whether the back buffer exists; without it nothing is drawn and painting shows the background.
    bool HasBackBuffer() const { return !m_backBuffer.isNull(); }

    // What the next paint copies onto the window (read-only; the canvases draw into it themselves). Its
    // pixels are device pixels: client point p is pixel p * devicePixelRatio().
    const QImage& BackBuffer() const { return m_backBuffer; }

    // Fills the client area of the back buffer with the background; the window changes at the next paint.
    void Clear();

protected:
    // The surface over the back buffer that the canvases and renderers draw through; null without a back
    // buffer.
    DrawingSurface* Surface() { return m_surface.get(); }

    // Converts a widget position of a mouse event to client coordinates.
    QPointF ToClient(const QPointF& widgetPosition) const;

    // Schedules a paint of the whole client area from the back buffer (never erases first).
    void InvalidateClient();

    // Schedules a paint of part of the client area, given in client coordinates.
    void InvalidateClient(const QRect& clientRect);

    // What Clear lays down under everything else: the background colour, and whatever a canvas adds to it.
    virtual void DrawBackground(DrawingSurface& surface);

    // Draws again, into a new back buffer, what the canvas showed before its size or pixel ratio changed.
    // The buffer holds the background already. oldClient is the client area the old buffer was made for.
    virtual void Redraw(const QRect& oldClient);

    // Draws what a derived canvas shows on top of the copied back buffer; the painter is in client
    // coordinates and clipped to the area being painted.
    virtual void PaintOverlay(QPainter& painter);

    // The window colour the canvases clear to, also while disabled: a canvas cleared then must not stay grey.
    QColor Background() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the back buffer match the client size and pixel ratio; true when it was made anew.
    bool FitBackBuffer();

    QImage m_backBuffer;
    std::unique_ptr<DrawingSurface> m_surface;
    QRect m_bufferClient;
};

} // namespace Harunami
