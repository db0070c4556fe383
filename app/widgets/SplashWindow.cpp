// SPDX-License-Identifier: MIT
#include "app/widgets/SplashWindow.h"

#include <QDeadlineTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <utility>

namespace Harunami {

namespace {

// Where the bar sits in the client area, as the artwork leaves room for it.
constexpr int BarInset = 20;
constexpr int BarTop = 230;
constexpr int BarBottom = 240;

// Milliseconds between two repaints while the position moves.
constexpr qint64 RepaintInterval = 15;

// The bar keeps its range in ints; larger values stop at the largest int.
int ToBarValue(std::uint32_t value)
{
    return static_cast<int>(std::min<std::uint32_t>(value, std::numeric_limits<int>::max()));
}

} // namespace

// The pop-up itself: a thin border around the picture, copied unscaled into the client area.
class SplashWindow::Surface : public QFrame
{
public:
    explicit Surface(const QPixmap& picture)
        : QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(picture)
    {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter painter(this);
            painter.setClipRect(contentsRect());
            painter.drawPixmap(contentsRect().topLeft(), m_picture);
        }
        // The border.
        QFrame::paintEvent(event);
    }

private:
    const QPixmap& m_picture;
};

SplashWindow::SplashWindow(QString picture) : m_pictureName(std::move(picture)) {}

SplashWindow::~SplashWindow()
{
    Close();
}

void SplashWindow::Show()
{
    if (m_window) {
        return;
    }
    m_picture = QPixmap(m_pictureName);
    if (m_picture.isNull() || m_picture.width() <= 0 || m_picture.height() <= 0) {
        return;
    }
    m_window = std::make_unique<Surface>(m_picture);
    m_window->setFixedSize(m_picture.size());

    const QRect client = m_window->contentsRect();
    m_progressBar = new QProgressBar(m_window.get());
    m_progressBar->setTextVisible(false);
    m_progressBar->setGeometry(client.left() + BarInset, client.top() + BarTop, client.width() - 2 * BarInset,
                               BarBottom - BarTop);
    // A first look until the preload gives its own range.
    m_progressBar->setRange(0, 100);
    m_position = 75;
    m_progressBar->setValue(m_position);
    m_paintedWidth = FilledWidth();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), m_window->size());
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    // The preload keeps the thread busy from here on: wait briefly until the window system maps the window,
    // then paint it at once so it does not stay blank.
    const QDeadlineTimer deadline(500);
    while (m_window->windowHandle() != nullptr && !m_window->windowHandle()->isExposed() &&
           !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    m_window->repaint();
    m_sinceRepaint.start();
}

void SplashWindow::SetPosition(std::uint32_t position)
{
    if (m_progressBar == nullptr) {
        return;
    }
    // Like the platform's progress bar, a position outside the range stops at its ends.
    m_position = std::clamp(ToBarValue(position), m_progressBar->minimum(), m_progressBar->maximum());
    // A repaint costs about a quarter of a millisecond and a preload reports thousands of steps: repaint when
    // one more pixel of the bar would be filled, but no more often than a screen refreshes.
    if (FilledWidth() != m_paintedWidth && m_sinceRepaint.hasExpired(RepaintInterval)) {
        RepaintBar();
    }
}

void SplashWindow::SetRange(std::uint32_t low, std::uint32_t high)
{
    if (m_progressBar == nullptr) {
        return;
    }
    m_progressBar->setRange(ToBarValue(low), ToBarValue(high));
    m_position = std::clamp(m_position, m_progressBar->minimum(), m_progressBar->maximum());
    RepaintBar();
}

int SplashWindow::Position() const
{
    return m_position;
}

int SplashWindow::FilledWidth() const
{
    const auto span = static_cast<std::int64_t>(m_progressBar->maximum()) - m_progressBar->minimum();
    if (span <= 0) {
        return m_progressBar->width();
    }
    const auto done = static_cast<std::int64_t>(m_position) - m_progressBar->minimum();
    return static_cast<int>(done * m_progressBar->width() / span);
}

void SplashWindow::RepaintBar()
{
    // The bar would repaint itself on its own schedule inside setValue; paint once, here.
    m_progressBar->setUpdatesEnabled(false);
    m_progressBar->setValue(m_position);
    m_progressBar->setUpdatesEnabled(true);
    m_progressBar->repaint();
    m_paintedWidth = FilledWidth();
    m_sinceRepaint.start();
}

void SplashWindow::Close()
{
    m_progressBar = nullptr;
    m_window.reset();
}

QWidget* SplashWindow::Window() const
{
    return m_window.get();
}

const QProgressBar* SplashWindow::ProgressBar() const
{
    return m_progressBar;
}

} // namespace Harunami
