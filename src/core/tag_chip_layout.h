#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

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

// The chips that fit a panel of the given height, and the tags left out.
struct FittedTagChips
{
    QList<TagChip> chips;
    QStringList hidden;
};

// As layoutTagChips, but when the chips would run below panelHeight, the last ones give way to a
// chip "+N" (N the number left out), so no tag disappears without a mark. At least the "+N" chip
// is shown. textWidth measures a chip's text.
FittedTagChips fitTagChips(const QStringList &tags, const std::function<int(const QString &)> &textWidth,
                           int textHeight, int panelWidth, int panelHeight);

} // namespace tj
