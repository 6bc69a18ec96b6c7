/*
 * Builds Qt text blocks and runs from the paragraphs the reader gathered. insert hands each
 * paragraph to insertParagraph, which derives the block format (margins, line height, page breaks,
 * tabs) and calls decorate for shading and borders. It then either reuses the flow's untouched
 * first block or opens a new one, registers the block with the flow's ListBuilder, and inserts the
 * items with charFormats from charFormat. Hidden text and raw groups become zero-size objects
 * whose properties carry their content back to the writer. joinHiddenNeighbours later merges
 * hidden objects that became adjacent after the paragraphs were inserted.
 */
#include "rtf/rtf_paragraph_inserter.h"

#include "rtf/list_markers.h"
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
    // Only the flow's first paragraph fills the existing block; every later one opens a new block
    // after it.
    flow.firstBlock = false;
}

QTextCharFormat ParagraphInserter::charFormat(const Item &item) const
{
    QTextCharFormat format;
    const CharState &ch = item.ch;
    // An empty family leaves the document's default font in place.
    const QString family = m_tables.fonts.familyOf(ch.font);
    if (!family.isEmpty())
        format.setFontFamilies({family});
    // Converts half-points to points: 24 gives 12.0.
    format.setFontPointSize(ch.halfPoints / 2.0);
    format.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(ch.italic);
    format.setFontUnderline(ch.underline);
    // Other lines than \ul show as one line and keep their word for the writer.
    if (ch.underline && ch.underlineKind != 0)
        format.setProperty(UnderlineWordProperty, underlineWordName(ch.underlineKind).toByteArray());
    format.setFontStrikeOut(ch.strike);
    // Small caps wins when both capitalisation words are set.
    if (ch.smallCaps)
        format.setFontCapitalization(QFont::SmallCaps);
    else if (ch.allCaps)
        format.setFontCapitalization(QFont::AllUppercase);
    // When the table gives no valid colour for an index, the foreground or background stays unset.
    if (const QColor fore = m_tables.colors.at(ch.fore); fore.isValid())
        format.setForeground(fore);
    if (const QColor back = m_tables.colors.at(ch.back); back.isValid())
        format.setBackground(back);
    if (ch.vertical > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (ch.vertical < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // An item inside a hyperlink field becomes an anchor to the href of the field at that index.
    if (item.field >= 0) {
        format.setAnchor(true);
        format.setAnchorHref(m_fields.at(item.field).href);
    }
    return format;
}

// Shading shows as the block's background; it and the borders, which the editor does not draw,
// are kept with their colours for the writer.
void ParagraphInserter::decorate(QTextBlockFormat &block, const ParaState &para) const
{
    // Colours are kept by name, with "-" where the table gives no valid colour, so the writer can
    // tell the automatic colour from a real one.
    const auto colorName = [this](int index) {
        const QColor color = m_tables.colors.at(index);
        return color.isValid() ? color.name() : QStringLiteral("-");
    };
    if (para.shadingBack > 0 || para.shadingFore > 0 || para.shading > 0) {
        const QColor back = m_tables.colors.at(para.shadingBack).isValid()
                                ? m_tables.colors.at(para.shadingBack)
                                : QColor(Qt::white);
        const QColor fore = m_tables.colors.at(para.shadingFore).isValid()
                                ? m_tables.colors.at(para.shadingFore)
                                : QColor(Qt::black);
        // share is the foreground's part. Shading 2500 gives 0.25, so black over white mixes each
        // channel to round(0.75 × 255) = 191, a light grey.
        const double share = para.shading / 10000.0;
        const auto mix = [share](int f, int b) { return qRound(f * share + b * (1 - share)); };
        // A foreground colour alone, with no shading and no background, changes nothing on screen,
        // so only the property below is kept.
        if (para.shadingBack > 0 || para.shading > 0)
            block.setBackground(QColor(mix(fore.red(), back.red()), mix(fore.green(), back.green()),
                                       mix(fore.blue(), back.blue())));
        // Stored as the shading value and the two colour names, for example "2500 #000000 -".
        block.setProperty(ParagraphShadingProperty,
                          QStringLiteral("%1 %2 %3")
                              .arg(para.shading)
                              .arg(colorName(para.shadingFore), colorName(para.shadingBack)));
    }
    QStringList borders;
    static const char *const kSides[] = {"brdrt", "brdrl", "brdrb", "brdrr"};
    // Sides without a style were never described and are left out. The loop also stops at four,
    // the number of names in kSides.
    for (qsizetype side = 0; side < para.borders.size() && side < 4; ++side) {
        const BorderState &border = para.borders.at(side);
        if (border.style.isEmpty())
            continue;
        // Each entry reads side word, style, width, spacing, colour, for example "brdrb brdrs 15
        // 20 #000000".
        borders.append(QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(QLatin1String(kSides[side]), QString::fromLatin1(border.style))
                           .arg(border.width)
                           .arg(border.space)
                           .arg(colorName(border.color)));
    }
    if (!borders.isEmpty())
        block.setProperty(ParagraphBordersProperty, borders);
}

void ParagraphInserter::insertParagraph(QTextCursor &cursor, const Paragraph &paragraph, bool reuseBlock,
                                        ListBuilder &lists) const
{
    const ParaState &para = paragraph.para;
    int level = 0;
    const QTextListFormat listFormat = listFormatOf(para, m_tables.lists, &level);
    const int listStyle = rtf::listStyle(listFormat);

    QTextBlockFormat block;
    block.setAlignment(para.alignment);
    double left = pixelsOfTwips(para.left);
    // A list block is indented by the list itself, level + 1 steps of indentWidth, so those steps
    // are taken off the RTF left indent to keep the text where it was. The first-line indent is
    // not applied to list blocks.
    if (listStyle != 0)
        left -= (level + 1) * m_doc->indentWidth();
    else
        block.setTextIndent(pixelsOfTwips(para.first));
    // A left indent smaller than the list's own indent is clamped to zero.
    block.setLeftMargin(std::max(0.0, left));
    block.setRightMargin(pixelsOfTwips(std::max(0, para.right)));
    block.setTopMargin(pixelsOfTwips(para.before));
    block.setBottomMargin(pixelsOfTwips(para.after));
    if (!para.tabs.isEmpty())
        block.setTabPositions(para.tabs);
    // With the multiple flag the value is in 240ths of a line, so 360 gives 150 percent. Otherwise
    // a negative value means exact height, a positive one a minimum, and 0 leaves single spacing.
    if (para.lineSpacing > 0 && para.lineMultiple)
        block.setLineHeight(para.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (para.lineSpacing < 0)
        block.setLineHeight(pixelsOfTwips(-para.lineSpacing), QTextBlockFormat::FixedHeight);
    else if (para.lineSpacing > 0)
        block.setLineHeight(pixelsOfTwips(para.lineSpacing), QTextBlockFormat::MinimumHeight);
    QTextFormat::PageBreakFlags pageBreaks = QTextFormat::PageBreak_Auto;
    if (para.pageBreakBefore)
        pageBreaks |= QTextFormat::PageBreak_AlwaysBefore;
    if (paragraph.pageBreakAfter)
        pageBreaks |= QTextFormat::PageBreak_AlwaysAfter;
    // The policy is set only when a break was asked for, so ordinary blocks carry no page-break
    // property.
    if (pageBreaks != QTextFormat::PageBreak_Auto)
        block.setPageBreakPolicy(pageBreaks);
    decorate(block, para);

    Item blockItem;
    blockItem.ch = paragraph.blockChar;
    const QTextCharFormat blockChar = charFormat(blockItem);
    // Fills the block the cursor already stands in, rather than leaving an empty block above the
    // first paragraph.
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

    // Called once the block exists, so the builder works on the block the cursor is now in.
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
        // A bullet item read from the paragraph text is dropped when the block is in a Qt list,
        // since the list draws its own marker.
        if (item.bullet && listStyle != 0)
            continue;
        if (item.ch.hidden && !item.isImage) {
            const QTextCharFormat format = charFormat(item);
            // A change of look closes the pending hidden run before this one starts; equal looks
            // keep adding to it. On the first hidden item, hiddenText is empty, so the flush
            // inserts nothing.
            if (format != hidden)
                insertHidden();
            hidden = format;
            hiddenText += item.text;
            continue;
        }
        // Any visible item ends the hidden run, so hidden text keeps its place between the visible
        // runs.
        insertHidden();
        if (!item.rawGroup.isEmpty()) {
            QTextCharFormat raw = charFormat(item);
            raw.setObjectType(RawGroupObject);
            raw.setProperty(RawGroupProperty, item.rawGroup);
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), raw);
        } else if (item.isImage) {
            // The item's character format is merged into the image, and the name is set again so
            // it stays the image's resource name after the merge.
            QTextImageFormat image = item.image;
            image.merge(charFormat(item));
            image.setName(item.image.name());
            cursor.insertImage(image);
        } else {
            cursor.insertText(item.text, charFormat(item));
        }
    }
    // Flushes hidden text left at the end of the paragraph.
    insertHidden();
}

// Hidden-text objects side by side that look the same are joined into one, as the writer's
// groups for them read back as one. Paragraphs joined into one table cell (a vertical merge) can
// put two such objects together after each paragraph was read.
void joinHiddenNeighbours(QTextDocument *doc)
{
    // Two objects look the same when their formats match apart from the hidden text they carry.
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
            // Only single-character hidden fragments, each one object, can pair; any other
            // fragment in between breaks the pair.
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
        // After each join the block is searched again from its start, because the edit makes the
        // fragments found earlier stale; a run of three objects is joined in two passes.
        for (auto [earlier, later] = neighbours(block); earlier.isValid();
             std::tie(earlier, later) = neighbours(block)) {
            QTextCharFormat joined = earlier.charFormat();
            joined.setProperty(HiddenTextProperty, text(earlier) + text(later));
            // The later object is removed first, so the earlier one's position is still right when
            // its format is replaced.
            cursor.setPosition(later.position());
            cursor.setPosition(later.position() + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.setPosition(earlier.position());
            cursor.setPosition(earlier.position() + 1, QTextCursor::KeepAnchor);
            // The earlier object now carries both texts, its own first.
            cursor.setCharFormat(joined);
        }
    }
}

} // namespace tj::rtf
