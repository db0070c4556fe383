// SPDX-License-Identifier: MIT
#include "app/shell/ViewNotify.h"

#include <QWidget>
#include <algorithm>

namespace Harunami {

namespace {
// Views may sit inside container widgets of their host, so the receiver is the nearest ancestor that
// takes notifications; a modal dialog's parent is its owner, which covers the user manager.
IViewNotifyReceiver* ReceiverAbove(const QWidget& sender)
{
    for (QWidget* w = sender.parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* receiver = dynamic_cast<IViewNotifyReceiver*>(w)) {
            return receiver;
        }
    }
    return nullptr;
}
} // namespace

void IViewNotifyReceiver::OnUserDeleted(const QWidget&) {}

bool SendViewNotify(const QWidget& sender, std::uint16_t code, std::uint16_t characterId)
{
    IViewNotifyReceiver* receiver = ReceiverAbove(sender);
    if (receiver == nullptr) {
        return false;
    }
    receiver->OnViewNotify(sender, PackViewNotify(code, characterId));
    return true;
}

bool SendUserDeleted(const QWidget& sender)
{
    IViewNotifyReceiver* receiver = ReceiverAbove(sender);
    if (receiver == nullptr) {
        return false;
    }
    receiver->OnUserDeleted(sender);
    return true;
}

void ViewNotifyMap::On(const QWidget& sender, std::uint16_t code, Handler handler)
{
    const auto same = [&](const Entry& e) { return e.sender == &sender && e.code == code; };
    if (auto it = std::find_if(m_entries.begin(), m_entries.end(), same); it != m_entries.end()) {
        it->handler = std::move(handler);
        return;
    }
    m_entries.push_back({&sender, code, std::move(handler)});
}

bool ViewNotifyMap::Dispatch(const QWidget& sender, std::uint32_t parameter) const
{
    const std::uint16_t code = ViewNotifyCode(parameter);
    for (const Entry& e : m_entries) {
        if (e.sender == &sender && e.code == code) {
            // Copy first: the handler may re-register and so replace itself while it runs.
            const Handler handler = e.handler;
            handler(ViewNotifyCharacterId(parameter));
            return true;
        }
    }
    return false;
}

} // namespace Harunami
