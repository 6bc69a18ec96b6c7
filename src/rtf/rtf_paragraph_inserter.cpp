#include "rtf/rtf_paragraph_inserter.h"

#include "rtf/rtf_codec.h"
#include "rtf/rtf_units.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <tuple>

namespace tj::rtf {

void ParagraphInserter::insert(TextFlow &flow, const Paragraph &paragraph) const
{
    insertParagraph(flow.cursor, paragraph, flow.firstBlock, flow.lists);
    flow.firstBlock = false;
}

QTextCharFormat ParagraphInserter::charFormat(const Item &item) const
{
    QTextCharFormat format;
    const CharState &ch = item.ch;
    const QString family = m_tables.fonts.familyOf(ch.font);
    if (!family.isEmpty())
        format.setFontFamilies({family});
    format.setFontPointSize(ch.halfPoints / 2.0);
    format.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(ch.italic);
    format.setFontUnderline(ch.underline);
    format.setFontStrikeOut(ch.strike);
    if (const QColor fore = m_tables.colors.at(ch.fore); fore.isValid())
        format.setForeground(fore);
    if (const QColor back = m_tables.colors.at(ch.back); back.isValid())
        format.setBackground(back);
    if (ch.vertical > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (ch.vertical < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (item.field >= 0) {
        format.setAnchor(true);
        format.setAnchorHref(m_fields.at(item.field).href);
    }
    return format;
}

void ParagraphInserter::insertParagraph(QTextCursor &cursor, const Paragraph &paragraph, bool reuseBlock,
                                        ListBuilder &lists) const
{
    const ParaState &para = paragraph.para;
    int level = 0;
    const QTextListFormat listFormat = listFormatOf(para, m_tables.lists, &level);
    const int listStyle = listFormat.style();

    QTextBlockFormat block;
    block.setAlignment(para.alignment);
    double left = pixelsOfTwips(para.left);
    if (listStyle != 0)
        left -= (level + 1) * m_doc->indentWidth();
    else
        block.setTextIndent(pixelsOfTwips(para.first));
    block.setLeftMargin(std::max(0.0, left));
    block.setRightMargin(pixelsOfTwips(std::max(0, para.right)));
    block.setTopMargin(pixelsOfTwips(para.before));
    block.setBottomMargin(pixelsOfTwips(para.after));
    if (!para.tabs.isEmpty())
        block.setTabPositions(para.tabs);

    Item blockItem;
    blockItem.ch = paragraph.blockChar;
    const QTextCharFormat blockChar = charFormat(blockItem);
    if (reuseBlock) {
        cursor.setBlockFormat(block);
        // A cell keeps its spans in its first block's character format: merge, never replace.
        if (cursor.currentTable())
            cursor.mergeBlockCharFormat(blockChar);
        else
            cursor.setBlockCharFormat(blockChar);
    } else {
        cursor.insertBlock(block, blockChar);
    }

    lists.addBlock(cursor, para.ls, level, listFormat);

    // Hidden text is kept in an object of no size, so it is neither shown nor lost. Hidden runs
    // next to each other that look the same become one object, as they are written back as one
    // run: otherwise a document would hold fewer objects each time it is saved and read again.
    QTextCharFormat hidden;
    QString hiddenText;
    const auto insertHidden = [&] {
        if (hiddenText.isEmpty())
            return;
        hidden.setObjectType(HiddenTextObject);
        hidden.setProperty(HiddenTextProperty, hiddenText);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), hidden);
        hiddenText.clear();
    };
    for (const Item &item : paragraph.items) {
        if (item.bullet && listStyle != 0)
            continue;
        if (item.ch.hidden && !item.isImage) {
            const QTextCharFormat format = charFormat(item);
            if (format != hidden)
                insertHidden();
            hidden = format;
            hiddenText += item.text;
            continue;
        }
        insertHidden();
        if (item.isImage) {
            QTextImageFormat image = item.image;
            image.merge(charFormat(item));
            image.setName(item.image.name());
            cursor.insertImage(image);
        } else {
            cursor.insertText(item.text, charFormat(item));
        }
    }
    insertHidden();
}

// Hidden-text objects side by side that look the same are joined into one, as the writer's
// groups for them read back as one. Paragraphs joined into one table cell (a vertical merge) can
// put two such objects together after each paragraph was read.
void joinHiddenNeighbours(QTextDocument *doc)
{
    const auto look = [](QTextCharFormat format) {
        format.clearProperty(HiddenTextProperty);
        return format;
    };
    const auto text = [](const QTextFragment &fragment) {
        return fragment.charFormat().property(HiddenTextProperty).toString();
    };
    // The first pair of such neighbours in the block, the earlier one first; none: invalid ones.
    const auto neighbours = [&](const QTextBlock &block) -> std::pair<QTextFragment, QTextFragment> {
        QTextFragment previous;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().objectType() != HiddenTextObject || fragment.length() != 1) {
                previous = QTextFragment();
                continue;
            }
            if (previous.isValid() && look(previous.charFormat()) == look(fragment.charFormat()))
                return {previous, fragment};
            previous = fragment;
        }
        return {};
    };
    QTextCursor cursor(doc);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto [earlier, later] = neighbours(block); earlier.isValid();
             std::tie(earlier, later) = neighbours(block)) {
            QTextCharFormat joined = earlier.charFormat();
            joined.setProperty(HiddenTextProperty, text(earlier) + text(later));
            cursor.setPosition(later.position());
            cursor.setPosition(later.position() + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.setPosition(earlier.position());
            cursor.setPosition(earlier.position() + 1, QTextCursor::KeepAnchor);
            cursor.setCharFormat(joined);
        }
    }
}

} // namespace tj::rtf
