// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QStringList>

class QWidget;

namespace HarunamiTest {

// What is wrong with how the visible controls under root are laid out, one line each; empty when nothing
// is: controls that overlap a sibling, controls that run past their parent, and texts that do not fit their
// control unless they end with an ellipsis and carry the whole text as their tooltip.
QStringList LayoutFaults(const QWidget& root);

// The controls under root that Tab visits, in the order it visits them from root.
QList<QWidget*> TabOrder(QWidget& root);

} // namespace HarunamiTest
