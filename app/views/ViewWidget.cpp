// SPDX-License-Identifier: MIT
#include "app/views/ViewWidget.h"

#include "app/views/ViewLayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace Harunami {

ViewWidget::ViewWidget(QWidget* parent) : QWidget(parent), m_update(*this, [this] { UpdateControls(); }) {}

void ViewWidget::Cancel() {}

int ViewWidget::DesignedButtonWidth()
{
    return DesignX(50);
}

void ViewWidget::SetDefaultButton(QPushButton* button)
{
    if (m_defaultButton != nullptr && m_defaultButton != button) {
        m_defaultButton->setDefault(false);
    }
    m_defaultButton = button;
    if (button != nullptr) {
        button->setDefault(true);
    }
}

void ViewWidget::keyPressEvent(QKeyEvent* event)
{
    // A view the learner cannot see takes no keys, should any still reach it.
    if (!isVisible() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Cancel();
        return;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A push button that has the focus takes Enter; otherwise the default button, which does nothing while
    // disabled.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (focused != nullptr && isAncestorOf(focused) && focused->isEnabled()) {
        focused->click();
        return;
    }
    if (m_defaultButton != nullptr && m_defaultButton->isEnabled()) {
        m_defaultButton->click();
    }
}

void ViewWidget::closeEvent(QCloseEvent* event)
{
    // The view stays; what a close request means (abort, go back, nothing) is the view's Cancel.
    event->ignore();
    Cancel();
}

void ViewWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RequestUpdate();
}

void ViewWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    RequestUpdate();
}

} // namespace Harunami
