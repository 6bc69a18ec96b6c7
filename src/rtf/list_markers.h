#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextListFormat>

class QTextBlock;
class QTextDocument;

namespace tj::rtf {

// Qt 6.4 lists have no start number and draw every bullet as a disc, circle or square. A list
// that starts elsewhere than 1 or has a bullet character of its own (a dash, a check) keeps its
// style in ListStyleProperty and an undefined style of its own, so that Qt draws no marker; the
// notes editor draws the markers listMarkers() gives.

// The list's style, wherever it is kept.
QTextListFormat::Style listStyle(const QTextListFormat &format);
bool isBulletStyle(QTextListFormat::Style style);
// The number of the list's first item.
int listStart(const QTextListFormat &format);
// Moves the style of a list that Qt cannot draw as read into ListStyleProperty.
void keepUndrawableListStyle(QTextListFormat &format);

// The marker shown before a list paragraph: its number with the list's text around it, or its
// bullet; empty outside a list.
QString listMarkerText(const QTextBlock &block);

// A marker the notes draw, in document coordinates.
struct ListMarker
{
    QRectF rect;
    QString text;
    QFont font;
    QColor color; // invalid: the editor's text colour
};

// The markers of the laid-out blocks within `area` whose lists Qt does not draw, where Qt would
// have put them: right-aligned a space before the first line.
QList<ListMarker> listMarkers(QTextDocument *doc, const QRectF &area);

} // namespace tj::rtf
