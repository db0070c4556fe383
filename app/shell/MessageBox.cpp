// SPDX-License-Identifier: MIT
#include "app/shell/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace Harunami {

namespace {
// Shows message boxes through a replaceable presenter. ShowMessageBox packs its arguments into a
// request and hands it to the presenter in force: the one set by the innermost
// ScopedMessageBoxPresenter, or else a shared default made from this class. Here the request
// becomes a modal QMessageBox, and the button pressed is translated into a MessageResult.
class WidgetMessageBoxPresenter final : public IMessageBoxPresenter
{
public:
    MessageResult Present(const MessageBoxRequest& request) override
    {
        QMessageBox box(request.owner);
        box.setText(request.text);
        // Texts come from data files and user names: never read them as markup.
        box.setTextFormat(Qt::PlainText);
        box.setWindowTitle(request.title);
        box.setIcon(IconOf(request.icon));
        // This set has buttons with their own texts, so it is added and evaluated separately from
        // the standard ones below.
        if (request.buttons == MessageButtons::RetrySaveCopyDiscard) {
            return PresentFailedSave(box);
        }
        if (request.buttons == MessageButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            // Escape or the close box answers No, the safe answer to every question the program asks.
            box.setEscapeButton(QMessageBox::No);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        const int answer = box.exec();
        // With a single button there is nothing to tell apart: closing the box by Escape also
        // counts as Ok.
        if (request.buttons == MessageButtons::Ok) {
            return MessageResult::Ok;
        }
        return answer == QMessageBox::Yes ? MessageResult::Yes : MessageResult::No;
    }

private:
    // Expects a box whose text, title and icon are already set; adds the three buttons, runs it
    // and returns the choice.
    static MessageResult PresentFailedSave(QMessageBox& box)
    {
        QPushButton* retry = box.addButton(QStringLiteral("&Retry"), QMessageBox::AcceptRole);
        QPushButton* copy =
            box.addButton(QStringLiteral("Save a &Copy Elsewhere\u2026"), QMessageBox::ActionRole);
        QPushButton* discard =
            box.addButton(QStringLiteral("Close &Without Saving"), QMessageBox::DestructiveRole);
        box.setDefaultButton(retry);
        // Escape or the close box tries again: only the learner's explicit choice gives the work up.
        box.setEscapeButton(retry);
        box.exec();
        // Buttons added with their own text have no standard code in exec's return value, so the
        // clicked button is compared by pointer. Whatever is neither copy nor discard ends as
        // Retry.
        if (box.clickedButton() == copy) {
            return MessageResult::SaveCopy;
        }
        return box.clickedButton() == discard ? MessageResult::Discard : MessageResult::Retry;
    }

    static QMessageBox::Icon IconOf(MessageIcon icon)
    {
        switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
        }
        return QMessageBox::NoIcon;
    }
};

IMessageBoxPresenter& DefaultPresenter()
{
    // Made on first use and kept until the program ends, so a run in which a replacement is always
    // in place never creates it.
    static const std::unique_ptr<IMessageBoxPresenter> presenter = MakeWidgetMessageBoxPresenter();
    return *presenter;
}

// The replacement in force, not owned; null selects the default presenter.
IMessageBoxPresenter* g_presenter = nullptr;

IMessageBoxPresenter& CurrentPresenter()
{
    return g_presenter != nullptr ? *g_presenter : DefaultPresenter();
}
} // namespace

MessageResult ShowMessageBox(QWidget* owner, const QString& text, const QString& title, MessageIcon icon,
                             MessageButtons buttons)
{
    return CurrentPresenter().Present({owner, text, title, icon, buttons});
}

std::unique_ptr<IMessageBoxPresenter> MakeWidgetMessageBoxPresenter()
{
    return std::make_unique<WidgetMessageBoxPresenter>();
}

// Keeps only a pointer, so presenter must outlive this object. The pointer it replaces is
// remembered, which lets scopes nest.
ScopedMessageBoxPresenter::ScopedMessageBoxPresenter(IMessageBoxPresenter& presenter)
    : m_previous(g_presenter)
{
    g_presenter = &presenter;
}

ScopedMessageBoxPresenter::~ScopedMessageBoxPresenter()
{
    // Restores what was in force before, possibly null. Nested scopes must end in reverse order,
    // or the pointer may name a presenter that is already gone.
    g_presenter = m_previous;
}

} // namespace Harunami
