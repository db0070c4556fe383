// SPDX-License-Identifier: MIT
#include "app/widgets/IdleUpdate.h"

#include <QTimer>
#include <utility>

namespace Harunami {

IdleUpdate::IdleUpdate(QObject& owner, std::function<void()> update)
    : QObject(&owner), m_update(std::move(update))
{}

void IdleUpdate::Request()
{
    if (m_pending) {
        return;
    }
    m_pending = true;
    // A zero timer fires once the events already queued are handled: the loop's idle moment.
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        m_update();
    });
}

} // namespace Harunami
