// SPDX-License-Identifier: MIT
#include "app/dialogs/AddUserDialog.h"

#include <QLineEdit>
#include <array>

namespace Harunami {

namespace {
const std::array<ControlEntry, 4> AddUserControls{{
    {NoControlId, ControlKind::StaticText, "Enter user name:", {7, 7, 56, 8}},
    {AddUserDialog::NameEditId, ControlKind::Edit, nullptr, {7, 19, 169, 14}},
    {AddUserDialog::OkId, ControlKind::DefaultPushButton, "&OK", {38, 41, 50, 14}},
    {AddUserDialog::CancelId, ControlKind::PushButton, "&Cancel", {95, 41, 50, 14}},
}};
} // namespace

AddUserDialog::AddUserDialog(QWidget* owner)
    : ModalDialog(owner, QStringLiteral("Add New User"), 183, 62, AddUserControls)
{}

void AddUserDialog::OnCommand(int id)
{
    if (id == OkId) {
        // The button is disabled while the edit is empty, but Enter may reach the command before the
        // idle update has caught up with the text.
        const QString text = Controls().ControlAs<QLineEdit>(NameEditId)->text();
        if (text.isEmpty()) {
            return;
        }
        m_name = text.toLocal8Bit().toStdString();
        EndDialog(1);
        return;
    }
    ModalDialog::OnCommand(id);
}

void AddUserDialog::UpdateControls()
{
    Controls().EnableControl(OkId, !Controls().ControlAs<QLineEdit>(NameEditId)->text().isEmpty());
}

void AddUserDialog::showEvent(QShowEvent* event)
{
    ModalDialog::showEvent(event);
    auto* edit = Controls().ControlAs<QLineEdit>(NameEditId);
    edit->setText(QString::fromLocal8Bit(m_name));
    edit->setFocus();
    edit->selectAll();
    UpdateControls();
}

} // namespace Harunami
