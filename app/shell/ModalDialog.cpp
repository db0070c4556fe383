// SPDX-License-Identifier: MIT
#include "app/shell/ModalDialog.h"

#include <QKeyEvent>

namespace Harunami {

// Builds a fixed-size dialog from a control table and routes closing through commands: reject
// sends CommandCancel through the control host instead of closing, and OnCommand answers it with
// EndDialog, whose result Run returns. Keys are offered to the controls before QDialog.
ModalDialog::ModalDialog(QWidget* owner, const QString& title, int widthDlu, int heightDlu,
                         std::span<const ControlEntry> table)
    : QDialog(owner), m_controls(*this, *this)
{
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    // The font must be set first: the base units are measured from it, and they scale both the
    // dialog size and the control layout.
    setFont(DialogFont());
    const DialogBaseUnits base = BaseUnitsOf(fontMetrics());
    setFixedSize(DialogSizeToPixels(widthDlu, heightDlu, base));
    m_controls.Build(table, base);
}

int ModalDialog::Run()
{
    return exec();
}

void ModalDialog::EndDialog(int result)
{
    done(result);
}

void ModalDialog::OnCommand(int id)
{
    if (id == CommandCancel) {
        EndDialog(DialogCancelled);
    }
}

void ModalDialog::OnNotification(int, int) {}

void ModalDialog::UpdateControls() {}

void ModalDialog::reject()
{
    m_controls.SendCommand(CommandCancel);
}

void ModalDialog::keyPressEvent(QKeyEvent* event)
{
    if (m_controls.HandleKey(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ModalDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_controls.RequestUpdate();
}

} // namespace Harunami
