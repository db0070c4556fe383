// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QTreeWidget;
class QWidget;

namespace Harunami {

// A list of one column with a small icon in each row, one row selected at most, and no header shown: the
// categories view's list and the user manager's. The column's title names it for accessibility.
QTreeWidget* MakeReportList(const QString& columnTitle, QWidget* parent);

} // namespace Harunami
