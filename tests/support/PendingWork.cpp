// SPDX-License-Identifier: MIT
#include "support/PendingWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QtGlobal>

namespace HarunamiTest {

namespace {
// More rounds than any chain of posted work in the program needs.
constexpr int MostRounds = 100;

// Counts the events the application delivers, to see whether a round found anything to do.
class EventCounter : public QObject
{
public:
    int events = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Painting follows from the work but leaves nothing behind.
        if (event->type() != QEvent::Paint && event->type() != QEvent::UpdateRequest) {
            ++events;
        }
        return false;
    }
};
} // namespace

int RunPendingWork()
{
    EventCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    int rounds = 0;
    for (; rounds < MostRounds; ++rounds) {
        counter.events = 0;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (counter.events == 0) {
            break;
        }
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    if (rounds == MostRounds) {
        qWarning("RunPendingWork: work still pending after %d rounds", MostRounds);
    }
    return rounds;
}

} // namespace HarunamiTest
