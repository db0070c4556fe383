// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <array>
#include <csignal>
#include <memory>

class QSocketNotifier;

namespace Harunami {

// Turns SIGTERM, SIGHUP and SIGINT (logout, shutdown, a closed terminal, Ctrl+C) into a Qt signal. The
// handler does nothing but write the signal's number into a pipe; the event loop reads it and emits
// Received. The handlers are in place while the object lives, one object at a time; a signal the program
// was started with ignored (nohup, a background job) stays ignored.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // The signals handled.
    static constexpr std::array<int, 3> Handled = {SIGTERM, SIGHUP, SIGINT};

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the handlers are in place: not when another object has them or no pipe could be made.
    bool IsInstalled() const { return m_notifier != nullptr; }

signals:
    // One of the signals arrived; emitted from the event loop.
    void Received(int signalNumber);

private:
    void Drain();

    int m_readEnd = -1;
    int m_writeEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::array<struct sigaction, Handled.size()> m_previous = {};
    std::array<bool, Handled.size()> m_replaced = {};
};

} // namespace Harunami
