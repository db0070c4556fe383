// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

namespace E2e {

// The X display the program runs on, seen and driven from outside the program: windows found by title
// with xdotool, the real mouse and keyboard through xdotool, screenshots of the whole screen.
class Desktop
{
public:
    // Screenshots are saved under artifacts, numbered in order.
    explicit Desktop(QString artifacts);

    // The client rectangle of the shown top-level window titled exactly title, waiting up to timeout.
    std::optional<QRect> WaitForWindow(const QString& title, std::chrono::milliseconds timeout) const;
    // Whether a shown window titled exactly title exists now.
    bool HasWindow(const QString& title) const;
    // Waits until no shown window is titled title; false when one still is after timeout.
    bool WaitForWindowGone(const QString& title, std::chrono::milliseconds timeout) const;
    // Makes the shown window titled title take the whole screen, as a window manager maximises it, and
    // returns its new client rectangle.
    std::optional<QRect> Maximise(const QString& title) const;

    // Clicks (or double-clicks) the left button at a screen point.
    void Click(QPoint at, bool twice = false) const;
    // Presses the left button at the first point, moves through the others and releases at the last,
    // slowly enough that no move is merged with the next.
    void Drag(const std::vector<QPoint>& path) const;
    // Types text into the window that has the keyboard focus.
    void Type(const QString& text) const;
    // Presses a key by its X name ("Return", "Escape", "alt+a").
    void Key(const QString& name) const;

    // The whole screen now.
    QImage Screenshot() const;
    // Saves the whole screen as <artifacts>/<nn>-<name>.png and returns the picture.
    QImage Save(const QString& name);

private:
    // Runs xdotool with arguments; its standard output.
    QString XDo(const QStringList& arguments) const;

    QString m_artifacts;
    int m_shots = 0;
};

// Waits until condition holds, letting the program work meanwhile; false when it still does not after
// timeout.
template <typename Condition> bool WaitUntil(Condition&& condition, std::chrono::milliseconds timeout);

// Lets timeout pass.
void Pause(std::chrono::milliseconds timeout);

} // namespace E2e

#include <QElapsedTimer>
#include <QThread>

template <typename Condition> bool E2e::WaitUntil(Condition&& condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition()) {
            return true;
        }
        if (clock.elapsed() > timeout.count()) {
            return false;
        }
        QThread::msleep(50);
    }
}
