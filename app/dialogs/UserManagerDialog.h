// SPDX-License-Identifier: MIT
#pragma once

#include "app/widgets/IdleUpdate.h"
#include "common/IConfigStore.h"

#include <QDialog>
#include <exception>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Harunami {

// Lists the users of config.xml, adds and deletes users, and lets the learner choose the one to open; the
// caller opens it. Deleting the open user is told with currentUserDeleted().
class UserManagerDialog : public QDialog
{
    Q_OBJECT

public:
    // How the learner left the dialog.
    enum class Outcome
    {
        Open,   // Open, Enter on Open, or a double click on a row: open the selected user
        Close,  // the Close button
        Cancel, // Escape, the close box, or a store that could not be had
    };

    // The texts the dialog shows.
    static constexpr auto UserExistsText = "User already exists. Try another user name";
    static constexpr auto UserExistsTitle = "Can't create user";
    static constexpr auto DeleteTitle = "Delete User";
    static constexpr auto DeleteCurrentText = "Delete current user?";
    static constexpr auto DeleteOtherText = "Delete user?";
    static constexpr auto NoUsersHint = "Add a learner to begin.";

    // A dialog owned by owner, filled from the process's store. When the store cannot be had, the failure
    // is reported and the dialog ends as if cancelled once it runs.
    explicit UserManagerDialog(QWidget* owner);

    // Runs the dialog modally. A failure to save config.xml while adding or deleting ends the dialog and is
    // thrown from here, for the owner to report.
    Outcome Run();

    // The user chosen: the text of the selected row as stored, empty when no row is selected.
    const std::string& GetSelectedUser() const { return m_selectedUser; }

    // Open and Delete need a selected row; Open is the default button then, else Add. The hint shows while
    // the list is empty.
    void UpdateControls();

    // The controls, in reading order.
    QTreeWidget& List() const { return *m_list; }
    QLabel& Hint() const { return *m_hint; }
    QPushButton& OpenButton() const { return *m_open; }
    QPushButton& AddButton() const { return *m_add; }
    QPushButton& DeleteButton() const { return *m_delete; }
    QPushButton& CloseButton() const { return *m_close; }

signals:
    // The learner confirmed the deletion of the current user, who is gone from config.xml: the owner
    // drops the open progress without saving it.
    void currentUserDeleted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    QTreeWidgetItem* AppendRow(const std::string& name);
    void SelectRow(int row);
    QTreeWidgetItem* SelectedRow() const;
    void SelectionChanged();
    void OpenSelected();
    void CloseWithoutOpening();
    void Add();
    void Delete();
    // Runs a step that may fail to save; the failure ends the dialog and waits in m_failure for Run.
    template <typename Step> void Saving(Step&& step);

    QTreeWidget* m_list = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_hint = nullptr;
    std::string m_selectedUser;
    HarunamiCommon::IConfigStore* m_store = nullptr;
    std::exception_ptr m_failure;
    IdleUpdate m_update;
};

} // namespace Harunami
