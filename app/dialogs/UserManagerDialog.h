// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/ModalDialog.h"
#include "common/IConfigStore.h"

#include <exception>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;

namespace Harunami {

// Lists the users of config.xml, adds and deletes users, and lets the learner choose the one to open; the
// caller opens it. Deleting the open user tells the owner with WM_USERDELETED.
class UserManagerDialog : public ModalDialog
{
public:
    // Control ids of the dialog.
    enum ControlId
    {
        UserListId = 1014,
        OpenId = 1069,
        AddId = 1008,
        DeleteId = 1009,
        CloseId = 8,
    };

    // Results of Run besides DialogCancelled.
    static constexpr int OpenResult = 1;
    static constexpr int CloseResult = 8;

    // The texts the dialog shows.
    static constexpr auto UserExistsText = "User already exists. Try another user name";
    static constexpr auto UserExistsTitle = "Can't create user";
    static constexpr auto DeleteTitle = "Delete User";
    static constexpr auto DeleteCurrentText = "Delete current user?";
    static constexpr auto DeleteOtherText = "Delete user?";

    // A dialog owned by owner, filled from the process's store. When the store cannot be had, the failure
    // is reported and the dialog ends as if cancelled once it runs.
    explicit UserManagerDialog(QWidget* owner);

    // Runs the dialog: 1 (Open), 8 (Close) or 2 (cancel). A failure to save config.xml while adding or
    // deleting ends the dialog and is thrown from here, for the owner to report.
    int Run();

    // The user chosen: the text of the selected row as stored, empty when no row is selected.
    const std::string& GetSelectedUser() const { return m_selectedUser; }

    void OnCommand(int id) override;
    void OnNotification(int id, int code) override;
    // Open and Delete need a selected row; Open is the default button then, else Add.
    void UpdateControls() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    QTreeWidgetItem* AppendRow(const std::string& name);
    void SelectRow(int row);
    QTreeWidgetItem* SelectedRow() const;
    void OpenSelected();
    void Add();
    void Delete();
    // Runs a step that may fail to save; the failure ends the dialog and waits in m_failure for Run.
    template <typename Step> void Saving(Step&& step);

    QTreeWidget* m_list = nullptr;
    std::string m_selectedUser;
    HarunamiCommon::IConfigStore* m_store = nullptr;
    std::exception_ptr m_failure;
};

} // namespace Harunami
