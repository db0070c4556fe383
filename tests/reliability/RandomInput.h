// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace Harunami {
class CanvasWindow;
class MainFrame;
} // namespace Harunami

namespace HarunamiCommon {
class ElementVariant;
} // namespace HarunamiCommon

namespace RandomRun {

// The heap's live bytes now: AddressSanitizer's count in a sanitizer build, the C library's otherwise.
std::size_t LiveHeapBytes();

// Random mouse and key events for whatever window the program shows: the open pop-up menu, else the modal
// dialog, else the main window. Each step schedules the next before it acts, so that steps go on inside the
// event loop of a modal dialog the act opens. After the last event it closes pop-ups and dialogs one by one
// and then the main window, which ends the program's event loop.
class RandomInput : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        // Mouse and key events to send.
        std::uint64_t events = 20000;
        // Wall time after which no more are sent, however many went.
        std::chrono::seconds budget{1200};
        std::uint32_t seed = 20240611;
        // Live heap samples are taken every this many events.
        std::uint64_t sampleEvery = 500;
    };

    // mainWindow gives the program's main window, or null between two runs of it.
    RandomInput(const Limits& limits, std::function<QWidget*()> mainWindow);

    // Schedules the first step.
    void Start();
    // Whether the last event went and every window was closed again.
    bool Finished() const { return m_finished; }

    // What the run did.
    std::uint64_t Events() const { return m_events; }
    std::uint64_t Actions() const { return m_actions; }
    // Events by the kind of window they went to (the main window counted by the view it showed).
    const std::map<std::string, std::uint64_t>& EventsByWindow() const { return m_byWindow; }
    // The longest time between two steps: how long the program kept the event loop from running.
    std::chrono::milliseconds LongestPause() const { return std::chrono::milliseconds(m_longestPause); }
    // Titles of the message boxes shown, with their counts.
    const std::map<std::string, int>& MessageBoxes() const { return m_messageBoxes; }
    // Live heap bytes by event count.
    const std::vector<std::pair<std::uint64_t, std::size_t>>& HeapSamples() const { return m_heapSamples; }
    // Addresses the program asked the desktop to open, with their counts.
    const std::map<QString, int>& OpenedUrls() const { return m_openedUrls; }
    // Whether the budget ran out before the last event.
    bool OutOfTime() const { return m_outOfTime; }

public slots:
    // Takes the place of the desktop's browser and mail program.
    void OpenUrl(const QUrl& url);

private:
    void Step();
    void Unwind();
    QWidget* TargetWindow() const;
    std::string KindOf(QWidget& window) const;
    void Act(QWidget& window);
    void ActOnMenu(QMenu& menu);
    // Now and then the learner knows the answer; false when the view shown asks nothing it could know.
    bool ActKnowingly(Harunami::MainFrame& frame);
    void WriteStroke(Harunami::CanvasWindow& canvas, const HarunamiCommon::ElementVariant& variant,
                     std::uint16_t index);
    // The character whose readings and meaning the lesson shows; 0xFFFF when none matches.
    std::uint16_t CharacterShown(const QString& on, const QString& kun, const QString& meaning);
    void Click(QWidget& widget, Qt::MouseButton button, bool twice);
    void Stroke(QWidget& widget);
    void Wheel(QWidget& widget);
    void Key(QWidget& window);
    void Type(QWidget& window);
    QWidget* PickWidget(QWidget& window);
    QPoint PointIn(const QWidget& widget);
    int Below(int bound);
    bool Chance(double probability);
    void Count(std::uint64_t events);

    Limits m_limits;
    std::function<QWidget*()> m_mainWindow;
    std::mt19937 m_random;
    QElapsedTimer m_clock;
    qint64 m_lastStep = -1;
    qint64 m_longestPause = 0;
    std::uint64_t m_events = 0;
    std::uint64_t m_actions = 0;
    std::uint64_t m_nextSample = 0;
    std::string m_currentKind;
    // Actions in a row that went to the same kind of window.
    std::uint64_t m_actionsHere = 0;
    bool m_stopping = false;
    bool m_finished = false;
    bool m_outOfTime = false;
    std::map<std::string, std::uint64_t> m_byWindow;
    std::map<std::string, int> m_messageBoxes;
    std::vector<std::pair<std::uint64_t, std::size_t>> m_heapSamples;
    std::map<QString, int> m_openedUrls;
    QPointer<QWidget> m_lastMessageBox;
    // Characters by the texts a lesson shows for them, made on first use.
    std::map<std::string, std::uint16_t> m_charactersByText;
};

} // namespace RandomRun
