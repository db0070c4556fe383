// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/ModalDialog.h"

#include <string>

namespace Harunami {

// Asks for the name of a new user. Run again, it shows the last name confirmed, all selected, so a rejected
// name can be corrected.
class AddUserDialog : public ModalDialog
{
public:
    // Control ids of the dialog.
    enum ControlId
    {
        NameEditId = 1006,
        OkId = CommandOk,
        CancelId = CommandCancel,
    };

    // A dialog owned by owner (the user manager), with an empty name.
    explicit AddUserDialog(QWidget* owner);

    // The name confirmed with OK the last time (8-bit text as typed, no trimming); empty before that.
    const std::string& GetName() const { return m_name; }

    // OK keeps the edit's text and ends with 1; cancel ends with 2.
    void OnCommand(int id) override;
    // OK is enabled exactly while the edit holds text.
    void UpdateControls() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string m_name;
};

} // namespace Harunami
