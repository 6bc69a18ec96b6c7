/*
 * Builds the shared read-only, row-selecting table view used by the lists.
 */
#include "ui/widgets/list_views.h"

#include <QHeaderView>
#include <QTableView>

namespace tj {

QTableView *makeList(const QString &objectName)
{
    auto *view = new QTableView;
    view->setObjectName(objectName);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row is selected at a time; a right-click raises customContextMenuRequested for the
    // caller to answer.
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->verticalHeader()->setDefaultSectionSize(22);
    // The narrow fixed header holds only the row indicator.
    view->verticalHeader()->setFixedWidth(14); // the row indicator column
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setAlternatingRowColors(false);
    view->setWordWrap(false);
    return view;
}

} // namespace tj
