// SPDX-License-Identifier: MIT
#include "app/shell/TerminationSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Harunami {

namespace {
// The pipe's write end for the handler; -1 while no object has the handlers.
std::atomic<int> g_writeEnd{-1};

// Carries signals from the handler to the event loop through a pipe. The handler writes one byte
// per signal; the notifier on the read end calls Drain, which emits Received for each byte. The
// constructor readies the pipe before installing handlers, and the destructor restores them before
// closing it. The handler preserves errno because it can interrupt code that is about to check it.
extern "C" void WriteSignalNumber(int number)
{
    const int saved = errno;
    const int descriptor = g_writeEnd.load();
    if (descriptor >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // Non-blocking: with the pipe full, the signals waiting there already close the program.
        static_cast<void>(::write(descriptor, &byte, 1));
    }
    errno = saved;
}
} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the descriptor lock-free");
    int ends[2];
    // Returning here leaves m_notifier null and m_replaced all false, so IsInstalled reports false
    // and the destructor undoes nothing.
    if (g_writeEnd.load() >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    g_writeEnd.store(m_writeEnd);
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::Drain);

    struct sigaction action = {};
    action.sa_handler = WriteSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Handled.size(); ++i) {
        struct sigaction& previous = m_previous[i];
        // A null new action only queries the current one. For SIG_IGN, m_replaced[i] stays false,
        // so the destructor skips that signal too.
        if (::sigaction(Handled[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
            continue;
        }
        m_replaced[i] = ::sigaction(Handled[i], &action, nullptr) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    for (std::size_t i = 0; i < Handled.size(); ++i) {
        if (m_replaced[i]) {
            ::sigaction(Handled[i], &m_previous[i], nullptr);
        }
    }
    if (m_notifier) {
        g_writeEnd.store(-1);
        m_notifier.reset();
        ::close(m_readEnd);
        ::close(m_writeEnd);
    }
}

void TerminationSignals::Drain()
{
    unsigned char numbers[64];
    for (;;) {
        const ssize_t got = ::read(m_readEnd, numbers, sizeof numbers);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // The usual way out is EAGAIN: the read end is non-blocking, so an emptied pipe ends
            // the loop instead of stalling the event loop.
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            emit Received(numbers[i]);
        }
    }
}

} // namespace Harunami
