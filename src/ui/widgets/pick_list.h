#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace tj {

// Fills a pick list with its items and selects the stored text. A stored text that is not exactly
// one of the items (renamed or deleted since, or differing in letter case) comes first as an extra
// item, so the list's current text, and with it what is stored, stays the stored text until the
// trader picks another. An empty stored text selects nothing.
void fillPickList(QComboBox *box, const QStringList &items, const QString &stored);

} // namespace tj
