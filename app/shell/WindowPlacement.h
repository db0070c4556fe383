// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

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

// Leaves a rectangle that meets a screen alone and moves one that meets none into the work area of the
// nearest screen (the first of equally near ones), keeping its size.
QRect KeepOnScreens(const QRect& rect, const std::vector<ScreenArea>& screens);

// The screens of the running application, the primary one first.
std::vector<ScreenArea> CurrentScreens();

// Moves a top-level window to the rectangle saved in the settings, if there is a usable one.
void RestoreWindowPlacement(QWidget& window, QSettings& settings);
// The same with the program's own settings.
void RestoreWindowPlacement(QWidget& window);

// Saves the window's normal (not minimised or maximised) rectangle in the settings.
void SaveWindowPlacement(const QWidget& window, QSettings& settings);
// The same with the program's own settings.
void SaveWindowPlacement(const QWidget& window);

} // namespace Harunami
