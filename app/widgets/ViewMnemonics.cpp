// SPDX-License-Identifier: MIT
#include "app/widgets/ViewMnemonics.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace Harunami {

ViewMnemonics::ViewMnemonics(QWidget& window, std::function<QWidget*()> currentView)
    : QObject(&window), m_window(&window), m_currentView(std::move(currentView))
{}

// Finds the first visible, enabled button of the current view whose mnemonic is the pressed key,
// or nullptr. Only Alt with a letter from A to Z counts; a further modifier such as Shift rules
// the key out.
QAbstractButton* ViewMnemonics::ButtonFor(const QKeyEvent& key) const
{
    if (key.modifiers() != Qt::AltModifier || key.key() < Qt::Key_A || key.key() > Qt::Key_Z) {
        return nullptr;
    }
    QWidget* view = m_currentView ? m_currentView() : nullptr;
    if (view == nullptr || !view->isVisible()) {
        return nullptr;
    }
    const QKeySequence pressed(key.key() | Qt::AltModifier);
    for (QAbstractButton* button : view->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() && QKeySequence::mnemonic(button->text()) == pressed) {
            return button;
        }
    }
    return nullptr;
}

// Works in two steps: the ShortcutOverride event claims the key for a button, and the KeyPress
// that follows clicks it. Other events, and keys of other windows, pass through untouched.
bool ViewMnemonics::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || m_window == nullptr || widget->window() != m_window) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (type == QEvent::ShortcutOverride) {
        // Claiming the key here keeps it from the shortcuts; it then arrives as a key press.
        m_claimed = ButtonFor(key);
        if (m_claimed != nullptr) {
            event->accept();
            return true;
        }
        // No button matched, so m_claimed is now null and an earlier claim cannot be pressed by
        // this key.
        return false;
    }
    // Looks the button up again, since it may have been hidden, disabled or relabelled since the
    // claim; a destroyed one has already turned the QPointer null.
    if (m_claimed != nullptr && ButtonFor(key) == m_claimed) {
        QAbstractButton* button = m_claimed;
        // Cleared before the click, so one claim presses the button once.
        m_claimed = nullptr;
        button->setFocus(Qt::ShortcutFocusReason);
        button->animateClick();
        return true;
    }
    return false;
}

} // namespace Harunami
