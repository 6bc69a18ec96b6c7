/*
 * Refills a combo box and restores its stored choice, adding that choice as an extra item when it
 * is missing from the list.
 */
#include "ui/widgets/pick_list.h"

#include <QComboBox>
#include <QFont>

namespace tj {

void fillPickList(QComboBox *box, const QStringList &items, const QString &stored)
{
    box->clear();
    box->addItems(items);
    if (stored.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    // The match is case-sensitive: "es" does not match "ES", so it becomes the italic extra item
    // at index 0.
    qsizetype index = items.indexOf(stored); // exact, letter case included
    if (index < 0) {
        box->insertItem(0, stored);
        QFont font = box->font();
        font.setItalic(true);
        box->setItemData(0, font, Qt::FontRole);
        box->setItemData(0, QStringLiteral("Not in the list"), Qt::ToolTipRole);
        index = 0;
    }
    box->setCurrentIndex(static_cast<int>(index));
}

} // namespace tj
