// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace Harunami {

// Keeps a context-help id on a control: the number under which the help's pop-up texts hold its text.
void SetHelpId(QWidget& control, int helpId);

// The context-help id of a control, 0 when it has none.
int HelpIdOf(const QWidget& control);

} // namespace Harunami
