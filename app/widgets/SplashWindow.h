// SPDX-License-Identifier: MIT
#pragma once

#include "common/IProgress.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <memory>

class QProgressBar;
class QWidget;

namespace Harunami {

// The window shown while the database loads: the program's picture with a progress bar under the artwork.
// It is also the preload's progress callback, and repaints the bar at once although no events are processed.
class SplashWindow : public HarunamiCommon::IProgress
{
public:
    // The resource of the program's own picture.
    static constexpr auto DefaultPicture = ":/harunami/splash.png";

    // No window yet; picture names the image file or resource to show.
    explicit SplashWindow(QString picture = QString::fromLatin1(DefaultPicture));
    ~SplashWindow() override;
    SplashWindow(const SplashWindow&) = delete;
    SplashWindow& operator=(const SplashWindow&) = delete;

    // Creates, centres and shows the window; without a readable picture nothing is shown and the progress
    // calls do nothing visible.
    void Show();
    // Moves the bar to position (kept inside the range); repaints it before returning when it looks
    // different, at most about 60 times a second.
    void SetPosition(std::uint32_t position) override;
    // Gives the bar a new range and repaints it before returning.
    void SetRange(std::uint32_t low, std::uint32_t high) override;
    // Destroys the window if it still exists.
    void Close();

    // The last position given, inside the range; the bar shows it at its next repaint.
    int Position() const;
    // The window while it is shown, otherwise nullptr.
    QWidget* Window() const;
    // The progress bar while the window is shown, otherwise nullptr.
    const QProgressBar* ProgressBar() const;

private:
    class Surface;

    // How many pixels of the bar the position fills.
    int FilledWidth() const;
    void RepaintBar();

    QString m_pictureName;
    std::unique_ptr<Surface> m_window;
    QProgressBar* m_progressBar = nullptr; // a child of m_window
    QPixmap m_picture;
    int m_position = 0;
    int m_paintedWidth = -1; // FilledWidth() when the bar was last repainted
    QElapsedTimer m_sinceRepaint;
};

} // namespace Harunami
