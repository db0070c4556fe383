// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <vector>

namespace HarunamiTest {

// Records the signals of views in the order they came, with their arguments, and may answer one as the main
// frame would: the receiver the views report to in a test.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    // One signal as it came.
    struct Signal
    {
        const QObject* sender = nullptr;
        QString name;
        QVariantList arguments;
    };

    // Records signal of sender under name.
    template <typename Sender, typename... Arguments>
    void Watch(const Sender* sender, void (Sender::*signal)(Arguments...), const QString& name)
    {
        connect(sender, signal, this, [this, sender, name](Arguments... arguments) {
            m_signals.push_back({sender, name, QVariantList{QVariant::fromValue(arguments)...}});
            Answer(name);
        });
    }

    // Runs reaction each time a signal recorded under name comes, after recording it.
    void OnSignal(const QString& name, std::function<void()> reaction);

    // The signals so far.
    const std::vector<Signal>& Signals() const { return m_signals; }
    // Their names, in order.
    QStringList Names() const;
    // Forgets the signals so far.
    void Clear() { m_signals.clear(); }

private:
    void Answer(const QString& name);

    std::vector<Signal> m_signals;
    std::map<QString, std::function<void()>> m_reactions;
};

} // namespace HarunamiTest
