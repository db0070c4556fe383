// SPDX-License-Identifier: MIT
#include "support/SignalRecorder.h"

namespace HarunamiTest {

void SignalRecorder::OnSignal(const QString& name, std::function<void()> reaction)
{
    m_reactions[name] = std::move(reaction);
}

QStringList SignalRecorder::Names() const
{
    QStringList names;
    for (const Signal& signal : m_signals) {
        names.append(signal.name);
    }
    return names;
}

void SignalRecorder::Answer(const QString& name)
{
    if (const auto it = m_reactions.find(name); it != m_reactions.end() && it->second) {
        // A copy: the reaction may set another one for the same name.
        const std::function<void()> reaction = it->second;
        reaction();
    }
}

} // namespace HarunamiTest
