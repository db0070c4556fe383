// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>

namespace Harunami {

// Runs an update of control states once the event loop is idle: requests made before it runs are merged into
// one, so a view recomputes its buttons once after a burst of commands and notifications.
class IdleUpdate : public QObject
{
    Q_OBJECT

public:
    // update runs on the owner's thread; the object goes with owner.
    IdleUpdate(QObject& owner, std::function<void()> update);

    // Schedules the update for the next idle moment.
    void Request();
    // Whether an update is scheduled and has not run yet.
    bool Pending() const { return m_pending; }

private:
    std::function<void()> m_update;
    bool m_pending = false;
};

} // namespace Harunami
