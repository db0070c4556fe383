// SPDX-License-Identifier: MIT
#include "app/shell/DialogPanel.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace Harunami {

// Sizes a panel from dialog units and leaves building and driving its controls to a ControlHost.
// Key presses go to the host first and reach QWidget only when it does not take them; a close
// request is refused and sent on as a command. Showing and hiding both ask the host for an update.
DialogPanel::DialogPanel(QWidget* parent, int widthDlu, int heightDlu, std::span<const ControlEntry> table)
    : QWidget(parent), m_controls(*this, *this)
{
    // The font comes first: the base units measured from it give both the panel's size and the
    // layout of its controls.
    setFont(DialogFont());
    const DialogBaseUnits base = BaseUnitsOf(fontMetrics());
    setFixedSize(DialogSizeToPixels(widthDlu, heightDlu, base));
    m_controls.Build(table, base);
}

void DialogPanel::OnCommand(int) {}

void DialogPanel::OnNotification(int, int) {}

void DialogPanel::UpdateControls() {}

void DialogPanel::keyPressEvent(QKeyEvent* event)
{
    if (m_controls.HandleKey(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DialogPanel::closeEvent(QCloseEvent* event)
{
    // The panel stays; what cancel means (abort, go back, nothing) is the view's own command.
    event->ignore();
    m_controls.SendCommand(CommandCancel);
}

void DialogPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_controls.RequestUpdate();
}

void DialogPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_controls.RequestUpdate();
}

} // namespace Harunami
