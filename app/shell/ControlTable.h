// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/DialogUnits.h"

namespace Harunami {

// The kinds of control a view or dialog is laid out from.
enum class ControlKind
{
    PushButton,
    DefaultPushButton, // a push button that starts as the default button (Enter activates it)
    CheckBox,          // a check box that the program checks itself: a click only sends the command
    AutoRadio,         // a radio button, exclusive within its group
    StaticText,
    GroupBox,
    Edit,
    ReportList, // a one-column list with small icons, single selection, no header
    ProgressBar,
    Placeholder, // an empty window that a canvas or grid later takes over
};

// Style flags of a control, combined with |.
enum ControlStyle : unsigned
{
    NoStyle = 0,
    GroupStart = 1u << 0,  // this control starts a new group; radio buttons after it belong to that group
    MultiLine = 1u << 1,   // check box text wraps onto further lines
    AlignTop = 1u << 2,    // check box text and mark at the top of the control
    EndEllipsis = 1u << 3, // static text cut with an ellipsis when it does not fit
};

// The id of controls nobody addresses (labels).
inline constexpr int NoControlId = -1;

// Commands with fixed ids: OK (Enter without a default button) and cancel (Escape, a close request).
inline constexpr int CommandOk = 1;
inline constexpr int CommandCancel = 2;

// Notification codes of the standard controls; codes are numbered per control.
inline constexpr int ListSelectionChanged = 0;
inline constexpr int ListDoubleClicked = 1;
inline constexpr int EditChanged = 0;

// One row of a control table: id, kind, template text (may be null), rectangle in dialog units, style,
// context-help id (0 for none).
struct ControlEntry
{
    int id = NoControlId;
    ControlKind kind = ControlKind::StaticText;
    const char* text = nullptr;
    DialogRect rect;
    unsigned style = NoStyle;
    int helpId = 0;
};

} // namespace Harunami
