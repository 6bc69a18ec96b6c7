/*
 * Serialises a QTextDocument to RTF in two stages over state kept in Writer. First frame() walks
 * the document into m_out while fontIndex(), colorIndex(), symbolFont() and m_lists collect the
 * font, colour and list tables. Then write() builds the header from those tables and puts it in
 * front of the body. Character formatting goes through runOf() and setRun(), which emits only the
 * words that differ from the run last written, and m_needSpace records whether literal text needs
 * a delimiting space. Pictures, raw groups and hidden text kept from reading are written back from
 * their stored properties.
 */
#include "rtf/list_markers.h"
#include "rtf/rtf_codec.h"
#include "rtf/rtf_list_writer.h"
#include "rtf/rtf_units.h"

#include "core/code_pages.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tj::rtf {

namespace {

constexpr int kTableTwips = 9360; // a table without fixed widths fills 6.5 inches
// A quarter inch: the narrowest width given to a column without a usable width.
constexpr int kMinCellTwips = 360;

// Character formatting in RTF terms: font and colours are indices into the tables being built,
// size is in half points, and vertical is 1 for superscript, -1 for subscript and 0 for neither.
struct Run
{
    int font = 0;
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QByteArray underlineWord; // other than \ul
    bool strike = false;
    int caps = 0; // 1 small capitals, 2 all capitals
    int fore = 0;
    int back = 0;
    int vertical = 0;
};

class Writer
{
public:
    // Entry 0 of the font table is the document's default family, which \deff0 in the header makes
    // the default font.
    explicit Writer(const QTextDocument *doc) : m_doc(doc) { m_fonts.append(doc->defaultFont().family()); }

    QByteArray write();

private:
    int fontIndex(const QString &family);
    int colorIndex(const QColor &color);
    int symbolFont();
    Run runOf(const QTextCharFormat &format);
    void word(const char *name);
    void word(const char *name, qint64 param);
    void setRun(const Run &run);
    void text(const QString &text);
    void frame(const QTextFrame *frame);
    void table(const QTextTable *table);
    void block(const QTextBlock &block, bool inTable = false, bool lastInCell = false);
    void lineSpacing(const QTextBlockFormat &format);
    void decoration(const QTextBlockFormat &format);
    void fragments(const QList<QTextFragment> &fragments);
    void image(const QTextImageFormat &format);
    QImage imageOf(const QTextImageFormat &format) const;
    static QByteArray escapedFontName(const QString &name);

    const QTextDocument *m_doc;
    QStringList m_fonts;
    int m_symbolFont = -1;
    WordLists m_lists;
    bool m_previousInList = false; // the block written last is in a list
    QList<QColor> m_colors;        // the colour table from entry 1; entry 0 is the automatic colour
    QByteArray m_out;
    Run m_run;
    // False until the first setRun(), which then writes every property instead of only the
    // changes.
    bool m_runKnown = false;
    bool m_needSpace = false; // a control word was written and literal text follows
};

// An empty family means the document's default; a family already in the table reuses its index,
// and a new one is appended.
int Writer::fontIndex(const QString &family)
{
    const QString name = family.isEmpty() ? m_doc->defaultFont().family() : family;
    const qsizetype index = m_fonts.indexOf(name);
    if (index >= 0)
        return static_cast<int>(index);
    m_fonts.append(name);
    return static_cast<int>(m_fonts.size()) - 1;
}

// Added once, on first need; write() gives this index \fcharset2 in the font table.
int Writer::symbolFont()
{
    if (m_symbolFont < 0) {
        m_fonts.append(QStringLiteral("Symbol"));
        m_symbolFont = static_cast<int>(m_fonts.size()) - 1;
    }
    return m_symbolFont;
}

// Colours are matched by RGB alone, with alpha ignored. The index returned is one-based because
// entry 0 is the automatic colour, so the first colour added is 1.
int Writer::colorIndex(const QColor &color)
{
    const QColor rgb = color.toRgb();
    for (qsizetype i = 0; i < m_colors.size(); ++i) {
        if (m_colors.at(i).rgb() == rgb.rgb())
            return static_cast<int>(i) + 1;
    }
    m_colors.append(rgb);
    return static_cast<int>(m_colors.size());
}

Run Writer::runOf(const QTextCharFormat &format)
{
    // Resolving against the default font fills any property the format leaves unset.
    const QFont font = format.font().resolve(m_doc->defaultFont());
    Run run;
    run.font = fontIndex(font.family());
    double points = font.pointSizeF();
    // A size given only in pixels is converted at 96 pixels to 72 points: 16 px gives 12 points.
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 0.75;
    if (!format.hasProperty(QTextFormat::FontPointSize) && !format.hasProperty(QTextFormat::FontPixelSize) &&
        format.hasProperty(QTextFormat::FontSizeAdjustment)) {
        // A pasted HTML heading is sized relative to the notes' font, by the steps Qt shows it with.
        static constexpr double kSteps[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
        // An adjustment of -2 to 4 picks steps 0 to 6 and anything outside is clamped. An
        // adjustment of 1 gives step 3, so a 10-point default becomes 12 points.
        const int step = std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6);
        if (m_doc->defaultFont().pointSizeF() > 0)
            points = m_doc->defaultFont().pointSizeF() * kSteps[step];
    }
    // With no usable size anywhere, 9 points is written.
    if (points <= 0)
        points = 9;
    // RTF sizes are half points, so 10.5 points gives 21; the clamp keeps the value between 1 and
    // 3276.
    run.halfPoints = std::clamp(static_cast<int>(std::lround(points * 2)), 1, 3276);
    run.bold = font.bold();
    run.italic = font.italic();
    run.underline = font.underline();
    if (run.underline)
        run.underlineWord = format.property(UnderlineWordProperty).toByteArray();
    run.strike = font.strikeOut();
    if (font.capitalization() == QFont::SmallCaps)
        run.caps = 1;
    else if (font.capitalization() == QFont::AllUppercase)
        run.caps = 2;
    // Without a brush the index stays 0, the automatic colour, so \cf0 or \highlight0 is written.
    if (format.foreground().style() != Qt::NoBrush)
        run.fore = colorIndex(format.foreground().color());
    if (format.background().style() != Qt::NoBrush)
        run.back = colorIndex(format.background().color());
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        run.vertical = 1;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        run.vertical = -1;
    return run;
}

void Writer::word(const char *name)
{
    m_out += '\\';
    m_out += name;
    m_needSpace = true;
}

void Writer::word(const char *name, qint64 param)
{
    word(name);
    m_out += QByteArray::number(param);
}

// The first call writes every property; later calls compare against m_run and write only what
// changed. m_run therefore has to match what a reader is actually using at this point in the
// output.
void Writer::setRun(const Run &run)
{
    const bool all = !m_runKnown;
    if (all || run.font != m_run.font)
        word("f", run.font);
    if (all || run.halfPoints != m_run.halfPoints)
        word("fs", run.halfPoints);
    if (all || run.bold != m_run.bold)
        run.bold ? word("b") : word("b", 0);
    if (all || run.italic != m_run.italic)
        run.italic ? word("i") : word("i", 0);
    // The stored underline word is written as the name of a control word, just as it is.
    if (all || run.underline != m_run.underline || run.underlineWord != m_run.underlineWord)
        run.underline ? word(run.underlineWord.isEmpty() ? "ul" : run.underlineWord.constData())
                      : word("ulnone");
    // Capitals are written only on a change, and on the first run only when switched on, since a
    // reader starts with them off. Going from small capitals to all capitals turns \scaps off
    // first with \scaps0, then writes \caps.
    if (run.caps != m_run.caps && (!all || run.caps != 0)) {
        if (m_runKnown && m_run.caps != 0)
            word(m_run.caps == 1 ? "scaps0" : "caps0");
        if (run.caps != 0)
            word(run.caps == 1 ? "scaps" : "caps");
    }
    if (all || run.strike != m_run.strike)
        run.strike ? word("strike") : word("strike", 0);
    if (all || run.fore != m_run.fore)
        word("cf", run.fore);
    // Background colour is written as \highlight with a colour table index.
    if (all || run.back != m_run.back)
        word("highlight", run.back);
    if (all || run.vertical != m_run.vertical)
        word(run.vertical > 0 ? "super" : run.vertical < 0 ? "sub" : "nosupersub");
    // Recorded only after writing, so the next call compares against what was just put out.
    m_run = run;
    m_runKnown = true;
}

void Writer::text(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // An escaped symbol delimits itself, so text after it needs no space.
        if (u == '\\' || u == '{' || u == '}') {
            m_out += '\\';
            m_out += static_cast<char>(u);
            m_needSpace = false;
        } else if (u == '\t') {
            word("tab");
        } else if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator) {
            word("line");
        } else if (u == 0x00A0) {
            m_out += "\\~";
            m_needSpace = false;
        } else if (u == 0x00AD) {
            m_out += "\\-";
            m_needSpace = false;
        } else if (u == 0x2011) {
            m_out += "\\_";
            m_needSpace = false;
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) {
            // Other control characters and object replacement characters give no text; fragments()
            // writes the objects themselves.
            continue;
        } else if (u < 0x80) {
            // The space ends the control word before it, so \b followed by "x" becomes "\b x" and
            // not the word "\bx".
            if (m_needSpace)
                m_out += ' ';
            m_out += static_cast<char>(u);
            m_needSpace = false;
        } else {
            // \uN takes a signed 16-bit number; characters past U+FFFF go as their two surrogates.
            m_out += "\\u";
            m_out += QByteArray::number(static_cast<qint16>(u));
            m_out += '?';
            m_needSpace = false;
        }
    }
}

// An image resource may be a QImage, a QPixmap or encoded bytes; anything else gives a null image,
// for which image() writes nothing.
QImage Writer::imageOf(const QTextImageFormat &format) const
{
    const QVariant resource = m_doc->resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.typeId() == QMetaType::QImage)
        return resource.value<QImage>();
    if (resource.typeId() == QMetaType::QPixmap)
        return resource.value<QPixmap>().toImage();
    if (resource.typeId() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return {};
}

void Writer::image(const QTextImageFormat &format)
{
    // A picture read from RTF goes back as it came, whatever the editor could show of it.
    const QByteArray original = format.property(OriginalPictureProperty).toByteArray();
    if (!original.isEmpty()) {
        m_out += original;
        m_needSpace = false;
        return;
    }
    const QImage picture = imageOf(format);
    // A missing picture, or one that cannot be encoded as PNG, is left out.
    if (picture.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return;
    double width = format.width();
    double height = format.height();
    // A missing dimension follows the picture's aspect ratio: a 200 by 100 picture shown 100 wide
    // gets a height of 50.
    if (width <= 0 && height <= 0) {
        width = picture.width();
        height = picture.height();
    } else if (width <= 0) {
        width = picture.width() * height / picture.height();
    } else if (height <= 0) {
        height = picture.height() * width / picture.width();
    }
    // \picw and \pich give the PNG's own pixel size; the goal sizes give the displayed size in
    // twips, so 100 px becomes 1500.
    m_out += "{\\pict\\pngblip\\picw" + QByteArray::number(picture.width()) + "\\pich" +
             QByteArray::number(picture.height()) + "\\picwgoal" + QByteArray::number(twipsOfPixels(width)) +
             "\\pichgoal" + QByteArray::number(twipsOfPixels(height)) + "\r\n";
    const QByteArray hex = png.toHex();
    // The PNG's hex is written in lines of 128 digits, that is 64 bytes each.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        m_out += hex.mid(i, 128);
        m_out += "\r\n";
    }
    m_out += '}';
    m_needSpace = false;
}

// Writes a block's fragments. The stored object behind each object replacement character is
// written for raw groups, hidden text and images, and any other fragment is written as text, with
// setRun() before each.
void Writer::fragments(const QList<QTextFragment> &fragments)
{
    for (const QTextFragment &fragment : fragments) {
        const QTextCharFormat format = fragment.charFormat();
        if (format.objectType() == RawGroupObject) {
            setRun(runOf(format));
            const QByteArray raw = format.property(RawGroupProperty).toByteArray();
            for (const QChar c : fragment.text()) {
                // The stored bytes are written once for each object replacement character in the
                // fragment.
                if (c == QChar::ObjectReplacementCharacter)
                    m_out += raw;
            }
            m_needSpace = false;
            continue;
        }
        if (format.objectType() == HiddenTextObject) {
            setRun(runOf(format));
            for (const QChar c : fragment.text()) {
                if (c != QChar::ObjectReplacementCharacter)
                    continue;
                // The hidden flag \v sits in its own group, so it ends with the closing brace and
                // does not reach the text after it.
                m_out += '{';
                word("v");
                text(format.property(HiddenTextProperty).toString());
                m_out += '}';
                m_needSpace = false;
            }
            continue;
        }
        if (format.isImageFormat()) {
            setRun(runOf(format));
            const QTextImageFormat imageFormat = format.toImageFormat();
            for (const QChar c : fragment.text()) {
                if (c == QChar::ObjectReplacementCharacter)
                    image(imageFormat);
            }
            continue;
        }
        // Ordinary text: the run's changes first, then the escaped characters.
        setRun(runOf(format));
        text(fragment.text());
    }
}

// Writes a frame's blocks and child frames in document order, recursing into child frames.
void Writer::frame(const QTextFrame *frame)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame()) {
            // A table is also a frame, so it is checked for first and written by table().
            if (const auto *childTable = qobject_cast<const QTextTable *>(child))
                table(childTable);
            else
                this->frame(child);
        } else {
            block(it.currentBlock());
        }
    }
}

// The widths of the table's columns in twips: fixed widths as they are, percentages of the
// table width, the rest shares what is left.
QList<int> columnTwips(const QTextTable *table)
{
    const QList<QTextLength> constraints = table->format().columnWidthConstraints();
    const int columns = table->columns();
    QList<int> widths(columns, 0);
    int used = 0;
    int open = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength length = c < constraints.size() ? constraints.at(c) : QTextLength();
        // Fixed lengths are in pixels and converted to twips; percentages are taken of the
        // 9360-twip table width.
        if (length.type() == QTextLength::FixedLength)
            widths[c] = twipsOfPixels(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            widths[c] = int(kTableTwips * length.rawValue() / 100.0);
        else
            ++open;
        used += widths.at(c);
    }
    // For example one fixed 100 px column (1500), one at 25% (2340) and one open column: the open
    // one gets 9360 - 3840 = 5520. If the widths already add up past the table, each open column
    // still gets 360.
    const int share = open > 0 ? std::max(kMinCellTwips, (kTableTwips - used) / open) : 0;
    for (int &width : widths) {
        // A fixed or percentage width that comes out at zero or less is treated like an open
        // column.
        if (width <= 0)
            width = share > 0 ? share : kMinCellTwips;
    }
    return widths;
}

// A row definition and its cells, as Word writes them; a cell spanning columns is one wide
// cell, a cell spanning rows starts a vertical merge that the rows below continue.
void Writer::table(const QTextTable *table)
{
    // Cell edges are running sums of the widths: 1500, 2340 and 5520 give edges at 1500, 3840 and
    // 9360.
    const QList<int> widths = columnTwips(table);
    QList<int> rights;
    int right = 0;
    for (const int width : widths)
        rights.append(right += width);
    const bool borders = table->format().border() > 0;
    const QTextTableFormat tableFormat = table->format();
    // A \trleft stored with the table is written back as its twips; otherwise the table's left
    // margin in pixels is converted.
    const int left = tableFormat.hasProperty(TableLeftTwipsProperty)
                         ? tableFormat.intProperty(TableLeftTwipsProperty)
                         : twipsOfPixels(tableFormat.leftMargin());
    for (int r = 0; r < table->rows(); ++r) {
        m_out += "\\trowd\\trgaph108\\trleft" + QByteArray::number(left);
        if (borders)
            m_out += "\\trbrdrt\\brdrs\\brdrw10\\trbrdrl\\brdrs\\brdrw10\\trbrdrb\\brdrs\\brdrw10\\trbrdrr\\b"
                     "rdrs\\brdrw10";
        QList<QTextTableCell> cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt() returns a spanning cell for every column it covers, so only the column
            // where the cell starts writes it; invalid positions are passed over.
            if (!cell.isValid() || cell.column() != c)
                continue;
            cells.append(cell);
            // A cell that started in an earlier row continues the vertical merge with \clvmrg; a
            // cell that starts here and spans rows opens it with \clvmgf.
            if (cell.row() != r)
                m_out += "\\clvmrg";
            else if (cell.rowSpan() > 1)
                m_out += "\\clvmgf";
            if (borders)
                m_out += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdr"
                         "r\\brdrs\\brdrw10";
            // A cell spanning columns ends at the edge of the last column it covers, capped at the
            // table's last column. A cell at column 0 spanning 2, with the edges above, ends at
            // left + 3840.
            const int last = std::min(c + cell.columnSpan(), table->columns()) - 1;
            m_out += "\\cellx" + QByteArray::number(left + rights.at(last));
        }
        m_out += "\r\n";
        m_needSpace = false;
        for (const QTextTableCell &cell : std::as_const(cells)) {
            // The continuing part of a vertical merge gets only an empty paragraph ending in
            // \cell.
            if (cell.row() != r) {
                m_out += "\\pard\\intbl\\cell\r\n";
                continue;
            }
            // Every block of the cell, those of a table nested in it included, in document order.
            QTextBlock b = m_doc->findBlock(cell.firstPosition());
            while (b.isValid()) {
                const QTextBlock next = b.next();
                // The cell's last block is the one whose next block is missing or starts past the
                // cell; it is written with \cell and ends the loop.
                const bool last = !next.isValid() || next.position() > cell.lastPosition();
                block(b, true, last);
                if (last)
                    break;
                b = next;
            }
        }
        m_out += "\\row\r\n";
        m_needSpace = false;
    }
}

void Writer::block(const QTextBlock &block, bool inTable, bool lastInCell)
{
    const QTextBlockFormat format = block.blockFormat();
    // \pard resets paragraph formatting, so each block writes all of its own and omits words whose
    // value is the default.
    word("pard");
    if (inTable)
        word("intbl");
    const QTextList *list = block.textList();
    // afterListItem tells the list writer whether the block written just before this one was a
    // list item, and m_previousInList is updated for the next block.
    const bool afterListItem = std::exchange(m_previousInList, list != nullptr);
    if (list) {
        // The rich-edit numbering for WordPad, then Word's list and level for the others.
        const QTextListFormat listFormat = list->format();
        const QTextListFormat::Style style = listStyle(listFormat);
        // Bullets use the Symbol font's bullet unless a custom bullet text is stored. Numbered
        // items write their marker text in a \pntext group, in font 0, ending with a tab.
        if (isBulletStyle(style)) {
            const QString custom = listFormat.property(ListBulletTextProperty).toString();
            m_out += custom.isEmpty() ? symbolBulletNumbering(symbolFont()) : customBulletNumbering(custom);
        } else {
            m_out += "{\\pntext\\f0 ";
            m_needSpace = false;
            text(listMarkerText(block));
            m_out += "\\tab}" + numberNumbering(listFormat);
        }
        m_needSpace = false;
        word("ls", m_lists.numberOf(list, afterListItem));
        word("ilvl", listLevelOf(list));
    }
    // Left alignment writes no word, since it is what \pard leaves.
    const int horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        word("qc");
    else if (horizontal & Qt::AlignJustify)
        word("qj");
    else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        word("qr");
    const double indentWidth = m_doc->indentWidth();
    // The left indent in pixels is the margin plus the indent level times the document's indent
    // width.
    double left = format.leftMargin() + format.indent() * indentWidth;
    if (list) {
        // List items indent at least one level and hang the marker by a quarter inch. With an
        // indent width of 40 and list indent 1, that is 40 px, so \li600 and \fi-360.
        left += std::max(1, list->format().indent()) * indentWidth;
        word("fi", -360);
    } else if (twipsOfPixels(format.textIndent()) != 0) {
        word("fi", twipsOfPixels(format.textIndent()));
    }
    // Zero indents are omitted, since \pard has already reset them.
    if (twipsOfPixels(left) != 0)
        word("li", twipsOfPixels(left));
    if (twipsOfPixels(format.rightMargin()) != 0)
        word("ri", twipsOfPixels(format.rightMargin()));
    // Only positive spacing before and after is written.
    if (twipsOfPixels(format.topMargin()) > 0)
        word("sb", twipsOfPixels(format.topMargin()));
    if (twipsOfPixels(format.bottomMargin()) > 0)
        word("sa", twipsOfPixels(format.bottomMargin()));
    lineSpacing(format);
    decoration(format);
    // Left tabs need no kind word; the others put their kind word before their \tx position.
    for (const QTextOption::Tab &tab : format.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            word("tqr");
        else if (tab.type == QTextOption::CenterTab)
            word("tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            word("tqdec");
        word("tx", twipsOfPixels(tab.position));
    }

    // Runs, with consecutive fragments of one link in one hyperlink field.
    QList<QTextFragment> pending;
    QString pendingHref;
    // Writes the fragments gathered so far, wrapping them in a HYPERLINK field when they share a
    // link target.
    const auto flush = [&]() {
        if (pending.isEmpty())
            return;
        if (pendingHref.isEmpty()) {
            fragments(pending);
        } else {
            // The field's groups undo on closing whatever formatting was set inside them, so the
            // run record is put back afterwards, and the next setRun() compares against what a
            // reader is using again.
            const Run saved = m_run;
            const bool savedKnown = m_runKnown;
            m_out += "{\\field{\\*\\fldinst{HYPERLINK \"";
            m_needSpace = false;
            QString href = pendingHref;
            // The target is enclosed in quotes in the field instruction, so a quote inside it is
            // percent-encoded.
            href.replace(QLatin1Char('"'), QStringLiteral("%22"));
            text(href);
            m_out += "\"}}{\\fldrslt{";
            m_needSpace = false;
            fragments(pending);
            m_out += "}}}";
            m_needSpace = false;
            m_run = saved;
            m_runKnown = savedKnown;
        }
        pending.clear();
    };
    bool empty = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        empty = false;
        const QTextCharFormat charFormat = fragment.charFormat();
        const QString href = charFormat.isAnchor() ? charFormat.anchorHref() : QString();
        // Any change of target, including to or from no link, closes the gathered fragments before
        // this one starts a new set.
        if (href != pendingHref)
            flush();
        pendingHref = href;
        pending.append(fragment);
    }
    flush();
    // A block without fragments writes the block's character format, so its paragraph end has a
    // font and size of its own.
    if (empty)
        setRun(runOf(block.charFormat()));
    const bool pageAfter = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
    // The last block of a cell ends with \cell instead of \par, and a page break after the block
    // writes \page in place of \par.
    m_out += lastInCell ? "\\cell\r\n" : pageAfter ? "\\page\r\n" : "\\par\r\n";
    m_needSpace = false;
}

// \sl and \slmult: a proportion in 240ths of a line, fixed spacing negative, a least positive.
void Writer::lineSpacing(const QTextBlockFormat &format)
{
    const double height = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Single spacing, 100%, is left out, and proportions are capped at 10000%. For example 150
        // gives \sl360\slmult1.
        if (height > 0 && qRound(height) != 100 && std::isfinite(height)) {
            word("sl", std::lround(std::min(height, 10000.0) * 240 / 100));
            word("slmult", 1);
        }
        break;
    case QTextBlockFormat::FixedHeight:
        // A fixed height of 20 px is written as \sl-300\slmult0; heights that round to zero or
        // below are left out.
        if (twipsOfPixels(height) > 0) {
            word("sl", -twipsOfPixels(height));
            word("slmult", 0);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        if (twipsOfPixels(height) > 0) {
            word("sl", twipsOfPixels(height));
            word("slmult", 0);
        }
        break;
    default:
        break;
    }
}

// Page breaks before, shading and borders as they were read; a background of another origin
// as plain shading.
void Writer::decoration(const QTextBlockFormat &format)
{
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        word("pagebb");
    // The colour "-" means no colour, and names that QColor cannot read are passed over.
    const auto colorWord = [this](const char *name, const QString &color) {
        const QColor value(color);
        if (color != QLatin1String("-") && value.isValid())
            word(name, colorIndex(value));
    };
    // Shading read from RTF is stored as three space-separated fields: the \shading amount, then
    // the pattern and background colours. The amount is written only when positive and capped at
    // 10000.
    const QStringList shading = format.property(ParagraphShadingProperty).toString().split(QLatin1Char(' '));
    if (shading.size() == 3) {
        if (shading.at(0).toInt() > 0)
            word("shading", std::clamp(shading.at(0).toInt(), 0, 10000));
        colorWord("cfpat", shading.at(1));
        colorWord("cbpat", shading.at(2));
    } else if (format.background().style() != Qt::NoBrush) {
        word("cbpat", colorIndex(format.background().color()));
    }
    for (const QString &entry : format.property(ParagraphBordersProperty).toStringList()) {
        const QStringList parts = entry.split(QLatin1Char(' '));
        static const QStringList kSides = {QStringLiteral("brdrt"), QStringLiteral("brdrl"),
                                           QStringLiteral("brdrb"), QStringLiteral("brdrr")};
        // Each entry is side, style, width, spacing and colour. An entry with another shape, an
        // unknown side, or a style that is not lowercase letters after "brdr" is left out, so only
        // plain control word names are written.
        if (parts.size() != 5 || !kSides.contains(parts.at(0)) ||
            !parts.at(1).startsWith(QLatin1String("brdr")))
            continue;
        const QByteArray style = parts.at(1).toLatin1();
        bool plain = true;
        for (const char c : style)
            plain = plain && c >= 'a' && c <= 'z';
        if (!plain)
            continue;
        word(parts.at(0).toLatin1().constData());
        word(style.constData());
        // Width and spacing are written only when positive and are capped at 1440 twips.
        if (parts.at(2).toInt() > 0)
            word("brdrw", std::clamp(parts.at(2).toInt(), 0, 1440));
        if (parts.at(3).toInt() > 0)
            word("brsp", std::clamp(parts.at(3).toInt(), 0, 1440));
        colorWord("brdrcf", parts.at(4));
    }
}

QByteArray Writer::escapedFontName(const QString &name)
{
    QByteArray out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == ';' || u == '{' || u == '}' || u == '\\' || u < 0x20)
            continue;
        if (u < 0x80) {
            out += static_cast<char>(u);
            continue;
        }
        const int byte = windows1252Byte(c);
        if (byte >= 0) {
            out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
    return out;
}

QByteArray Writer::write()
{
    // The body is written first, because that is when the font, colour and list tables fill up.
    frame(m_doc->rootFrame());

    QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        // The Symbol font is marked with \fcharset2 and every other font with \fcharset0.
        header += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" +
                  (i == m_symbolFont ? QByteArray("2") : QByteArray("0")) + ' ' +
                  escapedFontName(m_fonts.at(i)) + ";}";
    }
    // The lone ';' is entry 0, the automatic colour, so the one-based indices from colorIndex()
    // line up with the entries that follow.
    header += "}\r\n{\\colortbl ;";
    for (const QColor &color : std::as_const(m_colors)) {
        header += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) +
                  "\\blue" + QByteArray::number(color.blue()) + ';';
    }
    header += "}\r\n";
    header += m_lists.tables();
    header += "{\\*\\generator Tolvane Journal}\\viewkind4\\uc1 \r\n";
    return header + m_out + "}\r\n";
}

} // namespace

// Entry point: builds a Writer for the document and returns the complete RTF.
QByteArray write(const QTextDocument *doc)
{
    Writer writer(doc);
    return writer.write();
}

} // namespace tj::rtf
