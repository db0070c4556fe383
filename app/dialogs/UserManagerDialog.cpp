// SPDX-License-Identifier: MIT
#include "app/dialogs/UserManagerDialog.h"

#include "app/dialogs/AddUserDialog.h"
#include "app/shell/DataErrors.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "app/shell/ViewNotify.h"
#include "app/widgets/ProgramImages.h"
#include "common/ConfigStore.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <array>
#include <utility>

namespace Harunami {

namespace {
const std::array<ControlEntry, 6> UserManagerControls{{
    {NoControlId, ControlKind::StaticText, "Users:", {7, 7, 22, 8}},
    {UserManagerDialog::UserListId, ControlKind::ReportList, nullptr, {7, 19, 129, 77}},
    {UserManagerDialog::OpenId, ControlKind::PushButton, "&Open", {143, 19, 50, 14}},
    {UserManagerDialog::AddId, ControlKind::PushButton, "&Add", {143, 40, 50, 14}},
    {UserManagerDialog::DeleteId, ControlKind::PushButton, "&Delete", {143, 61, 50, 14}},
    {UserManagerDialog::CloseId, ControlKind::DefaultPushButton, "&Close", {143, 82, 50, 14}},
}};

// Each row keeps the name's bytes as the store gave them, so a name that is not valid text in the locale
// still opens and deletes the right user.
constexpr int NameRole = Qt::UserRole;

std::string NameOf(const QTreeWidgetItem& row)
{
    return row.data(0, NameRole).toByteArray().toStdString();
}
} // namespace

UserManagerDialog::UserManagerDialog(QWidget* owner)
    : ModalDialog(owner, QStringLiteral("User Manager"), 200, 103, UserManagerControls)
{
    m_list = Controls().ControlAs<QTreeWidget>(UserListId);
    m_list->setHeaderLabels({QStringLiteral("User")});
    m_list->header()->setStretchLastSection(true);
    CatchDataErrors(*this, [this] { m_store = &GetStore(); });
    if (m_store != nullptr) {
        Fill();
    }
}

int UserManagerDialog::Run()
{
    const int result = ModalDialog::Run();
    if (m_failure) {
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    }
    return result;
}

void UserManagerDialog::Fill()
{
    m_list->clear();
    for (std::uint16_t i = 0; i < m_store->GetUserCount(); ++i) {
        const std::string name = m_store->GetUserName(i);
        QTreeWidgetItem* row = AppendRow(name);
        if (m_store->IsCurrentUser(name)) {
            SelectRow(m_list->indexOfTopLevelItem(row));
        }
    }
}

QTreeWidgetItem* UserManagerDialog::AppendRow(const std::string& name)
{
    auto* row = new QTreeWidgetItem(m_list);
    row->setText(0, QString::fromLocal8Bit(name));
    row->setData(0, NameRole, QByteArray::fromStdString(name));
    row->setIcon(0, UserRowIcon());
    return row;
}

void UserManagerDialog::SelectRow(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (item == nullptr) {
        m_list->clearSelection();
        return;
    }
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

QTreeWidgetItem* UserManagerDialog::SelectedRow() const
{
    const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.front();
}

void UserManagerDialog::showEvent(QShowEvent* event)
{
    ModalDialog::showEvent(event);
    m_list->setFocus();
    if (m_list->topLevelItemCount() > 0 && SelectedRow() == nullptr) {
        SelectRow(0);
    }
    UpdateControls();
}

void UserManagerDialog::UpdateControls()
{
    const bool selected = SelectedRow() != nullptr;
    Controls().EnableControl(DeleteId, selected);
    Controls().EnableControl(OpenId, selected);
    Controls().SetDefaultButton(selected ? OpenId : AddId);
}

void UserManagerDialog::OnNotification(int id, int code)
{
    if (id != UserListId) {
        return;
    }
    if (code == ListSelectionChanged) {
        const QTreeWidgetItem* row = SelectedRow();
        m_selectedUser = row != nullptr ? NameOf(*row) : std::string();
    } else if (code == ListDoubleClicked) {
        OpenSelected();
    }
}

template <typename Step> void UserManagerDialog::Saving(Step&& step)
{
    if (m_store == nullptr) {
        return;
    }
    try {
        step();
    } catch (const HarunamiCommon::ConfigException&) {
        // Exceptions cannot cross the dialog's event loop; Run throws it again for the owner.
        m_failure = std::current_exception();
        EndDialog(DialogCancelled);
    }
}

void UserManagerDialog::OnCommand(int id)
{
    switch (id) {
    case OpenId:
    case CommandOk:
        OpenSelected();
        return;
    case CloseId:
        EndDialog(CloseResult);
        return;
    case AddId:
        Saving([this] { Add(); });
        return;
    case DeleteId:
        Saving([this] { Delete(); });
        return;
    default:
        ModalDialog::OnCommand(id);
    }
}

void UserManagerDialog::OpenSelected()
{
    // Without a row there is nobody to open, so the dialog stays.
    if (SelectedRow() != nullptr) {
        EndDialog(OpenResult);
    }
}

void UserManagerDialog::Add()
{
    AddUserDialog dialog(this);
    for (;;) {
        if (dialog.Run() != 1) {
            return;
        }
        const std::string& name = dialog.GetName();
        if (name.empty()) {
            continue;
        }
        if (!m_store->AddUser(name)) {
            ShowMessageBox(this, QString::fromUtf8(UserExistsText), QString::fromUtf8(UserExistsTitle),
                           MessageIcon::None, MessageButtons::Ok);
            continue;
        }
        SelectRow(m_list->indexOfTopLevelItem(AppendRow(name)));
        m_list->setFocus();
        return;
    }
}

void UserManagerDialog::Delete()
{
    const bool current = m_store->IsCurrentUser(m_selectedUser);
    const MessageResult answer =
        ShowMessageBox(this, QString::fromUtf8(current ? DeleteCurrentText : DeleteOtherText),
                       QString::fromUtf8(DeleteTitle), MessageIcon::Question, MessageButtons::YesNo);
    if (answer != MessageResult::Yes) {
        return;
    }
    QTreeWidgetItem* row = SelectedRow();
    if (row == nullptr) {
        return;
    }
    int index = m_list->indexOfTopLevelItem(row);
    const bool deleted = m_store->DeleteUser(m_selectedUser);
    if (deleted) {
        delete row;
        if (index == m_list->topLevelItemCount()) {
            --index;
        }
    }
    SelectRow(index);
    m_list->setFocus();
    // Only a user who is really gone may take the open progress with it.
    if (deleted && current) {
        SendUserDeleted(*this);
    }
}

} // namespace Harunami
