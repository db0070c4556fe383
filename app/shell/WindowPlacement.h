// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QScreen;
class QSettings;
class QWidget;

namespace Harunami {

// A window rectangle as it is stored: right and bottom are exclusive.
struct PlacementRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const PlacementRect&) const = default;
};

// One screen a window may be placed on: its whole area and its work area (without panels and docks).
struct ScreenArea
{
    QRect geometry;
    QRect workArea;
};

// Converts between a widget rectangle and its stored form.
PlacementRect ToPlacementRect(const QRect& rect);
QRect ToQRect(const PlacementRect& rect);

// Whether a stored rectangle can be a window's: a positive width and height that a widget can hold. A damaged
// value, or a short one read over the current rectangle, may give one that cannot.
bool IsWindowRect(const PlacementRect& rect);

// The stored value: 16 bytes, left, top, right, bottom as signed 32-bit little-endian numbers.
QByteArray EncodePlacement(const PlacementRect& rect);

// Reads a stored value over the current rectangle: a value shorter than 16 bytes replaces only the leading
// bytes; one longer than 16 bytes gives nothing.
std::optional<PlacementRect> DecodePlacement(const QByteArray& value, const PlacementRect& current);

// The screen a window rectangle belongs to: the one holding the largest part of it, else the nearest (the
// first of equally near ones); null when there is none.
const ScreenArea* NearestScreen(const QRect& rect, const std::vector<ScreenArea>& screens);

// Moves a window's rectangle, and shrinks it where it is larger, so that it and the frame around it (frame:
// how far the frame reaches beyond the rectangle on each side) lie wholly inside the work area of the
// nearest screen. A window that cannot be resized keeps its size and shows its top-left corner instead.
QRect FitOnNearestScreen(const QRect& rect, const QMargins& frame, const std::vector<ScreenArea>& screens,
                         bool resizable = true);

// The screens of the running application, the primary one first.
std::vector<ScreenArea> CurrentScreens();

// The placement code's memory of one window: the rectangle it had when it was last shown normally, which a
// minimised window gets back when it is restored, whatever its geometry says meanwhile.
class PlacementMemory
{
public:
    // Notes what the window reports now.
    void Observe(Qt::WindowStates states, const QRect& geometry);
    // The rectangle the window has when restored: its geometry when shown normally, the normal geometry its
    // toolkit keeps when maximised or full screen, the last normal rectangle when minimised.
    QRect RestoredRect(Qt::WindowStates states, const QRect& geometry, const QRect& normalGeometry) const;

private:
    std::optional<QRect> m_lastNormal;
};

// Keeps a top-level window on its screens: remembers its normal rectangle, and fits it onto the nearest
// screen when it first shows and whenever screens come, go or change their size or scale. It belongs to the
// window, as its child.
class PlacementKeeper : public QObject
{
    Q_OBJECT

public:
    using ScreenSource = std::function<std::vector<ScreenArea>()>;

    explicit PlacementKeeper(QWidget& window, ScreenSource screens = CurrentScreens);

    // The window's rectangle when restored.
    QRect RestoredRect() const;
    // Fits the window onto the nearest of the screens; a minimised, maximised or full-screen one is left to
    // the window system.
    void Refit();
    // The keeper of a window, or null.
    static PlacementKeeper* Of(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchScreen(QScreen* screen);

    QWidget& m_window;
    ScreenSource m_screens;
    PlacementMemory m_memory;
    bool m_shown = false;
};

// Moves a top-level window to the rectangle saved in the settings, if there is a usable one, fitted onto the
// nearest screen, and keeps it on its screens from then on.
void RestoreWindowPlacement(QWidget& window, QSettings& settings);
// The same with the program's own settings.
void RestoreWindowPlacement(QWidget& window);

// Saves the window's restored (not minimised or maximised) rectangle in the settings.
void SaveWindowPlacement(const QWidget& window, QSettings& settings);
// The same with the program's own settings.
void SaveWindowPlacement(const QWidget& window);

} // namespace Harunami
