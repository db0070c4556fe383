// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace Harunami {

// The icon of a message box.
enum class MessageIcon
{
    None,
    Error,
    Warning,
    Information,
    Question,
};

// The buttons of a message box.
enum class MessageButtons
{
    Ok,
    YesNo,
    // A save that failed at close: Retry, Save a Copy Elsewhere..., Close Without Saving.
    RetrySaveCopyDiscard,
};

// The button that ended a message box.
enum class MessageResult
{
    Ok,
    Yes,
    No,
    Retry,
    SaveCopy,
    Discard,
};

// Everything a message box shows; owner may be null for a box without owner window.
struct MessageBoxRequest
{
    QWidget* owner = nullptr;
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

// Puts a message box in front of the learner and waits for the answer; replaceable so tests need not block.
class IMessageBoxPresenter
{
public:
    virtual ~IMessageBoxPresenter() = default;
    // Shows the box modally and returns the button pressed.
    virtual MessageResult Present(const MessageBoxRequest& request) = 0;
};

// Shows a modal message box through the current presenter and returns the button pressed.
MessageResult ShowMessageBox(QWidget* owner, const QString& text, const QString& title, MessageIcon icon,
                             MessageButtons buttons);

// The presenter that shows a real QMessageBox owned by the request's owner.
std::unique_ptr<IMessageBoxPresenter> MakeWidgetMessageBoxPresenter();

// Puts presenter in charge for the lifetime of this object, then restores the one before it.
class ScopedMessageBoxPresenter
{
public:
    explicit ScopedMessageBoxPresenter(IMessageBoxPresenter& presenter);
    ~ScopedMessageBoxPresenter();
    ScopedMessageBoxPresenter(const ScopedMessageBoxPresenter&) = delete;
    ScopedMessageBoxPresenter& operator=(const ScopedMessageBoxPresenter&) = delete;

private:
    IMessageBoxPresenter* m_previous;
};

} // namespace Harunami
