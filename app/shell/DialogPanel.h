// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/ControlHost.h"

#include <QWidget>
#include <span>

namespace Harunami {

// A child dialog without frame, laid out from a control table: the base of the views and the test pages.
// Commands and notifications of its controls reach OnCommand and OnNotification; UpdateControls runs once
// at the next idle moment after each of them. Escape and a close request are the cancel command.
class DialogPanel : public QWidget, public ICommandTarget
{
public:
    // A panel of widthDlu x heightDlu dialog units in the dialog font, with the controls of table.
    DialogPanel(QWidget* parent, int widthDlu, int heightDlu, std::span<const ControlEntry> table);

    // The panel's controls.
    ControlHost& Controls() { return m_controls; }
    const ControlHost& Controls() const { return m_controls; }

    void OnCommand(int id) override;
    void OnNotification(int id, int code) override;
    void UpdateControls() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A close request (a posted close after a data failure) reaches the panel as its cancel command.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ControlHost m_controls;
};

} // namespace Harunami
