// SPDX-License-Identifier: MIT
#include "app/shell/WindowPlacement.h"

#include "app/shell/ProgramSettings.h"

#include <QApplication>
#include <QEvent>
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

// Stores a window's restored rectangle in the settings as sixteen bytes and later puts the window
// back there, fitted to the screens present now. Saving asks the window's state and remembered
// rectangle for the one to keep and encodes it; restoring decodes the bytes over the current
// rectangle, rejects an impossible result and fits the rest, frame included, into a work area. A
// keeper object, child and event filter of the window, records its normal rectangle from move,
// resize and state events and refits it on the first show and after screen changes. Restoring
// creates the keeper before it reads the settings, so a window without a usable stored value is
// watched as well.
constexpr qsizetype PlacementSize = 16;

void PutLittleEndian(std::array<unsigned char, PlacementSize>& bytes, std::size_t at, std::int32_t value)
{
    // The shifts work on unsigned bits, so a negative coordinate is stored in two's complement: -2
    // becomes the bytes FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFFu);
    }
}

std::int32_t GetLittleEndian(const std::array<unsigned char, PlacementSize>& bytes, std::size_t at)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Each byte is widened before the shift; as a plain int, a high byte moved up by 24 bits
        // would run into the sign bit.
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
    // For sides that are not negative, at most one of the two differences is positive. A stretch
    // from 0 of length 100 and one from 130 of length 50 give max(0, 30, -180) = 30. Doubles keep
    // the sums from overflowing for far-off rectangles.
    const auto axisGap = [](double lowA, double lengthA, double lowB, double lengthB) {
        return std::max({0.0, lowB - (lowA + lengthA), lowA - (lowB + lengthB)});
    };
    const double dx = axisGap(a.left(), a.width(), b.left(), b.width());
    const double dy = axisGap(a.top(), a.height(), b.top(), b.height());
    // The root is left out because NearestScreen only compares gaps, and squares order them the
    // same way.
    return dx * dx + dy * dy;
}

// Where a stretch of length starts inside an area: where it was if it fits there, else as near as it fits;
// one longer than the area starts with it, so that its top-left corner shows.
int ClampInto(int start, int length, int areaStart, int areaLength)
{
    // Also keeps the upper bound below from falling under the lower one, which std::clamp does not
    // allow.
    if (length >= areaLength) {
        return areaStart;
    }
    // In an area from 0 of length 1920, a stretch of 800 that started at 1500 is clamped to 1120,
    // the last start at which it fits.
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

std::int64_t AreaOf(const QRect& rect)
{
    // An empty QRect can have a negative width and height, whose product would look like a real
    // area. The product is taken in 64 bits, since two large int sides can exceed 32.
    return rect.isEmpty() ? 0 : std::int64_t{rect.width()} * rect.height();
}

// Any one of these states means the window's geometry is not the rectangle to remember or to
// refit.
constexpr Qt::WindowStates NotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// How far a window's frame reaches beyond its rectangle on each side; nothing before the window system has
// framed it.
QMargins FrameOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    // QRect's right and bottom are inclusive in both rectangles, so the offset of one pixel
    // cancels out in the differences.
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

PlacementRect ToPlacementRect(const QRect& rect)
{
    // Adds the width instead of using right(), which is one less: left 10 and width 100 are stored
    // with right 110.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect ToQRect(const PlacementRect& rect)
{
    // The exclusive right 110 becomes the inclusive 109, which gives the width of 100 back. The
    // rectangle should have passed IsWindowRect first, so that right and bottom are above the
    // smallest int and the subtraction cannot overflow.
    return {QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)};
}

bool IsWindowRect(const PlacementRect& rect)
{
    // Taken in 64 bits because the edges can be any 32-bit numbers: from -2000000000 to 2000000000
    // the width is 4000000000, which the limit below rejects instead of letting it wrap.
    const auto width = static_cast<std::int64_t>(rect.right) - rect.left;
    const auto height = static_cast<std::int64_t>(rect.bottom) - rect.top;
    return width > 0 && height > 0 && width <= std::numeric_limits<int>::max() &&
           height <= std::numeric_limits<int>::max();
}

QByteArray EncodePlacement(const PlacementRect& rect)
{
    const auto bytes = ToBytes(rect);
    // The size is passed because the bytes are often zero and would otherwise end the value early;
    // QByteArray copies them, so the local array may go.
    return {reinterpret_cast<const char*>(bytes.data()), PlacementSize};
}

std::optional<PlacementRect> DecodePlacement(const QByteArray& value, const PlacementRect& current)
{
    // Also bounds the copy below, which writes into an array of exactly sixteen bytes.
    if (value.size() > PlacementSize) {
        return std::nullopt;
    }
    // Eight stored bytes replace left and top and keep the current right and bottom; an empty
    // value gives the current rectangle back. The mixture may have no positive size, so the caller
    // has to test it with IsWindowRect.
    auto bytes = ToBytes(current);
    std::copy(value.cbegin(), value.cend(), bytes.begin());
    return PlacementRect{GetLittleEndian(bytes, 0), GetLittleEndian(bytes, 4), GetLittleEndian(bytes, 8),
                         GetLittleEndian(bytes, 12)};
}

// The result points into screens and is valid only as long as that vector lives unchanged.
const ScreenArea* NearestScreen(const QRect& rect, const std::vector<ScreenArea>& screens)
{
    const ScreenArea* nearest = nullptr;
    std::int64_t largestPart = 0;
    double nearestGap = std::numeric_limits<double>::max();
    for (const ScreenArea& screen : screens) {
        const std::int64_t part = AreaOf(screen.geometry.intersected(rect));
        const double gap = Gap(rect, screen.geometry);
        // Once one screen holds a part of the rectangle, only a larger part wins and the gap no
        // longer counts. A window 800 by 600 with 300 columns on the first screen and 500 on the
        // second compares 180000 with 300000 and goes to the second. The strict comparisons keep
        // the earlier of two equal screens.
        if (part > largestPart || (largestPart == 0 && part == 0 && gap < nearestGap)) {
            nearest = &screen;
            largestPart = part;
            nearestGap = gap;
        }
    }
    return nearest;
}

QRect FitOnNearestScreen(const QRect& rect, const QMargins& frame, const std::vector<ScreenArea>& screens,
                         bool resizable)
{
    // The screen is chosen and the fit made for the outer rectangle, so that a title bar does not
    // end up outside the work area while the inside fits.
    const QRect outer = rect.marginsAdded(frame);
    const ScreenArea* screen = NearestScreen(outer, screens);
    if (screen == nullptr) {
        return rect;
    }
    const QRect& area = screen->workArea;
    QSize size = outer.size();
    if (resizable) {
        // Never less than a pixel inside the frame.
        size = size.boundedTo(area.size())
                   .expandedTo(QSize(frame.left() + frame.right() + 1, frame.top() + frame.bottom() + 1));
    }
    // The position is worked out from the size already reduced: an outer width of 2000 at 100 in a
    // work area from 0 to 1920 becomes 1920 wide and starts at 0.
    const QRect fitted(QPoint(ClampInto(outer.left(), size.width(), area.left(), area.width()),
                              ClampInto(outer.top(), size.height(), area.top(), area.height())),
                       size);
    // Takes off what marginsAdded put on, since callers pass the result to setGeometry, which
    // counts without the frame.
    return fitted.marginsRemoved(frame);
}

std::vector<ScreenArea> CurrentScreens()
{
    std::vector<ScreenArea> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
        screens.push_back({primary->geometry(), primary->availableGeometry()});
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The application's list holds the primary screen too, which is already in front.
        if (screen != primary) {
            screens.push_back({screen->geometry(), screen->availableGeometry()});
        }
    }
    return screens;
}

void PlacementMemory::Observe(Qt::WindowStates states, const QRect& geometry)
{
    // The rectangle of a maximised, minimised or full-screen window must not replace the normal
    // one that RestoredRect falls back on.
    if (!(states & NotNormal) && geometry.isValid()) {
        m_lastNormal = geometry;
    }
}

QRect PlacementMemory::RestoredRect(Qt::WindowStates states, const QRect& geometry,
                                    const QRect& normalGeometry) const
{
    // Tested before the minimised state, so a window that is both gets the normal geometry its
    // toolkit keeps, if that is valid.
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return normalGeometry.isValid() ? normalGeometry : m_lastNormal.value_or(geometry);
    }
    // Some window systems move a minimised window out of sight; it comes back where it was shown last.
    if (states & Qt::WindowMinimized) {
        return m_lastNormal.value_or(geometry);
    }
    return geometry;
}

PlacementKeeper::PlacementKeeper(QWidget& window, ScreenSource screens)
    : QObject(&window), m_window(window), m_screens(std::move(screens))
{
    // Of finds the keeper by this name; the two must change together.
    setObjectName(QStringLiteral("PlacementKeeper"));
    // Noted at once, so that a window minimised before any event arrives still has a rectangle to
    // return to.
    m_memory.Observe(window.windowState(), window.geometry());
    window.installEventFilter(this);
    for (QScreen* screen : QGuiApplication::screens()) {
        WatchScreen(screen);
    }
    // The screens' list changes before the window system has moved the window off a screen that went.
    const auto refitSoon = [this] {
        QMetaObject::invokeMethod(
            this, [this] { Refit(); }, Qt::QueuedConnection);
    };
    // The loop above connects only the screens present now; one plugged in later needs its own
    // connections.
    connect(qApp, &QGuiApplication::screenAdded, this, [this, refitSoon](QScreen* screen) {
        WatchScreen(screen);
        refitSoon();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, refitSoon);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, refitSoon);
}

void PlacementKeeper::WatchScreen(QScreen* screen)
{
    // A new size or scale of a screen changes the logical rectangles the window lives in.
    connect(screen, &QScreen::geometryChanged, this, &PlacementKeeper::Refit);
    connect(screen, &QScreen::availableGeometryChanged, this, &PlacementKeeper::Refit);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &PlacementKeeper::Refit);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &PlacementKeeper::Refit);
}

QRect PlacementKeeper::RestoredRect() const
{
    return m_memory.RestoredRect(m_window.windowState(), m_window.geometry(), m_window.normalGeometry());
}

void PlacementKeeper::Refit()
{
    if (m_window.windowState() & NotNormal) {
        return;
    }
    const QRect current = m_window.geometry();
    // Equal smallest and largest sizes mean a fixed size, which the fit must move but not shrink.
    const bool resizable = m_window.minimumSize() != m_window.maximumSize();
    const QRect fitted = FitOnNearestScreen(current, FrameOf(m_window), m_screens(), resizable);
    // An unchanged rectangle is not set again, which would only disturb the window for nothing.
    if (fitted != current) {
        m_window.setGeometry(fitted);
    }
}

PlacementKeeper* PlacementKeeper::Of(const QWidget& window)
{
    // Looks at direct children only, so the keeper of a window nested deeper is not taken for this
    // one's.
    return window.findChild<PlacementKeeper*>(QStringLiteral("PlacementKeeper"), Qt::FindDirectChildrenOnly);
}

bool PlacementKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            m_memory.Observe(m_window.windowState(), m_window.geometry());
            break;
        case QEvent::Show:
            // The window may have taken another size since it was placed, to fit what it shows.
            if (!m_shown) {
                // Set before the fit and never cleared, so hiding and showing the window again
                // leaves it where the user has put it.
                m_shown = true;
                Refit();
            }
            break;
        default:
            break;
        }
    }
    // The filter only watches; the window still receives its events.
    return QObject::eventFilter(watched, event);
}

void RestoreWindowPlacement(QWidget& window, QSettings& settings)
{
    // A second restore uses the keeper already there, since another one would filter the same
    // events twice.
    PlacementKeeper* keeper = PlacementKeeper::Of(window);
    if (keeper == nullptr) {
        keeper = new PlacementKeeper(window); // the window's child
    }
    const QVariant stored = settings.value(QLatin1String(SettingKeys::WindowPosition));
    // Anything but bytes is a damaged value, and is treated like a missing one.
    if (stored.typeId() != QMetaType::QByteArray) {
        return;
    }
    const auto decoded = DecodePlacement(stored.toByteArray(), ToPlacementRect(keeper->RestoredRect()));
    // Rejected after decoding, because a short value may combine with the current rectangle into
    // one without a positive size.
    if (!decoded || !IsWindowRect(*decoded)) {
        return;
    }
    window.setGeometry(FitOnNearestScreen(ToQRect(*decoded), FrameOf(window), CurrentScreens()));
}

void RestoreWindowPlacement(QWidget& window)
{
    RestoreWindowPlacement(window, *OpenProgramSettings());
}

void SaveWindowPlacement(const QWidget& window, QSettings& settings)
{
    const PlacementKeeper* keeper = PlacementKeeper::Of(window);
    // Without a keeper an empty memory is asked, so a minimised window is saved with the geometry
    // it reports.
    const QRect restored = keeper != nullptr
                               ? keeper->RestoredRect()
                               : PlacementMemory().RestoredRect(window.windowState(), window.geometry(),
                                                                window.normalGeometry());
    settings.setValue(QLatin1String(SettingKeys::WindowPosition), EncodePlacement(ToPlacementRect(restored)));
    // Writes the value out now instead of leaving it to the settings' own later write.
    settings.sync();
}

void SaveWindowPlacement(const QWidget& window)
{
    SaveWindowPlacement(window, *OpenProgramSettings());
}

} // namespace Harunami
