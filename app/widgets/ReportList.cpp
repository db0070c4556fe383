// SPDX-License-Identifier: MIT
#include "app/widgets/ReportList.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace Harunami {

QTreeWidget* MakeReportList(const QString& columnTitle, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(1);
    list->setHeaderLabels({columnTitle});
    list->setHeaderHidden(true);
    // The rows have no children to expand, so no space is kept for branch arrows.
    list->setRootIsDecorated(false);
    // Lets the view take one row's height for all without measuring each, so rows must not differ
    // in height.
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setIconSize(QSize(16, 16));
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace Harunami
