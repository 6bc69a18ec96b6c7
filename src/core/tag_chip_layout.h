#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace tj {

// One chip: a rounded body with the tag's text on top of it.
struct TagChip
{
    QString text;
    QRect body;
    QPoint textTopLeft;
};

// Places one chip per tag, left to right in rows: the first chip of a row at x = 5, the first row
// at y = 10, bodies 20 high and 20 wider than their text, 5 apart, each row 25 below the last.
// A chip that would come closer than 5 to the right edge starts a new row (the first chip too),
// so a chip wider than the panel stands alone and overflows. The text is centred in the body with
// truncating integer division. textWidths holds the width of each tag's text.
QList<TagChip> layoutTagChips(const QStringList &tags, const QList<int> &textWidths, int textHeight,
                              int panelWidth);

} // namespace tj
