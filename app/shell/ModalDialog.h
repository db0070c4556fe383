// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/ControlHost.h"

#include <QDialog>
#include <span>

namespace Harunami {

// Result of a modal dialog ended by the cancel command.
inline constexpr int DialogCancelled = 2;

// A modal pop-up dialog laid out from a control table, centred over its owner, with a fixed size.
// Escape, the close box and a close request are the cancel command, which by default ends it with 2.
class ModalDialog : public QDialog, public ICommandTarget
{
public:
    // A dialog titled title of widthDlu x heightDlu dialog units in the dialog font, with the controls of
    // table.
    ModalDialog(QWidget* owner, const QString& title, int widthDlu, int heightDlu,
                std::span<const ControlEntry> table);

    // The dialog's controls.
    ControlHost& Controls() { return m_controls; }
    const ControlHost& Controls() const { return m_controls; }

    // Runs the dialog modally; returns the result it was ended with.
    int Run();
    // Ends the dialog with result.
    void EndDialog(int result);

    // The cancel command ends the dialog with DialogCancelled; other commands do nothing here.
    void OnCommand(int id) override;
    void OnNotification(int id, int code) override;
    void UpdateControls() override;

    // The close box and close requests go through the cancel command.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ControlHost m_controls;
};

} // namespace Harunami
