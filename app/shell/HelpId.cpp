// SPDX-License-Identifier: MIT
#include "app/shell/HelpId.h"

#include <QVariant>
#include <QWidget>

namespace Harunami {

namespace {
// Keeps the id as a dynamic property on the widget; a widget without it yields an invalid
// QVariant, which reads as 0.
const char* const HelpIdProperty = "harunamiHelpId";
} // namespace

void SetHelpId(QWidget& control, int helpId)
{
    control.setProperty(HelpIdProperty, helpId);
}

int HelpIdOf(const QWidget& control)
{
    return control.property(HelpIdProperty).toInt();
}

} // namespace Harunami
