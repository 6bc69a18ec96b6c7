/*
 * Turns a paragraph's list state into a QTextListFormat and attaches blocks to QTextList objects.
 * listFormatOf reads the level from Word's list tables through \ls and \ilvl, falling back to the
 * rich-edit \pn numbering, and maps bullet glyphs to disc, circle or square styles and numbers to
 * a style, prefix, suffix and start. ListBuilder then keeps the open QTextList of each list and
 * level within one flow, so that later paragraphs with the same list, level and format join it.
 */
#include "rtf/rtf_list_builder.h"

#include "rtf/list_markers.h"
#include "rtf/rtf_codec.h"

#include <QTextCursor>
#include <QTextList>

namespace tj::rtf {

namespace {

// \levelnfc 23 (bullet) and 255 (nothing) both show as a disc; any format without a case here
// falls back to decimal.
QTextListFormat::Style styleOfLevelNumbering(int nfc)
{
    switch (nfc) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 23:
    case 255:
        return QTextListFormat::ListDisc;
    default:
        return QTextListFormat::ListDecimal;
    }
}

} // namespace

QTextListFormat listFormatOf(const ParaState &para, const ListTables &tables, int *level)
{
    QTextListFormat format;
    *level = 0;
    // A Word list given by \ls takes precedence over rich-edit \pn numbering.
    if (para.ls > 0) {
        *level = para.level;
        const QList<ListLevel> levels = tables.levelsOf(para.ls);
        // An unknown \ls or a level past the list's definitions uses the default ListLevel, a "•"
        // bullet, so the paragraph becomes a disc list.
        const ListLevel def = para.level < levels.size() ? levels.at(para.level) : ListLevel();
        if (def.nfc == 23 || def.nfc == 255) {
            // Symbol's and Wingdings' private-use bullets, and the letter Word uses for a circle.
            const QString bullet = def.bullet.trimmed();
            static const QString discs = QStringLiteral("\u2022\uF0B7\u00B7");
            static const QString circles = QStringLiteral("o\u25E6\uF06F");
            static const QString squares = QStringLiteral("\u25AA\u25A0\uF0A7\uF0A8\u00A7");
            // Only a single-character bullet is matched to a style; longer bullet text is drawn as
            // a disc with its own text.
            if (bullet.size() == 1 && circles.contains(bullet)) {
                format.setStyle(QTextListFormat::ListCircle);
            } else if (bullet.size() == 1 && squares.contains(bullet)) {
                format.setStyle(QTextListFormat::ListSquare);
            } else {
                format.setStyle(QTextListFormat::ListDisc);
                // The text is kept only when it is not one of the ordinary disc glyphs, so common
                // bullets stay a plain disc.
                if (!bullet.isEmpty() && !(bullet.size() == 1 && discs.contains(bullet)))
                    format.setProperty(ListBulletTextProperty, bullet);
            }
        } else {
            format.setStyle(styleOfLevelNumbering(def.nfc));
            format.setNumberPrefix(def.prefix);
            format.setNumberSuffix(def.suffix);
            if (def.start != 1)
                format.setProperty(ListStartProperty, def.start);
        }
        // Its levels are one list when written back.
        format.setProperty(ListGroupProperty, para.ls);
    } else if (para.pnStyle != 0) {
        // The numbering style already holds a QTextListFormat::Style value.
        const auto style = static_cast<QTextListFormat::Style>(para.pnStyle);
        format.setStyle(style);
        if (isBulletStyle(style)) {
            // WordPad's bullet of its own; the Symbol font's bullet (\'B7 by the default font) is
            // the round one.
            const QString bullet = para.pnBefore.trimmed();
            static const QString discs = QStringLiteral("\u2022\uF0B7\u00B7");
            if (bullet.size() == 1 && !discs.contains(bullet))
                format.setProperty(ListBulletTextProperty, bullet);
        } else {
            if (!para.pnBefore.isEmpty())
                format.setNumberPrefix(para.pnBefore);
            // Without \pntxta the suffix is left unset, so Qt's own "." is shown.
            if (para.pnAfterGiven)
                format.setNumberSuffix(para.pnAfter);
            if (para.pnStart != 1)
                format.setProperty(ListStartProperty, para.pnStart);
        }
    } else {
        // A default format has no style, which callers take as "in no list".
        return {};
    }
    // Level 0 becomes indent 1; listLevelOf in the writer subtracts the one again.
    format.setIndent(*level + 1);
    keepUndrawableListStyle(format);
    return format;
}

// A Word list numbers on across other paragraphs; a level starts again after an item of a
// higher level. Rich-edit numbering (list 0) ends at the first paragraph outside it.
void ListBuilder::addBlock(QTextCursor &cursor, int list, int level, const QTextListFormat &format)
{
    // The level takes the low four bits and the list number the rest: list 3 at level 2 gives (3
    // << 4) | 2 = 50.
    const auto keyOf = [](int listNumber, int listLevel) { return (qint64(listNumber) << 4) | listLevel; };
    if (listStyle(format) != 0) {
        const qint64 key = keyOf(list, level);
        QTextList *open = m_lists.value(key);
        // A changed format at the same list and level starts a new QTextList that replaces the old
        // one in the map.
        if (open && open->format() == format) {
            open->add(cursor.block());
        } else {
            open = cursor.createList(format);
            m_lists.insert(key, open);
        }
        // Deeper levels of this list are forgotten, so after an item at level 1 the next level-2
        // item opens a new list and numbers from its start again.
        for (auto it = m_lists.begin(); it != m_lists.end();) {
            if ((it.key() >> 4) == list && (it.key() & 15) > level)
                it = m_lists.erase(it);
            else
                ++it;
        }
    } else {
        // A paragraph outside any list closes every rich-edit list, while Word lists stay open so
        // their numbering carries on after it.
        for (int l = 0; l < 16; ++l)
            m_lists.remove(keyOf(0, l));
    }
}

} // namespace tj::rtf
