// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/MessageBox.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace HarunamiTest {

// Takes the program's message boxes while it exists: records each instead of showing it and answers it with
// the next scripted answer, or with OK (an OK box), Yes (a question) and Close Without Saving (a failed save)
// when the script has run out.
class MessageBoxRecorder final : public Harunami::IMessageBoxPresenter
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder() override;
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    Harunami::MessageResult Present(const Harunami::MessageBoxRequest& request) override;

    // Every box asked for, in order.
    std::vector<Harunami::MessageBoxRequest> requests;
    // The answers to give, first to last.
    std::deque<Harunami::MessageResult> answers;
    // Runs for each box as it is asked for, before it is answered.
    std::function<void(const Harunami::MessageBoxRequest&)> onPresent;

    // The titles and the texts of the boxes, in order.
    QStringList Titles() const;
    QStringList Texts() const;

private:
    Harunami::ScopedMessageBoxPresenter m_scope;
};

} // namespace HarunamiTest
