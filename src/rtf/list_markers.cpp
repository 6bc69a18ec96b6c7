/*
 * Works out the list markers that Qt's rich text cannot draw. keepUndrawableListStyle moves a
 * list's real style into ListStyleProperty, and listStyle and listStart read the style and start
 * back. listMarkerText builds one paragraph's marker from them. listMarkers walks the laid-out
 * blocks in a visible area and places those markers beside each first line, for the editor to
 * paint.
 */
#include "rtf/list_markers.h"

#include "rtf/rtf_codec.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>

namespace tj::rtf {

namespace {

// Letters with no zero digit: 1 → a, 26 → z, 27 → aa. Trace 28: (27) % 26 = 1 gives b, n = 27 / 26
// = 1 gives a, so "ab". Zero or less gives an empty string.
QString alphabetic(int n, bool upper)
{
    QString out;
    for (; n > 0; n = (n - 1) / 26)
        out.prepend(QChar((upper ? 'A' : 'a') + (n - 1) % 26));
    return out;
}

QString roman(int n, bool upper)
{
    // Values outside 1 to 3999 fall back to digits.
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    static const std::pair<int, const char *> kNumerals[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    // Greedy subtraction: 1994 becomes m, cm, xc, iv, so "mcmxciv".
    for (const auto &[value, numeral] : kNumerals) {
        for (; n >= value; n -= value)
            out += QLatin1String(numeral);
    }
    return upper ? out.toUpper() : out;
}

QString numberText(int n, QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
        // Zero and negative numbers cannot be letters and are shown as digits.
        return n > 0 ? alphabetic(n, false) : QString::number(n);
    case QTextListFormat::ListUpperAlpha:
        return n > 0 ? alphabetic(n, true) : QString::number(n);
    case QTextListFormat::ListLowerRoman:
        return roman(n, false);
    case QTextListFormat::ListUpperRoman:
        return roman(n, true);
    default:
        return QString::number(n);
    }
}

// Symbol and Wingdings bullets as Word gives them, in the private-use area, shown as the
// characters they stand for; others as they are.
QString shownBullet(const QString &bullet)
{
    static const std::pair<char16_t, char16_t> kSymbols[] = {
        {0xF0B7, 0x2022}, {0xF0A7, 0x25AA}, {0xF0A8, 0x25A1}, {0xF0FC, 0x2713}, {0xF0FE, 0x2611},
        {0xF0FB, 0x2717}, {0xF0D8, 0x27A2}, {0xF0E8, 0x2794}, {0xF076, 0x2756}, {0xF06F, 0x25E6},
        {0xF06E, 0x25A0}, {0xF071, 0x2751}, {0xF0A9, 0x25CF},
    };
    QString out = bullet;
    // Each character is mapped on its own, so a bullet text of several characters keeps those not
    // in the table.
    for (QChar &c : out) {
        for (const auto &[symbol, shown] : kSymbols) {
            if (c.unicode() == symbol)
                c = QChar(shown);
        }
    }
    return out;
}

} // namespace

QTextListFormat::Style listStyle(const QTextListFormat &format)
{
    // The stored style counts only while Qt's own is undefined, so a list later given a real style
    // ignores a leftover property.
    if (format.style() == QTextListFormat::ListStyleUndefined && format.hasProperty(ListStyleProperty))
        return QTextListFormat::Style(format.intProperty(ListStyleProperty));
    return format.style();
}

bool isBulletStyle(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

int listStart(const QTextListFormat &format)
{
    return format.hasProperty(ListStartProperty) ? format.intProperty(ListStartProperty) : 1;
}

void keepUndrawableListStyle(QTextListFormat &format)
{
    const QTextListFormat::Style style = listStyle(format);
    const bool ownBullet = isBulletStyle(style) && !format.stringProperty(ListBulletTextProperty).isEmpty();
    // Style 0 is undefined: such lists, numbered lists starting at 1 and bullets without their own
    // text stay with Qt.
    const bool ownStart = !isBulletStyle(style) && style != 0 && listStart(format) != 1;
    if (!ownBullet && !ownStart)
        return;
    format.setProperty(ListStyleProperty, int(style));
    // An undefined style makes Qt draw no marker, while listStyle still reads the real one.
    format.setStyle(QTextListFormat::ListStyleUndefined);
}

QString listMarkerText(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return {};
    const QTextListFormat format = list->format();
    const QTextListFormat::Style style = listStyle(format);
    if (isBulletStyle(style)) {
        const QString own = format.stringProperty(ListBulletTextProperty);
        if (!own.isEmpty())
            return shownBullet(own);
        return style == QTextListFormat::ListCircle   ? QStringLiteral("\u25E6")
               : style == QTextListFormat::ListSquare ? QStringLiteral("\u25AA")
                                                      : QStringLiteral("\u2022");
    }
    if (style == 0)
        return {};
    // "." applies only when the format sets no suffix; a suffix set empty stays empty.
    const QString suffix =
        format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
    // The item index counts from 0: a list starting at 5 shows 7 on its third item. The sum is
    // formed in qint64 and clamped, so a large start cannot overflow int.
    const qint64 number = qint64(list->itemNumber(block)) + listStart(format);
    return format.numberPrefix() + numberText(int(std::clamp<qint64>(number, -1'000'000, 1'000'000)), style) +
           suffix;
}

QList<ListMarker> listMarkers(QTextDocument *doc, const QRectF &area)
{
    QList<ListMarker> markers;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    // From the block at the top of the area (a table's blocks lie in its frame: start before it).
    const int top = layout->hitTest(QPointF(0, area.top()), Qt::FuzzyHit);
    QTextBlock block = top > 0 ? doc->findBlock(top) : doc->begin();
    if (block.isValid() && block.position() > 0 && QTextCursor(block).currentTable())
        block = doc->begin();
    for (; block.isValid(); block = block.next()) {
        const QRectF bounds = layout->blockBoundingRect(block);
        // Blocks inside a table do not end the walk; they are only skipped when outside the area.
        if (bounds.top() > area.bottom() && !QTextCursor(block).currentTable())
            break;
        const QTextList *list = block.textList();
        // Only visible blocks of lists Qt draws nothing for get a marker.
        if (!list || list->format().style() != QTextListFormat::ListStyleUndefined ||
            !list->format().hasProperty(ListStyleProperty) || !block.isVisible())
            continue;
        if (bounds.bottom() < area.top() || bounds.top() > area.bottom())
            continue;
        const QTextLayout *text = block.layout();
        if (!text || text->lineCount() == 0)
            continue;
        const QTextLine first = text->lineAt(0);
        // The font and colour of the paragraph's first character, as Qt's own markers have.
        QTextCharFormat format = block.charFormat();
        if (!block.begin().atEnd())
            format = block.begin().fragment().charFormat();
        ListMarker marker;
        marker.font = format.font().resolve(doc->defaultFont());
        marker.text = listMarkerText(block);
        if (format.foreground().style() != Qt::NoBrush)
            marker.color = format.foreground().color();
        const QFontMetricsF metrics(marker.font);
        const QSizeF size(metrics.horizontalAdvance(marker.text), metrics.height());
        const QPointF start = bounds.topLeft() + first.position();
        // Right-aligned a space before the first line: marker width 12, space 4, line at x 40
        // gives x 24. The y lines up the baselines: line top plus line ascent minus the marker's
        // ascent.
        const double x = start.x() - metrics.horizontalAdvance(QLatin1Char(' ')) - size.width();
        marker.rect = QRectF(QPointF(x, start.y() + first.ascent() - metrics.ascent()), size);
        markers.append(marker);
    }
    return markers;
}

} // namespace tj::rtf
