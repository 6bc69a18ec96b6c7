/*
 * Writes lists back out as RTF. WordLists gives each QTextList a Word list number, recording the
 * first format seen at each level, and tables() then emits \listtable and \listoverridetable for
 * every number given so far, so numberOf must run for each list before tables(). Entry i of
 * m_levels is written as both \listid and \ls i + 1. The free functions write rich-edit \pn
 * numbering for Symbol bullets, custom bullets and numbers.
 */
#include "rtf/rtf_list_writer.h"

#include "rtf/list_markers.h"
#include "rtf/rtf_codec.h"

#include <QTextList>

#include <algorithm>

namespace tj::rtf {

namespace {

// Qt shows "." after a number unless the list names another suffix.
QString numberSuffixOf(const QTextListFormat &format)
{
    return format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
}

// Text for places where a character counts as one: ASCII as it is, the rest as \\uN?.
QByteArray rtfChars(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x80 && u != '\\' && u != '{' && u != '}' && u != ';')
            out += char(u);
        else
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
    }
    return out;
}

QByteArray hexByte(qsizetype value)
{
    // The value is clamped and written as two lowercase hex digits: 3 gives \'03 and 300 gives
    // \'ff.
    return "\\'" + QByteArray::number(int(std::clamp<qsizetype>(value, 0, 255)), 16).rightJustified(2, '0');
}

// One level of a Word list in the list table: the format of `format` with the number of `level`.
QByteArray listLevelDefinition(const QTextListFormat &format, int level)
{
    // Decimal and any style without a case here are written as nfc 0, decimal.
    int nfc = 0;
    switch (listStyle(format)) {
    case QTextListFormat::ListUpperRoman:
        nfc = 1;
        break;
    case QTextListFormat::ListLowerRoman:
        nfc = 2;
        break;
    case QTextListFormat::ListUpperAlpha:
        nfc = 3;
        break;
    case QTextListFormat::ListLowerAlpha:
        nfc = 4;
        break;
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        nfc = 23;
        break;
    default:
        break;
    }
    QByteArray out = "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn" +
                     QByteArray::number(nfc) + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat" +
                     QByteArray::number(listStart(format)) + "{\\leveltext";
    if (nfc == 23) {
        QString bullet = format.property(ListBulletTextProperty).toString();
        if (bullet.isEmpty())
            bullet = listStyle(format) == QTextListFormat::ListCircle   ? QStringLiteral("\u25E6")
                     : listStyle(format) == QTextListFormat::ListSquare ? QStringLiteral("\u25AA")
                                                                        : QStringLiteral("\u2022");
        // The length byte counts UTF-16 units, each of which rtfChars writes as one character.
        out += hexByte(bullet.size()) + rtfChars(bullet) + ";}{\\levelnumbers;}";
    } else {
        const QString prefix = format.numberPrefix();
        const QString suffix = numberSuffixOf(format);
        // The length covers the prefix, one level-number place and the suffix, and \levelnumbers
        // gives the 1-based position of that place; prefix "(" and suffix ")" at level 0 give
        // "\'03(\'00)" and "\'02".
        out += hexByte(prefix.size() + 1 + suffix.size()) + rtfChars(prefix) + hexByte(level) +
               rtfChars(suffix) + ";}{\\levelnumbers" + hexByte(prefix.size() + 1) + ";}";
    }
    // Each level indents 720 twips more, with a 360-twip hanging first line: level 0 is \li720 and
    // level 1 is \li1440.
    const QByteArray indent = QByteArray::number(720 * (level + 1));
    out += "\\fi-360\\li" + indent + "\\lin" + indent + '}';
    return out;
}

} // namespace

int listLevelOf(const QTextList *list)
{
    // Level = indent - 1, kept within Word's nine levels 0 to 8.
    return std::clamp(list->format().indent() - 1, 0, 8);
}

int WordLists::numberOf(const QTextList *list, bool afterListItem)
{
    if (const auto known = m_numbers.constFind(list); known != m_numbers.cend())
        return *known + 1;
    const QTextListFormat format = list->format();
    const int level = listLevelOf(list);
    // A sub-list joins the list before it unless that list has another format at its level.
    const auto fits = [&](int index) {
        const QList<QTextListFormat> &levels = m_levels.at(index);
        // A list fits when its level is past the recorded levels, still unset there, or set to the
        // same format.
        return level >= levels.size() || listStyle(levels.at(level)) == 0 || levels.at(level) == format;
    };
    int index = -1;
    // Lists read from the same Word list share one number through their source \ls; otherwise a
    // sub-list right after a list item joins the last list when it fits.
    if (format.hasProperty(ListGroupProperty)) {
        index = m_bySource.value(format.intProperty(ListGroupProperty), -1);
    } else if (level > 0 && afterListItem && m_last >= 0 && fits(m_last)) {
        index = m_last;
    }
    if (index < 0) {
        index = int(m_levels.size());
        m_levels.append(QList<QTextListFormat>());
        if (format.hasProperty(ListGroupProperty))
            m_bySource.insert(format.intProperty(ListGroupProperty), index);
    }
    QList<QTextListFormat> &levels = m_levels[index];
    if (levels.size() <= level)
        levels.resize(level + 1);
    // The first format seen at a level wins; a later list with another format keeps its number but
    // is not recorded.
    if (listStyle(levels.at(level)) == 0)
        levels[level] = format;
    m_numbers.insert(list, index);
    m_last = index;
    // Numbers are 1-based: entry 0 is list 1.
    return index + 1;
}

QByteArray WordLists::tables() const
{
    if (m_levels.isEmpty())
        return {};
    QByteArray out = "{\\*\\listtable";
    for (qsizetype i = 0; i < m_levels.size(); ++i) {
        const QByteArray id = QByteArray::number(i + 1);
        out += "{\\list\\listtemplateid" + id + "\\listhybrid";
        // The levels down to the deepest one used, a level without a list of its own like the
        // one above it.
        const QList<QTextListFormat> &levels = m_levels.at(i);
        QTextListFormat previous;
        for (qsizetype level = 0; level < levels.size(); ++level) {
            const QTextListFormat &own = levels.at(level);
            const bool known = listStyle(own) != 0;
            if (known)
                previous = own;
            // A level with no format of its own repeats the nearest one above it; a gap before any
            // known level writes a default format, which becomes a decimal level.
            out += listLevelDefinition(known ? own : previous, int(level));
        }
        out += "{\\listname ;}\\listid" + id + "}\r\n";
    }
    out += "}{\\*\\listoverridetable";
    for (qsizetype i = 0; i < m_levels.size(); ++i) {
        const QByteArray id = QByteArray::number(i + 1);
        // Each list gets one override of the same number, so \lsN always names \listidN.
        out += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + '}';
    }
    out += "}\r\n";
    return out;
}

QByteArray symbolBulletNumbering(int symbolFont)
{
    // \pntext shows \'B7 in the Symbol font followed by a tab, and \pnlvlblt marks bullet
    // numbering with the same character before the text.
    return "{\\pntext\\f" + QByteArray::number(symbolFont) + "\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf" +
           QByteArray::number(symbolFont) + "\\pnindent0{\\pntxtb\\'B7}}";
}

QByteArray customBulletNumbering(const QString &bullet)
{
    // The bullet is written in font 0, both as shown text and as the \pntxtb of the numbering.
    return "{\\pntext\\f0 " + rtfChars(bullet) + "\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb " +
           rtfChars(bullet) + "}}";
}

QByteArray numberNumbering(const QTextListFormat &listFormat)
{
    QByteArray out =
        "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart" + QByteArray::number(listStart(listFormat));
    switch (listStyle(listFormat)) {
    case QTextListFormat::ListLowerAlpha:
        out += "\\pnlcltr";
        break;
    case QTextListFormat::ListUpperAlpha:
        out += "\\pnucltr";
        break;
    case QTextListFormat::ListLowerRoman:
        out += "\\pnlcrm";
        break;
    case QTextListFormat::ListUpperRoman:
        out += "\\pnucrm";
        break;
    // Decimal is also written for bullet styles and any style without a case here.
    default:
        out += "\\pndec";
        break;
    }
    if (!listFormat.numberPrefix().isEmpty())
        out += "{\\pntxtb " + rtfChars(listFormat.numberPrefix()) + '}';
    // The suffix is always written, "." when the format names none.
    out += "{\\pntxta " + rtfChars(numberSuffixOf(listFormat)) + "}}";
    return out;
}

} // namespace tj::rtf
