// SPDX-License-Identifier: MIT
#include "app/shell/WindowPlacement.h"

#include "app/shell/ProgramSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace Harunami {

namespace {

constexpr qsizetype PlacementSize = 16;

void PutLittleEndian(std::array<unsigned char, PlacementSize>& bytes, std::size_t at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFFu);
    }
}

std::int32_t GetLittleEndian(const std::array<unsigned char, PlacementSize>& bytes, std::size_t at)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

std::array<unsigned char, PlacementSize> ToBytes(const PlacementRect& rect)
{
    std::array<unsigned char, PlacementSize> bytes{};
    PutLittleEndian(bytes, 0, rect.left);
    PutLittleEndian(bytes, 4, rect.top);
    PutLittleEndian(bytes, 8, rect.right);
    PutLittleEndian(bytes, 12, rect.bottom);
    return bytes;
}

// Squared distance between two rectangles that do not meet; 0 when they do.
double Gap(const QRect& a, const QRect& b)
{
    const auto axisGap = [](double lowA, double lengthA, double lowB, double lengthB) {
        return std::max({0.0, lowB - (lowA + lengthA), lowA - (lowB + lengthB)});
    };
    const double dx = axisGap(a.left(), a.width(), b.left(), b.width());
    const double dy = axisGap(a.top(), a.height(), b.top(), b.height());
    return dx * dx + dy * dy;
}

int ClampInto(int start, int length, int areaStart, int areaLength)
{
    // A window larger than the area keeps its top-left corner visible.
    if (length >= areaLength) {
        return areaStart;
    }
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

// The rectangle the window has when it is neither minimised nor maximised.
QRect NormalRect(const QWidget& window)
{
    if (window.isMaximized() || window.isFullScreen()) {
        return window.normalGeometry();
    }
    return window.geometry();
}

} // namespace

PlacementRect ToPlacementRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect ToQRect(const PlacementRect& rect)
{
    return {QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)};
}

bool IsWindowRect(const PlacementRect& rect)
{
    const auto width = static_cast<std::int64_t>(rect.right) - rect.left;
    const auto height = static_cast<std::int64_t>(rect.bottom) - rect.top;
    return width > 0 && height > 0 && width <= std::numeric_limits<int>::max() &&
           height <= std::numeric_limits<int>::max();
}

QByteArray EncodePlacement(const PlacementRect& rect)
{
    const auto bytes = ToBytes(rect);
    return {reinterpret_cast<const char*>(bytes.data()), PlacementSize};
}

std::optional<PlacementRect> DecodePlacement(const QByteArray& value, const PlacementRect& current)
{
    if (value.size() > PlacementSize) {
        return std::nullopt;
    }
    auto bytes = ToBytes(current);
    std::copy(value.cbegin(), value.cend(), bytes.begin());
    return PlacementRect{GetLittleEndian(bytes, 0), GetLittleEndian(bytes, 4), GetLittleEndian(bytes, 8),
                         GetLittleEndian(bytes, 12)};
}

QRect KeepOnScreens(const QRect& rect, const std::vector<ScreenArea>& screens)
{
    if (screens.empty()) {
        return rect;
    }
    const ScreenArea* nearest = &screens.front();
    double nearestGap = std::numeric_limits<double>::max();
    for (const ScreenArea& screen : screens) {
        if (screen.geometry.intersects(rect)) {
            return rect;
        }
        const double gap = Gap(rect, screen.geometry);
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = &screen;
        }
    }
    const QRect& area = nearest->workArea;
    return {QPoint(ClampInto(rect.left(), rect.width(), area.left(), area.width()),
                   ClampInto(rect.top(), rect.height(), area.top(), area.height())),
            rect.size()};
}

std::vector<ScreenArea> CurrentScreens()
{
    std::vector<ScreenArea> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
        screens.push_back({primary->geometry(), primary->availableGeometry()});
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            screens.push_back({screen->geometry(), screen->availableGeometry()});
        }
    }
    return screens;
}

void RestoreWindowPlacement(QWidget& window, QSettings& settings)
{
    const QVariant stored = settings.value(QLatin1String(SettingKeys::WindowPosition));
    // Anything but bytes is a damaged value, and is treated like a missing one.
    if (stored.typeId() != QMetaType::QByteArray) {
        return;
    }
    const auto decoded = DecodePlacement(stored.toByteArray(), ToPlacementRect(NormalRect(window)));
    if (!decoded || !IsWindowRect(*decoded)) {
        return;
    }
    window.setGeometry(KeepOnScreens(ToQRect(*decoded), CurrentScreens()));
}

void RestoreWindowPlacement(QWidget& window)
{
    RestoreWindowPlacement(window, *OpenProgramSettings());
}

void SaveWindowPlacement(const QWidget& window, QSettings& settings)
{
    settings.setValue(QLatin1String(SettingKeys::WindowPosition),
                      EncodePlacement(ToPlacementRect(NormalRect(window))));
    settings.sync();
}

void SaveWindowPlacement(const QWidget& window)
{
    SaveWindowPlacement(window, *OpenProgramSettings());
}

} // namespace Harunami
