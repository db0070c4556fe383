// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/ControlTable.h"
#include "app/shell/DialogUnits.h"

#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <span>

class QButtonGroup;
class QCursor;
class QKeyEvent;
class QWidget;

namespace Harunami {

// What a view or dialog does with the commands and notifications of its controls.
class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;
    // A command: a button, check box or radio button was clicked, Enter or Escape was pressed.
    virtual void OnCommand(int id) = 0;
    // A notification from a control: a list's selection changed, an edit's text changed, a canvas reported.
    virtual void OnNotification(int id, int code) = 0;
    // Recomputes the states of the controls; runs once when the event loop is idle after commands.
    virtual void UpdateControls() = 0;
};

// Keeps a context-help id on a control, for the help pop-ups looked up by number.
void SetHelpId(QWidget& control, int helpId);

// The context-help id of a control, 0 when it has none.
int HelpIdOf(const QWidget& control);

// The controls of one view or dialog: built from its control table, found by id, with the default button,
// Enter and Escape, and the idle-time re-evaluation of control states.
class ControlHost : public QObject
{
public:
    // Controls are created as children of window; their commands go to target.
    ControlHost(QWidget& window, ICommandTarget& target);

    // Creates the controls of table in order (which is also the tab order), converting rectangles with base.
    // Throws std::invalid_argument for an id used twice.
    void Build(std::span<const ControlEntry> table, DialogBaseUnits base);

    // The control with this id, or null.
    QWidget* Control(int id) const;
    // The control with this id as T, or null when there is none or it is not a T.
    template <typename T> T* ControlAs(int id) const { return qobject_cast<T*>(Control(id)); }
    // The id of a control of this host, or NoControlId.
    int IdOf(const QWidget& control) const;

    // Sets the text of a control (label, button, check box, edit, group box title).
    void SetControlText(int id, const QString& text);
    // Enables or disables a control.
    void EnableControl(int id, bool enabled);
    // Sets or clears the mark of a check box or radio button; a radio's group stays exclusive.
    void SetChecked(int id, bool checked);
    // Whether a check box or radio button is marked.
    bool IsChecked(int id) const;
    // The cursor shown while the mouse is over a control.
    void SetControlCursor(int id, const QCursor& cursor);
    // The group of radio buttons a radio button belongs to, or null.
    QButtonGroup* RadioGroupOf(int id) const;

    // Makes the push button id the default button; NoControlId removes the mark from every button.
    void SetDefaultButton(int id);
    // The id of the default button, or NoControlId.
    int DefaultButton() const { return m_defaultButton; }

    // Replaces placeholder id by widget in the same place, z-order, tab order, help id and state, and gives
    // the id to it. Throws std::invalid_argument when id is not a placeholder of this host.
    QWidget& TakeOverPlaceholder(int id, std::unique_ptr<QWidget> widget);

    // Delivers a command to the target now, then schedules the control update.
    void SendCommand(int id);
    // Delivers a notification to the target now, then schedules the control update.
    void SendNotification(int id, int code);
    // Schedules UpdateControls for the next idle moment; requests before it runs are merged into one.
    void RequestUpdate();
    // Whether an update is scheduled and has not run yet.
    bool UpdatePending() const { return m_updatePending; }

    // Enter and Escape as a dialog treats them; true if the key was taken. A host whose keys go to the
    // dialog around it (a page inside a view) takes none.
    bool HandleKey(const QKeyEvent& event);
    // Makes Enter and Escape go on to the window around this one.
    void PassKeysToParent(bool pass) { m_passKeys = pass; }

private:
    QWidget* Create(const ControlEntry& entry, QButtonGroup*& radioGroup);
    void Register(int id, QWidget& control);

    QWidget& m_window;
    ICommandTarget& m_target;
    std::map<int, QPointer<QWidget>> m_controls;
    std::map<int, QPointer<QButtonGroup>> m_radioGroups;
    int m_defaultButton = NoControlId;
    bool m_updatePending = false;
    bool m_passKeys = false;
};

} // namespace Harunami
