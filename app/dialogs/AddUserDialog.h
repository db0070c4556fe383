// SPDX-License-Identifier: MIT
#pragma once

#include "app/widgets/IdleUpdate.h"

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace Harunami {

// Asks for the name of a new user. Run again, it shows the last name confirmed, all selected, so a rejected
// name can be corrected.
class AddUserDialog : public QDialog
{
    Q_OBJECT

public:
    // A dialog owned by owner (the user manager), with an empty name.
    explicit AddUserDialog(QWidget* owner);

    // Runs the dialog modally; true when the learner confirmed a name with OK.
    bool Run();

    // The name confirmed with OK the last time (8-bit text without the white space around it); empty before
    // that.
    const std::string& GetName() const { return m_name; }

    // OK is enabled exactly while the edit holds more than white space.
    void UpdateControls();

    // The controls, in reading order.
    QLineEdit& NameEdit() const { return *m_edit; }
    QPushButton& OkButton() const { return *m_ok; }
    QPushButton& CancelButton() const { return *m_cancel; }

    // OK keeps the edit's text; an empty one is never confirmed.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::string m_name;
    IdleUpdate m_update;
};

} // namespace Harunami
