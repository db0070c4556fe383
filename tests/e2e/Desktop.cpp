// SPDX-License-Identifier: MIT
#include "e2e/Desktop.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <stdexcept>

namespace E2e {

namespace {
// Finds windows and sends input by running xdotool once per action, while screenshots come from
// Qt. Titles become anchored, escaped patterns because xdotool searches by regular expression and
// would otherwise accept longer titles too. Lookups take the first window id printed, and the
// waiting methods repeat them through WaitUntil. Input commands end with a short sleep inside
// xdotool where the program needs time to react, so a call returns only after it.
QString Exactly(const QString& title)
{
    return QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
}
} // namespace

Desktop::Desktop(QString artifacts) : m_artifacts(std::move(artifacts))
{
    // Reads the member because the parameter has been moved from. The folder must exist before
    // Save, as saving an image does not create it.
    QDir().mkpath(m_artifacts);
}

// Blocks until xdotool exits, so consecutive calls act in order. A search without a match prints
// nothing, which callers read as no window.
QString Desktop::XDo(const QStringList& arguments) const
{
    QProcess xdo;
    xdo.start(QStringLiteral("xdotool"), arguments);
    // Also false when xdotool cannot be started, so that case throws as well.
    if (!xdo.waitForFinished(60000)) {
        xdo.kill();
        throw std::runtime_error("xdotool did not finish: " + arguments.join(' ').toStdString());
    }
    return QString::fromLocal8Bit(xdo.readAllStandardOutput());
}

bool Desktop::HasWindow(const QString& title) const
{
    return !XDo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 Exactly(title)})
                .trimmed()
                .isEmpty();
}

std::optional<QRect> Desktop::Maximise(const QString& title) const
{
    const QString window = XDo({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), Exactly(title)})
                               .section(QLatin1Char('\n'), 0, 0)
                               .trimmed();
    // Maximise does not wait for the window to appear; it must already be shown.
    if (window.isEmpty()) {
        return std::nullopt;
    }
    // There is no window manager on this display: the window is moved and sized to the screen directly.
    XDo({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("0"),
         QStringLiteral("0")});
    // The percentages refer to the screen, and --sync holds xdotool until the change has happened,
    // so the geometry read next is the new one.
    XDo({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("100%"),
         QStringLiteral("100%")});
    return WaitForWindow(title, std::chrono::seconds(10));
}

std::optional<QRect> Desktop::WaitForWindow(const QString& title, std::chrono::milliseconds timeout) const
{
    QString window;
    // WaitUntil tests the condition before the clock, so even a zero timeout searches once. The id
    // found last stays in window for the geometry query.
    const bool found = WaitUntil(
        [&] {
            window = XDo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          Exactly(title)})
                         .section(QLatin1Char('\n'), 0, 0)
                         .trimmed();
            return !window.isEmpty();
        },
        timeout);
    if (!found) {
        return std::nullopt;
    }
    // Without a window manager a top-level X window is the client area itself.
    const QString shell = XDo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QRect rect;
    // Lines look like WIDTH=800; other keys are skipped.
    for (const QString& line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (key == QLatin1String("X")) {
            // Moving keeps the size, and setWidth and setHeight keep the corner, so the lines may
            // come in any order. With setLeft, a later X would change the width.
            rect.moveLeft(value);
        } else if (key == QLatin1String("Y")) {
            rect.moveTop(value);
        } else if (key == QLatin1String("WIDTH")) {
            rect.setWidth(value);
        } else if (key == QLatin1String("HEIGHT")) {
            rect.setHeight(value);
        }
    }
    return rect;
}

bool Desktop::WaitForWindowGone(const QString& title, std::chrono::milliseconds timeout) const
{
    return WaitUntil([&] { return !HasWindow(title); }, timeout);
}

void Desktop::Click(QPoint at, bool twice) const
{
    // One command line does it all: the pointer rests 0.1 s before the press, and the 80 ms
    // between repeats is short enough to count as a double click. The last "1" before the final
    // sleep is the left button.
    XDo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
         QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("--repeat"),
         twice ? QStringLiteral("2") : QStringLiteral("1"), QStringLiteral("--delay"), QStringLiteral("80"),
         QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")});
}

void Desktop::Drag(const std::vector<QPoint>& path) const
{
    if (path.empty()) {
        return;
    }
    // The whole drag is a single xdotool run, so no process start interrupts the movement while
    // the button is down.
    QStringList arguments{QStringLiteral("mousemove"),
                          QString::number(path.front().x()),
                          QString::number(path.front().y()),
                          QStringLiteral("sleep"),
                          QStringLiteral("0.05"),
                          QStringLiteral("mousedown"),
                          QStringLiteral("1")};
    // Starts again at the front point, so a path of one point still gives a press and a release.
    // Each point adds 0.03 s: 100 points take about 3 s, and some 2000 would reach the 60 s limit
    // in XDo.
    for (const QPoint& point : path) {
        arguments << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
                  << QString::number(point.x()) << QString::number(point.y());
    }
    arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup")
              << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.1");
    XDo(arguments);
}

void Desktop::Type(const QString& text) const
{
    XDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void Desktop::Key(const QString& name) const
{
    XDo({QStringLiteral("key"), name, QStringLiteral("sleep"), QStringLiteral("0.2")});
}

QImage Desktop::Screenshot() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window 0 stands for the whole screen; without a screen the result is a null image.
    return screen != nullptr ? screen->grabWindow(0).toImage() : QImage();
}

QImage Desktop::Save(const QString& name)
{
    QImage shot = Screenshot();
    // The counter rises before use and is padded to two digits, so a first Save("menu") writes
    // 01-menu.png and files sort in the order taken.
    shot.save(QDir(m_artifacts)
                  .filePath(QStringLiteral("%1-%2.png").arg(++m_shots, 2, 10, QLatin1Char('0')).arg(name)));
    return shot;
}

void Pause(std::chrono::milliseconds timeout)
{
    // Blocks the calling thread without handling Qt events. The cast needs a timeout that is not
    // negative.
    QThread::msleep(static_cast<unsigned long>(timeout.count()));
}

} // namespace E2e
