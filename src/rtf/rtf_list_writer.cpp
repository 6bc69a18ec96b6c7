#include "rtf/rtf_list_writer.h"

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
    return "\\'" + QByteArray::number(int(std::clamp<qsizetype>(value, 0, 255)), 16).rightJustified(2, '0');
}

// One level of a Word list in the list table: the format of `format` with the number of `level`.
QByteArray listLevelDefinition(const QTextListFormat &format, int level)
{
    int nfc = 0;
    switch (format.style()) {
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
                     QByteArray::number(nfc) +
                     "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1{\\leveltext";
    if (nfc == 23) {
        QString bullet = format.property(ListBulletTextProperty).toString();
        if (bullet.isEmpty())
            bullet = format.style() == QTextListFormat::ListCircle   ? QStringLiteral("\u25E6")
                     : format.style() == QTextListFormat::ListSquare ? QStringLiteral("\u25AA")
                                                                     : QStringLiteral("\u2022");
        out += hexByte(bullet.size()) + rtfChars(bullet) + ";}{\\levelnumbers;}";
    } else {
        const QString prefix = format.numberPrefix();
        const QString suffix = numberSuffixOf(format);
        out += hexByte(prefix.size() + 1 + suffix.size()) + rtfChars(prefix) + hexByte(level) +
               rtfChars(suffix) + ";}{\\levelnumbers" + hexByte(prefix.size() + 1) + ";}";
    }
    const QByteArray indent = QByteArray::number(720 * (level + 1));
    out += "\\fi-360\\li" + indent + "\\lin" + indent + '}';
    return out;
}

} // namespace

bool isBulletStyle(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

int listLevelOf(const QTextList *list)
{
    return std::clamp(list->format().indent() - 1, 0, 8);
}

QByteArray listTables(const QList<const QTextList *> &lists)
{
    if (lists.isEmpty())
        return {};
    QByteArray out = "{\\*\\listtable";
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const QByteArray id = QByteArray::number(i + 1);
        out += "{\\list\\listtemplateid" + id + "\\listhybrid";
        // The levels down to the list's own: enough for every reader, and short.
        for (int level = 0; level <= listLevelOf(lists.at(i)); ++level)
            out += listLevelDefinition(lists.at(i)->format(), level);
        out += "{\\listname ;}\\listid" + id + "}\r\n";
    }
    out += "}{\\*\\listoverridetable";
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const QByteArray id = QByteArray::number(i + 1);
        out += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + '}';
    }
    out += "}\r\n";
    return out;
}

QByteArray symbolBulletNumbering(int symbolFont)
{
    return "{\\pntext\\f" + QByteArray::number(symbolFont) + "\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf" +
           QByteArray::number(symbolFont) + "\\pnindent0{\\pntxtb\\'B7}}";
}

QByteArray customBulletNumbering(const QString &bullet)
{
    return "{\\pntext\\f0 " + rtfChars(bullet) + "\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb " +
           rtfChars(bullet) + "}}";
}

QByteArray numberNumbering(const QTextListFormat &listFormat)
{
    QByteArray out = "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1";
    switch (listFormat.style()) {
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
    default:
        out += "\\pndec";
        break;
    }
    if (!listFormat.numberPrefix().isEmpty())
        out += "{\\pntxtb " + rtfChars(listFormat.numberPrefix()) + '}';
    out += "{\\pntxta " + rtfChars(numberSuffixOf(listFormat)) + "}}";
    return out;
}

} // namespace tj::rtf
