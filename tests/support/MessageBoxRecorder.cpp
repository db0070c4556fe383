// SPDX-License-Identifier: MIT
#include "support/MessageBoxRecorder.h"

namespace HarunamiTest {

// Stands in for the message box presenter in tests, so that code under test gets an answer at
// once. Present records the request, runs the hook and then answers from the script or by a
// default. The scope is the last member declared, so the lists and the hook exist before it
// receives this object and outlive it at the end.
MessageBoxRecorder::MessageBoxRecorder() : m_scope(*this) {}

MessageBoxRecorder::~MessageBoxRecorder() = default;

Harunami::MessageResult MessageBoxRecorder::Present(const Harunami::MessageBoxRequest& request)
{
    requests.push_back(request);
    if (onPresent) {
        onPresent(request);
    }
    // Read after the hook has run, so the hook may still queue the answer for the very box it was
    // called for.
    if (!answers.empty()) {
        const Harunami::MessageResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    switch (request.buttons) {
    case Harunami::MessageButtons::Ok:
        return Harunami::MessageResult::Ok;
    case Harunami::MessageButtons::YesNo:
        return Harunami::MessageResult::Yes;
    case Harunami::MessageButtons::RetrySaveCopyDiscard:
        // Retry would ask again for as long as the fault lasts.
        return Harunami::MessageResult::Discard;
    }
    return Harunami::MessageResult::Ok;
}

QStringList MessageBoxRecorder::Titles() const
{
    QStringList titles;
    for (const Harunami::MessageBoxRequest& request : requests) {
        titles.append(request.title);
    }
    return titles;
}

QStringList MessageBoxRecorder::Texts() const
{
    QStringList texts;
    for (const Harunami::MessageBoxRequest& request : requests) {
        texts.append(request.text);
    }
    return texts;
}

} // namespace HarunamiTest
