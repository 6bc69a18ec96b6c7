/*
 * Tests rtf::read and rtf::write by turning fixture files, inline RTF strings and documents built
 * with QTextCursor or setHtml into QTextDocuments, and back again. Most tests follow one pattern:
 * read or build a document, flatten it with a describing helper into comparable strings (runs,
 * tables, list markers or kept formats), write it, read the bytes into a second document, compare
 * the two descriptions, then require that writing the second document gives exactly the bytes of
 * the first write. The helpers keep no state, and each test makes its own documents, so the tests
 * can run in any order. Other tests cover code page and Unicode decoding, list marker placement,
 * recovery from malformed and randomly mutated input, and the loadRichText, loadTemplateNotes and
 * notesPlainText entry points.
 */
#include "metafile_builder_support.h"
#include "rtf/list_markers.h"
#include "rtf/rtf_codec.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

using namespace tj;

namespace {

// Reads a fixture file from the rtf subfolder of the fixtures folder. A missing file stops the
// whole run through qFatal rather than failing one test, because every caller needs the bytes.
QByteArray fixture(const QString &name)
{
    // TJ_FIXTURES must expand to a string literal, since it is joined with "/rtf/" by literal
    // concatenation at compile time.
    QFile file(QStringLiteral(TJ_FIXTURES "/rtf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Looks up the image resource that an image format names. When no resource is stored under that
// name, the QVariant is invalid and value<QImage>() yields a null image, which callers check with
// isNull() or see as a 0x0 size.
QImage imageOf(const QTextDocument &doc, const QTextImageFormat &format)
{
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(format.name()));
    return resource.value<QImage>();
}

// One line per paragraph and one per run of equal appearance, in the terms a reader of the notes
// sees: text, font, size, styles, colours, link target, pictures, alignment and bullets.
QStringList describe(const QTextDocument &doc)
{
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // Only the horizontal bits are kept, so a vertical flag stored alongside, as in AlignRight
        // | AlignVCenter, still describes as AlignRight.
        const int horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
        QString list = QStringLiteral("none");
        // The effective left edge is the margin plus indent levels times the document's indent
        // width. A list item adds its list's indent below, so one document that indents through
        // the block and another that indents through the list describe the same when their totals
        // match.
        double left = format.leftMargin() + format.indent() * doc.indentWidth();
        if (block.textList()) {
            // The list style is recorded as its enum number, so a bullet list and a numbered list
            // give different lines.
            list = QString::number(block.textList()->format().style());
            left += block.textList()->format().indent() * doc.indentWidth();
        }
        lines.append(QStringLiteral("block align=%1 list=%2 left=%3").arg(horizontal).arg(list).arg(left));
        // lastKey lets neighbouring fragments whose keys match share one line. Fragments that
        // differ only in properties the key leaves out therefore compare equal however the reader
        // splits them.
        QString lastKey;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat cf = fragment.charFormat();
            // An image gets a line of its own: decoded pixel size, shown size rounded to whole
            // pixels, and the top-left pixel colour. A missing resource gives 0x0 and an empty
            // colour.
            if (cf.isImageFormat()) {
                const QTextImageFormat image = cf.toImageFormat();
                const QImage picture = imageOf(doc, image);
                lines.append(QStringLiteral("image %1x%2 shown %3x%4 pixel %5")
                                 .arg(picture.width())
                                 .arg(picture.height())
                                 .arg(qRound(image.width()))
                                 .arg(qRound(image.height()))
                                 .arg(picture.isNull() ? QString() : QColor(picture.pixel(0, 0)).name()));
                // Clearing the key makes the text after an image start a new line, even when it
                // looks like the text before the image.
                lastKey.clear();
                continue;
            }
            // Resolving against the document's default font fills in unset properties. A run with
            // no family and a run naming the default family then give the same key.
            const QFont font = cf.font().resolve(doc.defaultFont());
            // A foreground with no brush is written as "auto" and a background with no brush as
            // "none", so a missing colour is never confused with an explicit black or white.
            const QString key =
                QStringLiteral("family=%1 pt=%2 b=%3 i=%4 u=%5 s=%6 fg=%7 bg=%8 href=%9")
                    .arg(font.family())
                    .arg(font.pointSizeF())
                    .arg(font.bold())
                    .arg(font.italic())
                    .arg(font.underline())
                    .arg(font.strikeOut())
                    .arg(cf.foreground().style() == Qt::NoBrush ? QStringLiteral("auto")
                                                                : cf.foreground().color().name())
                    .arg(cf.background().style() == Qt::NoBrush ? QStringLiteral("none")
                                                                : cf.background().color().name())
                    .arg(cf.isAnchor() ? cf.anchorHref() : QString());
            // Same appearance as the previous fragment: its text is appended to that line instead
            // of starting a new one.
            if (key == lastKey) {
                lines.last().append(fragment.text());
            } else {
                lines.append(key + QStringLiteral(" text=") + fragment.text());
                lastKey = key;
            }
        }
    }
    return lines;
}

// Every thing the notes editor can make, in one document.
void buildRichDocument(QTextDocument *doc)
{
    // The default font is set before any text so that describe() resolves fonts against the same
    // default in this document and in any copy that uses notesFont().
    doc->setDefaultFont(notesFont());
    QTextCursor cursor(doc);
    QTextCharFormat plain;
    // A backslash, both braces and a tab sit in the first run because the writer must escape each
    // of them.
    cursor.insertText(QStringLiteral("Plain text with \\ { } and a\ttab"), plain);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral(" bold"), bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.insertText(QStringLiteral(" italic"), italic);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    cursor.insertText(QStringLiteral(" underline"), underline);
    QTextCharFormat strike;
    strike.setFontStrikeOut(true);
    // Strike-out is combined with bold so that one run carries two styles at once.
    strike.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral(" strike"), strike);

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    QTextCharFormat font;
    // The family goes in as a one-entry families list, the form the reader's results are compared
    // against.
    font.setFontFamilies({QStringLiteral("DejaVu Serif")});
    font.setFontPointSize(14);
    font.setForeground(QColor(Qt::red));
    cursor.insertText(QStringLiteral("Serif 14 red"), font);
    QTextCharFormat marked;
    marked.setBackground(QColor(Qt::yellow));
    marked.setForeground(QColor(0, 0x80, 0x40));
    cursor.insertText(QStringLiteral(" marked"), marked);

    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    // Passing the plain character format to insertBlock stops the red serif run from carrying over
    // into the new paragraph.
    cursor.insertBlock(centre, plain);
    cursor.insertText(QStringLiteral("Ελληνικά 日本語 😀 café €"), plain);
    // U+2028 is a line break inside the same block, so blockTexts sees one paragraph holding two
    // lines.
    cursor.insertText(QString(QChar::LineSeparator) + QStringLiteral("second line"), plain);

    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    cursor.insertBlock(left, plain);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // Indent 1 on the list gives describe() a left edge of one indent width for both bullet items.
    bullets.setIndent(1);
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("first bullet"), plain);
    // insertBlock with no arguments keeps the new block in the current list and keeps the bold
    // format for the second item.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second bullet"), bold);

    // The next insertBlock would continue the list, so the new block is taken out of it, and its
    // indent is then forced to 0 so that the picture paragraph starts at the margin whatever
    // indent the removal left.
    cursor.insertBlock(left, plain);
    cursor.setBlockFormat(left);
    // The null check means remove() is called only if the block actually joined the list.
    if (cursor.currentList())
        cursor.currentList()->remove(cursor.block());
    QTextBlockFormat noIndent = cursor.blockFormat();
    noIndent.setIndent(0);
    cursor.setBlockFormat(noIndent);
    cursor.insertText(QStringLiteral("Picture: "), plain);
    // A 5x3 pixel image shown at 50x30. The writer states it as \picw5\pich3 with goal sizes 750
    // and 450, which is 50 and 30 pixels at 15 twips per pixel, the exact string
    // writerUsesRichEditStyle looks for.
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(QColor(0x11, 0x22, 0x33));
    // The resource is stored under the same name that the image format uses on the next lines, so
    // imageOf() finds it again.
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture-1")), picture);
    QTextImageFormat image;
    image.setName(QStringLiteral("picture-1"));
    image.setWidth(50);
    image.setHeight(30);
    cursor.insertImage(image);
    cursor.insertText(QStringLiteral(" after"), plain);

    cursor.insertBlock(left, plain);
    QTextCharFormat link;
    link.setAnchor(true);
    // The query part with "?" and "&" must reach the HYPERLINK field instruction unchanged.
    link.setAnchorHref(QStringLiteral("https://example.com/q?a=1&b=2"));
    link.setFontUnderline(true);
    link.setForeground(QColor(Qt::blue));
    cursor.insertText(QStringLiteral("See "), plain);
    cursor.insertText(QStringLiteral("the site"), link);
    cursor.insertText(QStringLiteral("."), plain);

    cursor.insertBlock(left, plain); // an empty paragraph
    QTextBlockFormat justify;
    justify.setAlignment(Qt::AlignJustify);
    // A justified paragraph after an empty one, so the last block and the empty paragraph both
    // have to survive a round trip.
    cursor.insertBlock(justify, plain);
    cursor.insertText(QStringLiteral("Justified last line"), plain);
}

// One string per block, in document order. A U+2028 line break stays inside its block's string,
// and an image shows as U+FFFC.
QStringList blockTexts(const QTextDocument &doc)
{
    QStringList texts;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        texts.append(block.text());
    return texts;
}

// The balanced group that starts at the first occurrence of `start`.
QByteArray groupOf(const QByteArray &rtf, const QByteArray &start)
{
    // Only the first occurrence counts, so callers pick a distinctive opening such as
    // "{\pict\jpegblip".
    const qsizetype from = rtf.indexOf(start);
    if (from < 0)
        return {};
    int depth = 0;
    for (qsizetype i = from; i < rtf.size(); ++i) {
        if (rtf.at(i) == '\\') {
            ++i;
        } else if (rtf.at(i) == '{') {
            ++depth;
        } else if (rtf.at(i) == '}' && --depth == 0) {
            return rtf.mid(from, i + 1 - from);
        }
    }
    // Unbalanced input gives an empty array, which picturesAreShownAndKeptByteForByte rejects
    // through its isEmpty check.
    return {};
}

// Collects every image format in document order. The index column of the picture test relies on
// this order matching the order of the blocks.
QList<QTextImageFormat> imagesOf(const QTextDocument &doc)
{
    QList<QTextImageFormat> images;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images.append(it.fragment().charFormat().toImageFormat());
        }
    }
    return images;
}

// Each table as its widths and one line per cell: row, column, spans, paragraphs, and the
// bold or italic words in it.
QStringList describeTables(const QTextDocument &doc)
{
    QStringList lines;
    // Only direct children of the root frame are looked at, so a table nested inside another
    // table's cell is not listed.
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        const auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QStringList widths;
        for (const QTextLength &width : table->format().columnWidthConstraints())
            widths.append(QString::number(qRound(width.rawValue())));
        lines.append(QStringLiteral("table %1x%2 widths %3 border %4")
                         .arg(table->rows())
                         .arg(table->columns())
                         .arg(widths.join(QLatin1Char(',')))
                         .arg(table->format().border()));
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // cellAt() on a position covered by a span returns the spanning cell, whose row or
                // column differs. Skipping those positions gives exactly one line per cell, at its
                // top-left corner.
                if (cell.row() != r || cell.column() != c)
                    continue;
                QStringList paragraphs;
                QStringList styled;
                for (QTextBlock block = doc.findBlock(cell.firstPosition());
                     block.isValid() && block.position() <= cell.lastPosition(); block = block.next()) {
                    paragraphs.append(block.text());
                    for (auto it = block.begin(); !it.atEnd(); ++it) {
                        const QTextCharFormat format = it.fragment().charFormat();
                        // The weight must equal Bold exactly. Other heavy weights are not counted.
                        if (format.fontWeight() == QFont::Bold)
                            styled.append(QStringLiteral("bold:") + it.fragment().text());
                        if (format.fontItalic())
                            styled.append(QStringLiteral("italic:") + it.fragment().text());
                    }
                }
                // trimmed() drops the trailing spaces left when a cell has no text or no styled
                // words, giving lines such as "2,1 1x1".
                lines.append(QStringLiteral("%1,%2 %3x%4 %5 %6")
                                 .arg(r)
                                 .arg(c)
                                 .arg(cell.rowSpan())
                                 .arg(cell.columnSpan())
                                 .arg(paragraphs.join(QLatin1Char('|')), styled.join(QLatin1Char(' ')))
                                 .trimmed());
            }
        }
    }
    return lines;
}

// Returns the character format of the first match of text, or a default format when nothing
// matches. QTextDocument::find matches case-insensitively by default.
QTextCharFormat formatAt(const QTextDocument &doc, const QString &text)
{
    const QTextCursor found = doc.find(text);
    if (found.isNull())
        return {};
    // The const_cast is needed only because QTextCursor takes a non-const document. The cursor
    // only reads.
    QTextCursor cursor(const_cast<QTextDocument *>(&doc));
    // A cursor reports the format of the character before its position, so one past the match
    // start gives the format of the match's first character.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

} // namespace

// QTest fixture: each private slot runs as one test, and each _data slot supplies the rows for the
// slot of the same name without the suffix.
class TestRtfCodec : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEverythingTheEditorMakes();
    void writerUsesRichEditStyle();
    void readsPlainText_data();
    void readsPlainText();
    void readsRichEditFormats();
    void readsCyrillicRichEdit();
    void readsWordProcessorDocument();
    void picturesAreShownAndKeptByteForByte_data();
    void picturesAreShownAndKeptByteForByte();
    void metafilePicturesAreDrawnAndKept_data();
    void metafilePicturesAreDrawnAndKept();
    void tablesReadWithWidthsMergesAndFormatting();
    void rowEdgesCloserThanAPixelKeepTheirColumns();
    void oddDocumentsReadBackAsWritten_data();
    void oddDocumentsReadBackAsWritten();
    void damagedMergedCellsReadBackAsWritten();
    void hiddenTextInMergedCellsIsNotDoubled();
    void raisedTabsAndHiddenTextReadAndWritten();
    void adjacentHiddenRunsStayOneObject();
    void nestedListsKeepFormatsAndNumbering();
    void separateListsStaySeparate();
    void listStartsNumberTextsAndBulletsKept_data();
    void listStartsNumberTextsAndBulletsKept();
    void listMarkersAreGivenWhereQtDrawsNone();
    void outlineIsWrittenAsOneList_data();
    void outlineIsWrittenAsOneList();
    void formatsTheEditorShowsSimplyAreKept_data();
    void formatsTheEditorShowsSimplyAreKept();
    void groupsRestoreCharacterState();
    void automaticColourAndHighlight();
    void malformedInputShowsWhatCouldBeRead_data();
    void malformedInputShowsWhatCouldBeRead();
    void truncatedAndMutatedInputNeverCrashes();
    void loadRichTextFallsBackToPlainText_data();
    void loadRichTextFallsBackToPlainText();
    void loadTemplateNotes();
    void notesAsPlainText_data();
    void notesAsPlainText();
};

void TestRtfCodec::roundTripKeepsEverythingTheEditorMakes()
{
    QTextDocument original;
    buildRichDocument(&original);
    const QByteArray rtf = rtf::write(&original);
    QTextDocument copy;
    // The copy gets the same default font as the original. Otherwise describe() would resolve
    // unset families and sizes differently on the two sides.
    copy.setDefaultFont(notesFont());
    rtf::read(rtf, &copy);
    // Every run, picture, alignment and list built by buildRichDocument must come back with the
    // same description.
    QCOMPARE(describe(copy), describe(original));

    // A second round gives the same bytes: nothing drifts from save to save.
    QCOMPARE(rtf::write(&copy), rtf);
}

void TestRtfCodec::writerUsesRichEditStyle()
{
    QTextDocument doc;
    buildRichDocument(&doc);
    const QByteArray rtf = rtf::write(&doc);
    // The header names code page 1252 and font 0 as the default.
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}"));
    QVERIFY(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;"));
    QVERIFY(rtf.contains("\\u917?"));             // Ε
    // U+1F600 is the pair 0xD83D 0xDE00. As signed 16-bit values that is 55357 - 65536 = -10179
    // and 56832 - 65536 = -8704.
    QVERIFY(rtf.contains("\\u-10179?\\u-8704?")); // 😀 as a surrogate pair of signed numbers
    // A list paragraph starts with a \pntext group holding its marker and a tab, followed by the
    // \pn definition of a bulleted level.
    QVERIFY(rtf.contains("{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt"));
    // The picture keeps its 5x3 pixel size, and the goal sizes carry its shown size in twips, at
    // 15 twips per pixel.
    QVERIFY(rtf.contains("{\\pict\\pngblip\\picw5\\pich3\\picwgoal750\\pichgoal450"));
    QVERIFY(rtf.contains("{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/q?a=1&b=2\"}}{\\fldrslt{"));
    for (const char c : rtf)
        QVERIFY2(static_cast<unsigned char>(c) < 0x80, "the writer emits 7-bit text only");
}

void TestRtfCodec::readsPlainText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // With a charset 0 font, \'e9 and \'80 are decoded through code page 1252.
    QTest::newRow("1252 hex")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fnil\fcharset0 Arial;}}\f0 caf\'e9 \'80\par})")
        << QStringLiteral("café €");
    // The font's \fcharset204 picks the code page for its hex escapes over \ansicpg1252, as the
    // Cyrillic result shows.
    QTest::newRow("1251 by font charset")
        << QByteArray(
               R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fnil\fcharset204 Arial;}}\f0 \'cf\'f0\'e8\'e2\'e5\'f2\par})")
        << QStringLiteral("Привет");
    // A font with no \fcharset falls back to the document's \ansicpg.
    QTest::newRow("1251 by ansicpg for a default charset")
        << QByteArray(
               R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fnil Arial;}}\f0 \'cf\'f0\'e8\'e2\'e5\'f2\par})")
        << QStringLiteral("Привет");
    QTest::newRow("1253 greek")
        << QByteArray(
               R"({\rtf1\ansi\ansicpg1253\deff0{\fonttbl{\f0\fnil\fcharset161 Arial;}}\'c5\'eb\'eb\'e7\'ed\'e9\'ea\'dc\par})")
        << QStringLiteral("Ελληνικά");
    // In a double-byte code page the lead byte arrives as an escape while the trail byte may be a
    // literal letter, so the decoder has to pair bytes across an escape and plain text.
    QTest::newRow("932 lead and literal trail byte")
        << QByteArray(
               R"({\rtf1\ansi\ansicpg932{\fonttbl{\f0\fnil\fcharset128 MS Mincho;}}\f0 \'83A\'93\'fa\par})")
        << QStringLiteral("ア日");
    QTest::newRow("negative u") << QByteArray(R"({\rtf1\uc1 A\u-3913?B\par})") << QStringLiteral("A\uF0B7B");
    QTest::newRow("uc2 skip counts hex and control words")
        << QByteArray(R"({\rtf1\uc2 \u1055\'cf\'cf x\u1088\'f0\tab y\par})") << QStringLiteral("П xрy");
    QTest::newRow("uc scoped to its group")
        << QByteArray(R"({\rtf1\uc1 {\uc3 \u1055abc}\u1088?d\par})") << QStringLiteral("Прd");
    QTest::newRow("surrogate pair") << QByteArray(R"({\rtf1\uc1 \u-10179?\u-8704?\par})")
                                    << QStringLiteral("😀");
    // A high surrogate followed by anything other than a low surrogate becomes U+FFFD, and the
    // following text is kept.
    QTest::newRow("lone surrogate") << QByteArray(R"({\rtf1\uc1 \u-10179?x\par})")
                                    << QStringLiteral("\uFFFDx");
    // Groups opened with \* and an unknown destination are skipped whole, including nested groups.
    QTest::newRow("ignorable destinations")
        << QByteArray(R"({\rtf1{\*\unknownthing hidden {nested}}{\*\generator Foo;}shown\par})")
        << QStringLiteral("shown");
    QTest::newRow("unknown words") << QByteArray(R"({\rtf1 \foobar12 text\par})") << QStringLiteral("text");
    // A backslash followed by a newline ends the paragraph, like \par.
    QTest::newRow("backslash line break is par")
        << QByteArray("{\\rtf1 one\\\ntwo\\par}") << QStringLiteral("one\ntwo");
    // \~ gives U+00A0, a non-breaking space, and \_ gives U+2011, a non-breaking hyphen.
    QTest::newRow("escapes") << QByteArray(R"({\rtf1 a\\b\{c\}\~d\_e\par})")
                             << QStringLiteral("a\\b{c}\u00A0d\u2011e");
    QTest::newRow("special characters")
        << QByteArray(R"({\rtf1 \emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet\par})")
        << QStringLiteral("—–‘’“”•");
    // Outside any list the \pntext marker text is kept as ordinary text, followed by its tab.
    QTest::newRow("pntext kept outside a list")
        << QByteArray(R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}}{\pntext\f1\'B7\tab}plain\par})")
        << QStringLiteral("•\tplain");
    // In a paragraph that belongs to an \ls list, the \listtext group is dropped, since the list
    // supplies its own marker.
    QTest::newRow("listtext dropped in a list")
        << QByteArray(
               R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23}\listid5}}{\*\listoverridetable{\listoverride\listid5\ls1}}{\listtext \'b7\tab}\ls1 item\par})")
        << QStringLiteral("item");
    // The \nonshppict twin is skipped whole, its text "b" included. Only the \shppict picture
    // gives a U+FFFC.
    QTest::newRow("nonshppict twin skipped")
        << QByteArray(R"({\rtf1 a{\*\shppict{\pict\pngblip 00}}{\nonshppict{\pict\wmetafile8 00}b}c\par})")
        << QStringLiteral("a\uFFFCc");
    QTest::newRow("table style inside a row")
        << fixture(QStringLiteral("table_style.rtf"))
        << QStringLiteral("Before the table.\nCell 1\nCell 2\nAfter the table.");
    // \ts3, \pict and \fonttbl count as destinations only when they open a group, so "b", "c" and
    // "d" all stay.
    QTest::newRow("destination words inside a group are no destinations")
        << QByteArray(R"({\rtf1 a{\b\ts3 b\pict c}\fonttbl d\par})") << QStringLiteral("abcd");
    // Text after the last \par still makes a paragraph.
    QTest::newRow("last paragraph without par")
        << QByteArray(R"({\rtf1 one\par two})") << QStringLiteral("one\ntwo");
    // A closing \par does not leave an empty last block.
    QTest::newRow("final par adds no paragraph") << QByteArray(R"({\rtf1 one\par})") << QStringLiteral("one");
    // A field whose instruction is not a hyperlink shows its \fldrslt text.
    QTest::newRow("other field shows its result")
        << QByteArray(R"({\rtf1{\field{\*\fldinst PAGE}{\fldrslt 3}}\par})") << QStringLiteral("3");
    QTest::newRow("object shows its result")
        << QByteArray(R"({\rtf1{\object\objemb{\*\objclass Paint}{\*\objdata 0102}{\result shown}}\par})")
        << QStringLiteral("shown");
    // \bin3 takes the three bytes after its delimiter space, "}}x", as data. The next "}" then
    // closes the \* group, leaving "ab".
    QTest::newRow("bin data is not text")
        << QByteArray("{\\rtf1 a{\\*\\blob\\bin3 }}x}b\\par}") << QStringLiteral("ab");
}

void TestRtfCodec::readsPlainText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    rtf::read(rtf, &doc);
    // Blocks are joined with \n so that each row can state the whole document as one string.
    QCOMPARE(blockTexts(doc).join(QLatin1Char('\n')), text);
}

void TestRtfCodec::readsRichEditFormats()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("richedit_1252.rtf")), &doc);
    QCOMPARE(blockTexts(doc),
             QStringList({QStringLiteral("Plan for the day: café “quoted” € 5"),
                          QStringLiteral("Bold italic under gone"), QStringLiteral("red marked"),
                          QStringLiteral("centred"), QStringLiteral("right"), QStringLiteral("first"),
                          QStringLiteral("second"), QStringLiteral("line one\u2028line two\ttabbed")}));
    // formatAt looks at the first character of each word it finds, here the start of the first
    // paragraph.
    const QTextCharFormat plan = formatAt(doc, QStringLiteral("Plan"));
    QCOMPARE(plan.fontFamilies().toStringList(), QStringList{QStringLiteral("Calibri")});
    QCOMPARE(plan.fontPointSize(), 11.0);
    QCOMPARE(formatAt(doc, QStringLiteral("Bold")).fontWeight(), int(QFont::Bold));
    // The word after the bold one must be italic but no longer bold, so the bold state ended where
    // the fixture turned it off.
    QCOMPARE(formatAt(doc, QStringLiteral("italic")).fontWeight(), int(QFont::Normal));
    QVERIFY(formatAt(doc, QStringLiteral("italic")).fontItalic());
    QVERIFY(formatAt(doc, QStringLiteral("under")).fontUnderline());
    QVERIFY(formatAt(doc, QStringLiteral("gone")).fontStrikeOut());
    QVERIFY(!formatAt(doc, QStringLiteral("gone")).fontUnderline());
    QCOMPARE(formatAt(doc, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
    // "marked" has no foreground brush, that is the automatic colour, while its background is
    // yellow.
    QCOMPARE(formatAt(doc, QStringLiteral("marked")).foreground().style(), Qt::NoBrush);
    QCOMPARE(formatAt(doc, QStringLiteral("marked")).background().color(), QColor(255, 255, 0));
    QCOMPARE(formatAt(doc, QStringLiteral("line two")).fontPointSize(), 14.0);

    // Block numbers count from 0, so block 3 is the "centred" paragraph of the expected list
    // above.
    const QTextBlock centred = doc.findBlockByNumber(3);
    QCOMPARE(centred.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(doc.findBlockByNumber(4).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    const QTextBlock first = doc.findBlockByNumber(5);
    const QTextBlock second = doc.findBlockByNumber(6);
    QVERIFY(first.textList());
    QCOMPARE(first.textList()->format().style(), QTextListFormat::ListDisc);
    // Both items must share one QTextList, not get a list each.
    QCOMPARE(second.textList(), first.textList());
    // The paragraph after the list is not in it, so the list ended where the fixture left it.
    QVERIFY(!doc.findBlockByNumber(7).textList());
}

void TestRtfCodec::readsCyrillicRichEdit()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("richedit_1251.rtf")), &doc);
    // toPlainText() joins paragraphs with \n, so this fixture holds a single paragraph.
    QCOMPARE(doc.toPlainText(), QStringLiteral("План на день café"));
}

void TestRtfCodec::readsWordProcessorDocument()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("word_processor.rtf")), &doc);
    QCOMPARE(blockTexts(doc),
             QStringList({QStringLiteral("Pre-market plan 日本 € 😀"), QStringLiteral("Levels"),
                          QStringLiteral("News"), QStringLiteral("Step"), QStringLiteral("See example site."),
                          QString(QChar::ObjectReplacementCharacter)}));
    const QTextCharFormat title = formatAt(doc, QStringLiteral("Pre-market"));
    QCOMPARE(title.fontFamilies().toStringList(), QStringList{QStringLiteral("Café Sans")});
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QCOMPARE(title.fontPointSize(), 12.0);
    QCOMPARE(formatAt(doc, QStringLiteral("plan")).fontFamilies().toStringList(),
             QStringList{QStringLiteral("Times New Roman")});
    QCOMPARE(formatAt(doc, QStringLiteral("plan")).fontWeight(), int(QFont::Normal));

    // Blocks 1 and 2 share one bullet list and block 3 is numbered: two different lists.
    const QTextList *bullets = doc.findBlockByNumber(1).textList();
    QVERIFY(bullets);
    QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(doc.findBlockByNumber(2).textList(), bullets);
    const QTextList *numbers = doc.findBlockByNumber(3).textList();
    QVERIFY(numbers);
    QCOMPARE(numbers->format().style(), QTextListFormat::ListDecimal);
    // Block 4 is the justified paragraph holding the link.
    QCOMPARE(doc.findBlockByNumber(4).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);

    const QTextCharFormat link = formatAt(doc, QStringLiteral("example"));
    // Only the field result word carries the anchor and its target. The word after it, checked
    // below, does not.
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), QStringLiteral("https://example.com/a?b=1"));
    QVERIFY(link.fontUnderline());
    QCOMPARE(link.foreground().color(), QColor(0, 0, 255));
    QVERIFY(!formatAt(doc, QStringLiteral("site")).isAnchor());

    // The PNG of \shppict, at its goal size scaled by half; the metafile twin is skipped.
    const QTextBlock pictureBlock = doc.findBlockByNumber(5);
    // The picture is the first fragment of block 5, whose whole text is the single U+FFFC.
    const QTextCharFormat pictureFormat = pictureBlock.begin().fragment().charFormat();
    QVERIFY(pictureFormat.isImageFormat());
    const QTextImageFormat image = pictureFormat.toImageFormat();
    // The image is shown at 20x10 pixels while it decodes at 4x2 pixels.
    QCOMPARE(image.width(), 20.0);
    QCOMPARE(image.height(), 10.0);
    const QImage picture = imageOf(doc, image);
    QCOMPARE(picture.size(), QSize(4, 2));
    QCOMPARE(QColor(picture.pixel(0, 0)), QColor(255, 0, 0));
    QCOMPARE(QColor(picture.pixel(3, 1)), QColor(0, 0, 255));
}

void TestRtfCodec::picturesAreShownAndKeptByteForByte_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QSize>("decoded"); // empty: a placeholder
    QTest::addColumn<QSizeF>("shown");

    const QByteArray rtf = fixture(QStringLiteral("wordpad_pictures.rtf"));
    // Each row names the picture's place in imagesOf() order and the exact source group that must
    // appear once in the written file.
    QTest::newRow("metafile") << 0 << groupOf(rtf, "{\\pict{") << QSize() << QSizeF(100, 50);
    QTest::newRow("jpeg") << 1 << groupOf(rtf, "{\\pict\\jpegblip") << QSize(4, 2) << QSizeF(40, 20);
    QTest::newRow("bitmap") << 2 << groupOf(rtf, "{\\pict\\dibitmap") << QSize(4, 2) << QSizeF(40, 20);
    QTest::newRow("object") << 3 << groupOf(rtf, "{\\object") << QSize() << QSizeF(40, 20);
    // A shape picture and its twin are expected back together, so the group to count is the two
    // groups joined.
    QTest::newRow("shape and its twin")
        << 4 << groupOf(rtf, "{\\*\\shppict") + groupOf(rtf, "{\\nonshppict") << QSize(4, 2) << QSizeF(4, 2);
}

void TestRtfCodec::picturesAreShownAndKeptByteForByte()
{
    QFETCH(int, index);
    QFETCH(QByteArray, group);
    QFETCH(QSize, decoded);
    QFETCH(QSizeF, shown);
    // An empty group means groupOf() did not find the opening in the fixture.
    QVERIFY(!group.isEmpty());

    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("wordpad_pictures.rtf")), &doc);
    // Each of the five paragraphs holds one picture, so imagesOf() gives five formats in this
    // order.
    QCOMPARE(blockTexts(doc), QStringList({QStringLiteral("Metafile: \uFFFC"), QStringLiteral("Jpeg: \uFFFC"),
                                           QStringLiteral("Bitmap: \uFFFC"), QStringLiteral("Object: \uFFFC"),
                                           QStringLiteral("Shape: \uFFFC")}));
    const QList<QTextImageFormat> images = imagesOf(doc);
    QCOMPARE(images.size(), 5);
    const QTextImageFormat image = images.at(index);
    QCOMPARE(QSizeF(image.width(), image.height()), shown);
    const QImage picture = imageOf(doc, image);
    QVERIFY(!picture.isNull());
    // An invalid size marks a placeholder row. Pixels are checked only for pictures that decoded.
    if (decoded.isValid()) {
        QCOMPARE(picture.size(), decoded);
        const QColor topLeft = picture.pixel(0, 0);
        const QColor bottomRight = picture.pixel(3, 1);
        // The colours are compared with a margin of 50, not exactly, which allows for lossy coding
        // such as JPEG.
        QVERIFY2(topLeft.red() > bottomRight.red() + 50 && bottomRight.blue() > bottomRight.red() + 50,
                 "a red pixel at the top left of blue ones");
    }

    // Saved and read again, the picture's original group is written back unchanged, once.
    const QByteArray written = rtf::write(&doc);
    // Exactly once: neither a twin nor an object's result may write the same group a second time.
    QCOMPARE(written.count(group), 1);
    QTextDocument again;
    rtf::read(written, &again);
    QCOMPARE(describe(again), describe(doc));
    // The second write matches the first byte for byte.
    QCOMPARE(rtf::write(&again), written);
}

void TestRtfCodec::metafilePicturesAreDrawnAndKept_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QColor>("topLeft"); // of the picture shown
    using namespace metafile;
    // A 2x2 colour grid with red at the top left, wrapped below in a Windows metafile and in an
    // enhanced metafile.
    const QByteArray chart = dib({{Qt::red, Qt::blue}, {Qt::blue, Qt::blue}});
    // Goal sizes of 1500 by 750 twips at 15 twips per pixel give the 100x50 shown size that the
    // test expects for every row.
    const QByteArray size = "\\picw2646\\pich1323\\picwgoal1500\\pichgoal750 ";
    // A WordPad paste: the bitmap in a Windows metafile.
    QTest::newRow("wmetafile8 bitmap")
        << "{\\pict\\wmetafile8" + size + wmfWrappingBitmap(chart, 100, 50).toHex() + '}' << QColor(Qt::red);
    QTest::newRow("emfblip bitmap") << "{\\pict\\emfblip" + size +
                                           emfWrappingBitmap(EmfStretchDiBits, chart, 100, 50).toHex() + '}'
                                    << QColor(Qt::red);
    // A metafile built record by record that selects a green brush and draws a rectangle, so the
    // top-left pixel shown is expected to be green.
    const QByteArray drawing =
        Wmf()
            .window(0, 0, 100, 50)
            .record(WmfCreateBrush, words({0}) + le32(colorRef(Qt::green)) + words({0}))
            .record(WmfCreatePen, words({5, 0, 0}) + le32(0))
            .record(WmfSelectObject, words({0}))
            .record(WmfSelectObject, words({1}))
            .record(WmfRectangle, words({50, 100, 0, 0}))
            .bytes();
    QTest::newRow("wmetafile8 drawing")
        << "{\\pict\\wmetafile8" + size + drawing.toHex() + '}' << QColor(Qt::green);
    // Records nothing is drawn from keep the grey frame.
    QTest::newRow("wmetafile8 without drawing")
        << "{\\pict\\wmetafile8" + size + Wmf().window(0, 0, 10, 10).bytes().toHex() + '}'
        << QColor(0x90, 0x90, 0x90);
    // Enhanced metafile bytes too short to draw anything, expected to show the same grey frame as
    // the empty metafile.
    QTest::newRow("damaged emfblip") << "{\\pict\\emfblip" + size + QByteArray("0100000058000000ffff") + '}'
                                     << QColor(0x90, 0x90, 0x90);
}

// A pasted chart shows at its size; the metafile goes back into the file byte for byte.
void TestRtfCodec::metafilePicturesAreDrawnAndKept()
{
    QFETCH(QByteArray, group);
    QFETCH(QColor, topLeft);
    // The group is placed in a minimal document after some text, so the plain text is "Chart: "
    // and one U+FFFC.
    const QByteArray rtf = "{\\rtf1\\ansi Chart: " + group + "\\par}";
    QTextDocument doc;
    rtf::read(rtf, &doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("Chart: \uFFFC"));
    const QList<QTextImageFormat> images = imagesOf(doc);
    QCOMPARE(images.size(), 1);
    // The shown size comes from the goal sizes, whatever the metafile holds.
    QCOMPARE(QSizeF(images.first().width(), images.first().height()), QSizeF(100, 50));
    const QImage picture = imageOf(doc, images.first());
    QCOMPARE(QColor(picture.pixel(0, 0)), topLeft);
    // Only the wrapped bitmap rows are required to render at the full 100x50. Drawn and
    // placeholder rows are checked by their top-left colour alone.
    if (topLeft == QColor(Qt::red))
        QCOMPARE(picture.size(), QSize(100, 50));

    const QByteArray written = rtf::write(&doc);
    QCOMPARE(written.count(group), 1);
    QTextDocument again;
    rtf::read(written, &again);
    QCOMPARE(describe(again), describe(doc));
    QCOMPARE(rtf::write(&again), written);
}

void TestRtfCodec::tablesReadWithWidthsMergesAndFormatting()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("tables.rtf")), &doc);
    // Four columns in pixels, merges given as rows by columns per cell, and the bold or italic
    // words of each cell.
    const QStringList expected = {
        QStringLiteral("table 3x4 widths 133,67,67,133 border 1"),
        QStringLiteral("0,0 1x1 Level bold:Level"),
        QStringLiteral("0,1 1x2 Price"),
        QStringLiteral("0,3 2x1 Note line 1|Note line 2"),
        QStringLiteral("1,0 1x3 Both columns"),
        QStringLiteral("2,0 1x1 R"),
        QStringLiteral("2,1 1x1 4510.25"),
        QStringLiteral("2,2 1x2 late italic:late"),
    };
    QCOMPARE(describeTables(doc), expected);
    // Paragraphs before and after the table stay outside it.
    QCOMPARE(blockTexts(doc).first(), QStringLiteral("Levels:"));
    QCOMPARE(blockTexts(doc).last(), QStringLiteral("After."));

    // Written and read again, the table keeps its shape, widths, merges and text.
    const QByteArray written = rtf::write(&doc);
    QTextDocument again;
    rtf::read(written, &again);
    QCOMPARE(describeTables(again), expected);
    QCOMPARE(describe(again), describe(doc));
    // A second write gives the same bytes, with widths and merges included.
    QCOMPARE(rtf::write(&again), written);

    // A table pasted from a web page or a spreadsheet has no fixed widths; it survives too.
    QTextDocument pasted;
    // Merged cells made by HTML, with no column widths, must also come out of the writer as a
    // table with its merges.
    pasted.setHtml(QStringLiteral("<table border=1><tr><td colspan=2>ES</td><td rowspan=2>note</td></tr>"
                                  "<tr><td>4510</td><td><b>win</b></td></tr></table>"));
    QTextDocument reloaded;
    rtf::read(rtf::write(&pasted), &reloaded);
    QCOMPARE(describeTables(reloaded),
             QStringList({QStringLiteral("table 2x3 widths 208,208,208 border 1"),
                          QStringLiteral("0,0 1x2 ES"), QStringLiteral("0,2 2x1 note"),
                          QStringLiteral("1,0 1x1 4510"), QStringLiteral("1,1 1x1 win bold:win")}));
}

// Rows whose cell edges lie less than a pixel apart (1430 and 1440 twips), or a cell with no
// width: the narrow column is widened once, for all rows, and the table reads back as written.
void TestRtfCodec::rowEdgesCloserThanAPixelKeepTheirColumns()
{
    QTextDocument doc;
    rtf::read(QByteArray(R"({\rtf1\trowd\cellx1440\pard\intbl A\cell\row)"
                         R"(\trowd\cellx1430\cellx1440\pard\intbl B\cell\pard\intbl C\cell\row)"
                         R"(\trowd\cellx0\pard\intbl D\cell\row\pard\par})"),
              &doc);
    // The widths add up to 96 pixels, the 1440-twip edge at 15 twips per pixel. The zero-width
    // cell and the 10-twip gap each become a column of 1 pixel, and row 0's single cell spans all
    // three columns.
    const QStringList expected = {
        QStringLiteral("table 3x3 widths 1,94,1 border 0"),
        QStringLiteral("0,0 1x3 A"),
        QStringLiteral("1,0 1x2 B"),
        QStringLiteral("1,2 1x1 C"),
        QStringLiteral("2,0 1x1 D"),
        QStringLiteral("2,1 1x1"),
        QStringLiteral("2,2 1x1"),
    };
    // Row 2 has one cell but is padded to three columns, shown as two empty 1x1 cells.
    QCOMPARE(describeTables(doc), expected);
    const QByteArray written = rtf::write(&doc);
    QTextDocument again;
    rtf::read(written, &again);
    QCOMPARE(describeTables(again), expected);
    QCOMPARE(rtf::write(&again), written);
}

// Documents no editor writes but the reader accepts: saved and read again, they stay the same.
void TestRtfCodec::oddDocumentsReadBackAsWritten_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    const QString object(QChar::ObjectReplacementCharacter);
    // A paragraph ends inside the object, so its bytes can't be written back as they came.
    QTest::newRow("object result holding a paragraph end")
        << QByteArray(R"({\rtf1 a{\object{\result b\par{\pict}}}c\par})")
        << QStringLiteral("ab\n") + object + QStringLiteral("c");
    QTest::newRow("picture in a group of its own, then its twin")
        << QByteArray(R"({\rtf1 a{{\pict}}{\nonshppict{\pict}}b\par})")
        << QStringLiteral("a") + object + QStringLiteral("b");
    QTest::newRow("picture, then its twin in a group with formatting")
        << QByteArray(R"({\rtf1 a{\pict}{\b{\nonshppict{\pict}}}b\par})")
        << QStringLiteral("a") + object + QStringLiteral("b");
    QTest::newRow("picture, text, then a lone \\nonshppict picture")
        << QByteArray(R"({\rtf1 a{\pict}b{\nonshppict{\pict}}\par})")
        << QStringLiteral("a") + object + QStringLiteral("b") + object;
    QTest::newRow("a picture that lost its bytes, then a lone \\nonshppict picture")
        << QByteArray(R"({\rtf1{\shppict\par{\pict}}{\nonshppict{\pict}}\par})")
        << QStringLiteral("\n") + object + object;
    // Cells past the widest edge a cell may give (the second row reuses the first's widths).
    QTest::newRow("table wider than the widest cell edge")
        << QByteArray(R"({\rtf1\trowd\cellx200000\pard\intbl a\cell\pard\intbl b\cell\row)"
                      R"(\cellx0\pard\intbl c\cell\pard\intbl d\cell\row\pard\par})")
        << QStringLiteral("\na\nb\nc\nd\n\n");
    QTest::newRow("the same at the start of a paragraph")
        << QByteArray(R"({\rtf1{\object{\result b\par{\pict}}}c\par})")
        << QStringLiteral("b\n") + object + QStringLiteral("c");
    QTest::newRow("object result within one paragraph")
        << QByteArray(R"({\rtf1 a{\object{\result b{\pict}}}c\par})")
        << QStringLiteral("a") + object + QStringLiteral("c");
}

void TestRtfCodec::oddDocumentsReadBackAsWritten()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    rtf::read(rtf, &doc);
    // Plain text is compared here, not the full description, and the written bytes must be stable
    // on a second write.
    QCOMPARE(doc.toPlainText(), text);
    const QByteArray written = rtf::write(&doc);
    QTextDocument again;
    rtf::read(written, &again);
    QCOMPARE(again.toPlainText(), text);
    QCOMPARE(rtf::write(&again), written);
}

// A damaged table whose vertically merged cells hold hidden text: joining the cells put two
// hidden objects that look the same side by side, which read back as one once written.
void TestRtfCodec::damagedMergedCellsReadBackAsWritten()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("damaged_merged_cells.rtf")), &doc);
    const QByteArray written = rtf::write(&doc);
    QTextDocument again;
    rtf::read(written, &again);
    // Joining the merged cells must not change the text on a second read.
    QCOMPARE(again.toPlainText(), doc.toPlainText());
    QCOMPARE(rtf::write(&again), written);
}

// A reduced input the fuzz target found: the first save must not double the hidden "Price".
void TestRtfCodec::hiddenTextInMergedCellsIsNotDoubled()
{
    // The bytes are kept as given, stray control byte and unfinished end included, because the
    // fault only showed on this exact input.
    const QByteArray input(
        "{\\v \\cellx4000\\clvmgf\x0f\\cellx6000r\\intbl{}\\cell Price\\row\r\\trowd\\cell\r{\\cell"
        "\\cell Price\\row\\cellx4000\\clvmrg\\cellx\\cell\\");
    QTextDocument doc;
    rtf::read(input, &doc);
    // Lists the HiddenTextProperty strings of hidden-text objects in document order. A doubled
    // "Price" would show up as an extra entry or a longer string.
    const auto hiddenTexts = [](const QTextDocument &d) {
        QStringList texts;
        for (QTextBlock block = d.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.objectType() == rtf::HiddenTextObject)
                    texts << format.property(rtf::HiddenTextProperty).toString();
            }
        }
        return texts;
    };
    const QByteArray written = rtf::write(&doc);
    QTextDocument again;
    rtf::read(written, &again);
    // The round trip must keep the hidden strings, the plain text and the written bytes alike.
    QCOMPARE(hiddenTexts(again), hiddenTexts(doc));
    QCOMPARE(again.toPlainText(), doc.toPlainText());
    QCOMPARE(rtf::write(&again), written);
}

void TestRtfCodec::raisedTabsAndHiddenTextReadAndWritten()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("formatting.rtf")), &doc);
    // One lambda checks both the read and the re-read documents, so the same expectations hold
    // before and after writing.
    const auto check = [](const QTextDocument &d) {
        QCOMPARE(blockTexts(d), QStringList({QStringLiteral("Stop1 H2O x3\uFFFC\tleft\tright\t4510.25"),
                                             QStringLiteral("After level")}));
        // formatAt finds the first match from the start, so "1" is the digit in "Stop1", not one
        // in "4510.25".
        QCOMPARE(formatAt(d, QStringLiteral("1")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(formatAt(d, QStringLiteral("2")).verticalAlignment(), QTextCharFormat::AlignSubScript);
        QCOMPARE(formatAt(d, QStringLiteral("3")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(formatAt(d, QStringLiteral("O")).verticalAlignment(), QTextCharFormat::AlignNormal);
        QCOMPARE(formatAt(d, QStringLiteral("level")).verticalAlignment(), QTextCharFormat::AlignNormal);
        // The hidden text is held as one object character whose property keeps the text, leading
        // space included.
        const QTextCharFormat hidden = formatAt(d, QString(QChar::ObjectReplacementCharacter));
        QCOMPARE(hidden.objectType(), rtf::HiddenTextObject);
        QCOMPARE(hidden.property(rtf::HiddenTextProperty).toString(), QStringLiteral(" hidden note"));
        // Three tab stops in pixels with their kinds; the third is a decimal tab aligned on '.'.
        const QList<QTextOption::Tab> tabs = d.begin().blockFormat().tabPositions();
        QCOMPARE(tabs.size(), 3);
        QCOMPARE(tabs.at(0), QTextOption::Tab(96, QTextOption::LeftTab));
        QCOMPARE(tabs.at(1), QTextOption::Tab(384, QTextOption::RightTab));
        QCOMPARE(tabs.at(2), QTextOption::Tab(480, QTextOption::DelimiterTab, QLatin1Char('.')));
        // The second paragraph has no tabs, so the stops did not leak past their paragraph.
        QVERIFY(d.begin().next().blockFormat().tabPositions().isEmpty());
    };
    check(doc);
    // A QCOMPARE inside the lambda returns only from the lambda, so the test has to stop here
    // itself after a failed check.
    if (QTest::currentTestFailed())
        return;
    const QByteArray written = rtf::write(&doc);
    // Two spaces: one ends the \v control word and the other is the hidden text's own leading
    // space.
    QVERIFY(written.contains("{\\v  hidden note}"));
    QTextDocument again;
    rtf::read(written, &again);
    check(again);
    QCOMPARE(rtf::write(&again), written);
}

// Two hidden runs that look the same (the default font named once by \deff0 and once by \f0)
// are written back as one group: reading that must give the same document again.
void TestRtfCodec::adjacentHiddenRunsStayOneObject()
{
    QTextDocument doc;
    // \deff0 makes font 0 the default, so {\v one} and {\f0\v two} look alike and merge into one
    // hidden object. The visible "b" keeps "three" apart.
    rtf::read(QByteArray(R"({\rtf1\deff0{\fonttbl{\f0 Arial;}}a{\v one}{\f0\v two}b{\v three}\par})"), &doc);
    const QString object(QChar::ObjectReplacementCharacter);
    QCOMPARE(doc.toPlainText(), QStringLiteral("a") + object + QStringLiteral("b") + object);
    // The first object holds both runs joined, "onetwo".
    QCOMPARE(formatAt(doc, object).property(rtf::HiddenTextProperty).toString(), QStringLiteral("onetwo"));
    QTextDocument again;
    rtf::read(rtf::write(&doc), &again);
    QCOMPARE(again.toPlainText(), doc.toPlainText());
    QCOMPARE(rtf::write(&again), rtf::write(&doc));
}

// Each paragraph as its text, the number or bullet shown before it and its level.
QStringList describeListItems(const QTextDocument &doc)
{
    QStringList items;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list) {
            items.append(block.text());
            continue;
        }
        // The style comes from rtf::listStyle, not from the list format directly.
        const QTextListFormat::Style style = rtf::listStyle(list->format());
        // Bullet lists take their marker from ListBulletTextProperty and numbered lists from
        // listMarkerText().
        QString marker = rtf::isBulletStyle(style)
                             ? list->format().property(rtf::ListBulletTextProperty).toString()
                             : rtf::listMarkerText(block);
        // With no stored marker text, the bullet style's number stands in, as the expected disc
        // row shows.
        if (marker.isEmpty())
            marker = QStringLiteral("bullet%1").arg(style);
        // The level is the list format's indent, which starts at 1 for the outermost level.
        items.append(QStringLiteral("%1 %2 level %3").arg(marker, block.text()).arg(list->format().indent()));
    }
    return items;
}

void TestRtfCodec::nestedListsKeepFormatsAndNumbering()
{
    QTextDocument doc;
    rtf::read(fixture(QStringLiteral("nested_lists.rtf")), &doc);
    // Numbering continues across sub-lists: item "2. two" follows the nested items, and "3. three"
    // follows a bullet list that interrupts the numbered one.
    const QStringList expected = {
        QStringLiteral("1. one level 1"),
        QStringLiteral("a) sub a level 2"),
        QStringLiteral("b) sub b level 2"),
        QStringLiteral("i. deep level 3"),
        QStringLiteral("2. two level 1"),
        QStringLiteral("a) sub again level 2"),
        QStringLiteral("plain"),
        QStringLiteral("- dash level 1"),
        QStringLiteral("bullet%1 dot level 2").arg(QTextListFormat::ListDisc),
        QStringLiteral("3. three level 1"),
    };
    QCOMPARE(describeListItems(doc), expected);

    const QByteArray written = rtf::write(&doc);
    QTextDocument again;
    rtf::read(written, &again);
    QCOMPARE(describeListItems(again), expected);
    // The same markers after a round trip, and stable bytes.
    QCOMPARE(rtf::write(&again), written);
}

void TestRtfCodec::separateListsStaySeparate()
{
    // Two numbered lists the trader made apart: each is its own Word list when written.
    QTextDocument doc;
    doc.setHtml(
        QStringLiteral("<ol><li>first</li><li>second</li></ol><p>between</p><ol><li>again</li></ol>"));
    const QByteArray written = rtf::write(&doc);
    // Separate lists in the document give separate \ls numbers in the file.
    QVERIFY(written.contains("\\ls1\\ilvl0"));
    QVERIFY(written.contains("\\ls2\\ilvl0"));
    QTextDocument again;
    rtf::read(written, &again);
    // The second list starts again at 1 after the paragraph between the lists.
    QCOMPARE(describeListItems(again),
             QStringList({QStringLiteral("1. first level 1"), QStringLiteral("2. second level 1"),
                          QStringLiteral("between"), QStringLiteral("1. again level 1")}));
}

// Each list paragraph as the marker shown before it and its text.
QStringList describeMarkers(const QTextDocument &doc)
{
    QStringList items;
    // Non-list blocks get an empty marker, and trimmed() removes the leftover leading space, as in
    // the "after" row.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        items.append((rtf::listMarkerText(block) + QLatin1Char(' ') + block.text()).trimmed());
    return items;
}

void TestRtfCodec::listStartsNumberTextsAndBulletsKept_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<QByteArray>("kept"); // in what is written

    // A \pn level starting at 5, decimal, with ")" placed after the number.
    const QByteArray wordPadNumber = R"({\*\pn\pnlvlbody\pnf0\pnindent0\pnstart5\pndec{\pntxta )}})";
    // Each paragraph repeats the \pn group, and the second one continues the numbering at 6 rather
    // than starting again at 5.
    QTest::newRow("WordPad list from 5)")
        << R"({\rtf1\ansi{\fonttbl{\f0 Calibri;}}\pard{\pntext\f0 5)\tab})" + wordPadNumber +
               R"(\fi-360\li720 five\par{\pntext\f0 6)\tab})" + wordPadNumber + R"(six\par\pard after\par})"
        << QStringList({QStringLiteral("5) five"), QStringLiteral("6) six"), QStringLiteral("after")})
        << QByteArray("\\pnstart5\\pndec{\\pntxta )}");
    // A lowercase-letter level starting at 3, with text before and after the number, gives "(c)".
    QTest::newRow("WordPad letters in brackets")
        << QByteArray(R"({\rtf1\pard{\*\pn\pnlvlbody\pnstart3\pnlcltr{\pntxtb (}{\pntxta )}}one\par})")
        << QStringList({QStringLiteral("(c) one")})
        << QByteArray("\\pnstart3\\pnlcltr{\\pntxtb (}{\\pntxta )}");
    // Two list definitions: list 4 numbers from 7 with "." after the number, and list 5 is a
    // bullet level with a one-character \leveltext. Overrides \ls1 and \ls2 point at them.
    const QByteArray wordList =
        R"({\rtf1\ansi\ansicpg1252{\*\listtable{\list{\listlevel\levelnfc0\levelstartat7)"
        R"({\leveltext\'02\'00.;}{\levelnumbers\'01;}}\listid4}{\list{\listlevel\levelnfc23)"
        R"({\leveltext\'01\'96;}{\levelnumbers;}}\listid5}})"
        R"({\*\listoverridetable{\listoverride\listid4\ls1}{\listoverride\listid5\ls2}})";
    QTest::newRow("Word list from 7") << wordList + R"(\pard\ls1 seven\par\pard\ls1 eight\par})"
                                      << QStringList({QStringLiteral("7. seven"), QStringLiteral("8. eight")})
                                      << QByteArray("\\levelstartat7");
    // \'96 is the en dash of Windows-1252, not the control character U+0096.
    QTest::newRow("Word dash bullet in the code page")
        << wordList + R"(\pard\ls2 dash\par})" << QStringList({QStringLiteral("\u2013 dash")})
        << QByteArray("\\leveltext\\'01\\u8211?;");
    QTest::newRow("Word check bullet of Wingdings")
        << QByteArray(
               R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\u-3844 ?;}}\listid9}})"
               R"({\*\listoverridetable{\listoverride\listid9\ls1}}\pard\ls1 done\par})")
        << QStringList({QStringLiteral("\u2713 done")}) << QByteArray("\\leveltext\\'01\\u-3844?;");
}

// A trader's "5)" stays "5)" on screen and in the file, and a dash bullet stays a dash.
void TestRtfCodec::listStartsNumberTextsAndBulletsKept()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, markers);
    QFETCH(QByteArray, kept);
    QTextDocument doc;
    rtf::read(rtf, &doc);
    QCOMPARE(describeMarkers(doc), markers);
    const QByteArray written = rtf::write(&doc);
    QVERIFY2(written.contains(kept), written.constData());
    QTextDocument again;
    rtf::read(written, &again);
    QCOMPARE(describeMarkers(again), markers);
    QCOMPARE(rtf::write(&again), written);
}

// Qt draws no marker for a list that starts at 5 or has a bullet of its own; the notes draw the
// ones listMarkers() gives, just left of each item's text. Lists Qt draws give none.
void TestRtfCodec::listMarkersAreGivenWhereQtDrawsNone()
{
    QTextDocument doc;
    // Two paragraphs numbered from 5, a plain paragraph, then a list numbered from 1 with ".".
    rtf::read(R"({\rtf1\pard{\*\pn\pnlvlbody\pnstart5\pndec{\pntxta )}}\fi-360\li720 five\par)"
              R"({\*\pn\pnlvlbody\pnstart5\pndec{\pntxta )}}six\par\pard plain\par)"
              R"(\pard{\*\pn\pnlvlbody\pnstart1\pndec{\pntxta .}}one\par})",
              &doc);
    // A text width gives the layout something to lay out, so block rectangles and line positions
    // exist.
    doc.setTextWidth(400);
    const QList<rtf::ListMarker> markers = rtf::listMarkers(&doc, QRectF(0, 0, 400, 1000));
    // Only the two items numbered from 5 get markers. The list from 1 is one that Qt draws itself.
    QCOMPARE(markers.size(), 2);
    QCOMPARE(markers.at(0).text, QStringLiteral("5)"));
    QCOMPARE(markers.at(1).text, QStringLiteral("6)"));
    const QRectF firstBlock = doc.documentLayout()->blockBoundingRect(doc.begin());
    // The text's left edge is the block's left plus the x of its first line, so the marker must
    // end before it.
    const double textLeft = firstBlock.left() + doc.begin().layout()->lineAt(0).x();
    QVERIFY(markers.at(0).rect.right() < textLeft);
    QVERIFY(markers.at(0).rect.left() >= 0);
    QVERIFY(markers.at(0).rect.top() >= firstBlock.top() && markers.at(0).rect.top() < firstBlock.bottom());
    // The second marker starts below the first, allowing one pixel of overlap.
    QVERIFY(markers.at(1).rect.top() > markers.at(0).rect.bottom() - 1);
    // Only what is in the area.
    QVERIFY(rtf::listMarkers(&doc, QRectF(0, 5000, 400, 100)).isEmpty());
}

void TestRtfCodec::outlineIsWrittenAsOneList_data()
{
    QTest::addColumn<QByteArray>("rtf"); // empty: an outline made in the editor
    QTest::addColumn<int>("lists");
    // The fixture's outline comes out as two list definitions, not one per sub-list.
    QTest::newRow("Word's nested lists") << fixture(QStringLiteral("nested_lists.rtf")) << 2;
    QTest::newRow("made in the editor") << QByteArray() << 1;
}

// Sub-lists are levels of their list: the list table does not grow with the items.
void TestRtfCodec::outlineIsWrittenAsOneList()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, lists);
    QTextDocument doc;
    if (rtf.isEmpty()) {
        QString html = QStringLiteral("<ol>");
        // Fifty numbered items each holding a two-item bullet sub-list still write a single list
        // definition.
        for (int i = 0; i < 50; ++i)
            html += QStringLiteral("<li>item %1<ul><li>sub a</li><li>sub b</li></ul></li>").arg(i);
        doc.setHtml(html + QStringLiteral("</ol>"));
    } else {
        rtf::read(rtf, &doc);
    }
    const QStringList markers = describeMarkers(doc);
    const QByteArray written = rtf::write(&doc);
    // Counts how many list definitions the written list table holds.
    QCOMPARE(written.count("{\\list\\listtemplateid"), lists);
    QTextDocument again;
    rtf::read(written, &again);
    QCOMPARE(describeMarkers(again), markers);
    QCOMPARE(rtf::write(&again), written);
}

// One line per block for what the editor keeps of each: line spacing, page breaks, shading,
// borders, table offset, and the first run's capitals and underline word; objects kept raw.
QStringList describeKeptFormats(const QTextDocument &doc)
{
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        // Object characters are removed so that raw and hidden objects add no text to the line.
        QStringList parts{block.text().remove(QChar::ObjectReplacementCharacter)};
        if (f.lineHeightType() != QTextBlockFormat::SingleHeight)
            parts << QStringLiteral("line %1:%2").arg(f.lineHeightType()).arg(f.lineHeight());
        if (f.pageBreakPolicy() != QTextFormat::PageBreak_Auto)
            parts << QStringLiteral("page %1").arg(int(f.pageBreakPolicy()));
        if (f.background().style() != Qt::NoBrush)
            parts << QStringLiteral("shade %1").arg(f.background().color().name());
        if (f.hasProperty(rtf::ParagraphBordersProperty))
            parts << f.property(rtf::ParagraphBordersProperty).toStringList().join(QLatin1Char(','));
        if (QTextCursor(block).currentTable())
            parts << QStringLiteral("table left %1")
                         .arg(QTextCursor(block).currentTable()->format().leftMargin());
        int raw = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat c = it.fragment().charFormat();
            // Sums the lengths of raw-group fragments across the whole block.
            raw += c.objectType() == rtf::RawGroupObject ? it.fragment().length() : 0;
            // Capitals and underline kind are read from the block's first fragment only.
            if (it == block.begin()) {
                if (c.fontCapitalization() != QFont::MixedCase)
                    parts << QStringLiteral("caps %1").arg(c.fontCapitalization());
                if (c.fontUnderline())
                    parts << QStringLiteral("underline ") + c.property(rtf::UnderlineWordProperty).toString();
            }
        }
        if (raw > 0)
            parts << QStringLiteral("raw %1").arg(raw);
        lines.append(parts.join(QLatin1Char(' ')));
    }
    return lines;
}

void TestRtfCodec::formatsTheEditorShowsSimplyAreKept_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QByteArray>("kept"); // in what is written

    // \sl276 with \slmult1 is 276/240 = 1.15 lines, stored as proportional height (type 1) with
    // value 115.
    QTest::newRow("1.15 lines") << QByteArray(R"({\rtf1\pard\sl276\slmult1 a\par})")
                                << QStringList{QStringLiteral("a line 1:115")}
                                << QByteArray("\\sl276\\slmult1");
    // A negative \sl means exact spacing: 360 twips at 15 per pixel is 24, stored as fixed height
    // (type 2).
    QTest::newRow("exact spacing") << QByteArray(R"({\rtf1\pard\sl-360\slmult0 a\par})")
                                   << QStringList{QStringLiteral("a line 2:24")}
                                   << QByteArray("\\sl-360\\slmult0");
    // A positive \sl without \slmult means "at least": 300 twips is 20 pixels, minimum height
    // (type 3). The writer adds \slmult0.
    QTest::newRow("at least") << QByteArray(R"({\rtf1\pard\sl300 a\par})")
                              << QStringList{QStringLiteral("a line 3:20")} << QByteArray("\\sl300\\slmult0");
    // \page inside a paragraph gives that paragraph a page break after it (policy 16), and "b"
    // starts the next block.
    QTest::newRow("page break") << QByteArray(R"({\rtf1 a\page b\par})")
                                << QStringList{QStringLiteral("a page 16"), QStringLiteral("b")}
                                << QByteArray("a\\page");
    // \pagebb is a page break before the paragraph (policy 1).
    QTest::newRow("page break before") << QByteArray(R"({\rtf1\pard\pagebb a\par})")
                                       << QStringList{QStringLiteral("a page 1")} << QByteArray("\\pagebb");
    // Small capitals are capitalization 3 on "a". The written file switches them off with \scaps0
    // before "b".
    QTest::newRow("small capitals") << QByteArray(R"({\rtf1{\scaps a}b\par})")
                                    << QStringList{QStringLiteral("ab caps 3")} << QByteArray("\\scaps0 b");
    QTest::newRow("all capitals") << QByteArray(R"({\rtf1{\caps a}\par})")
                                  << QStringList{QStringLiteral("a caps 1")} << QByteArray("\\caps");
    // The double underline shows as a plain underline and keeps its kind in UnderlineWordProperty.
    QTest::newRow("double underline")
        << QByteArray(R"({\rtf1{\uldb a}\par})") << QStringList{QStringLiteral("a underline uldb")}
        << QByteArray("\\uldb");
    // A footnote is kept as raw groups taking two characters in total, and its reference mark is
    // written with \super and \nosupersub around it.
    const QByteArray footnote = R"({\*\footnote\pard\plain{\super\chftn} A note {\b bold}.})";
    QTest::newRow("footnote") << R"({\rtf1 a{\super\chftn})" + footnote + R"(b\par})"
                              << QStringList{QStringLiteral("ab raw 2")}
                              << "\\super{\\chftn}\\nosupersub" + footnote;
    // \trleft720 is 720 / 15 = 48 pixels of table offset. The empty first line is the block before
    // the table.
    QTest::newRow("table left offset")
        << QByteArray(
               R"({\rtf1\trowd\trleft720\cellx2160\cellx3600\pard\intbl a\cell b\cell\row\pard c\par})")
        << QStringList{QString(), QStringLiteral("a table left 48"), QStringLiteral("b table left 48"),
                       QStringLiteral("c")}
        << QByteArray("\\trleft720\\cellx2160\\cellx3600");
    // \cbpat1 picks colour 1 of the table, yellow, as the paragraph shade.
    QTest::newRow("shading")
        << QByteArray(R"({\rtf1{\colortbl;\red255\green255\blue0;}\pard\cbpat1 a\par\pard b\par})")
        << QStringList{QStringLiteral("a shade #ffff00"), QStringLiteral("b")}
        << QByteArray("\\pard\\cbpat1");
    // \shading2000 is 20% of black over white: 255 x 0.8 = 204, giving #cccccc.
    QTest::newRow("shading percentage")
        << QByteArray(R"({\rtf1{\colortbl;\red0\green0\blue0;}\pard\shading2000\cfpat1 a\par})")
        << QStringList{QStringLiteral("a shade #cccccc")} << QByteArray("\\pard\\shading2000\\cfpat1");
    // Each border keeps side, style, width, spacing and colour.
    QTest::newRow("borders")
        << QByteArray(
               R"({\rtf1{\colortbl;\red255\green0\blue0;}\pard\brdrb\brdrdb\brdrw15\brsp40\brdrcf1 a\par})")
        << QStringList{QStringLiteral("a brdrb brdrdb 15 40 #ff0000")}
        << QByteArray("\\brdrb\\brdrdb\\brdrw15\\brsp40\\brdrcf1");
    // \box expands into all four sides with the same style and width. Sides with no colour show
    // "-".
    QTest::newRow("box")
        << QByteArray(R"({\rtf1\pard\box\brdrs\brdrw10 a\par})")
        << QStringList{QStringLiteral(
               "a brdrt brdrs 10 0 -,brdrl brdrs 10 0 -,brdrb brdrs 10 0 -,brdrr brdrs 10 0 -")}
        << QByteArray("\\brdrt\\brdrs\\brdrw10\\brdrl\\brdrs\\brdrw10\\brdrb\\brdrs\\brdrw10\\brdrr\\brdrs\\b"
                      "rdrw10");
}

// Saved from the notes, a file keeps what Word or WordPad put in it, even what the editor only
// shows simply or not at all; read again it is the same.
void TestRtfCodec::formatsTheEditorShowsSimplyAreKept()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, kept);
    QTextDocument doc;
    rtf::read(rtf, &doc);
    // The same description is expected before and after the round trip, and the kept words must
    // appear in the written bytes.
    QCOMPARE(describeKeptFormats(doc), shown);
    const QByteArray written = rtf::write(&doc);
    QVERIFY2(written.contains(kept), written.constData());
    QTextDocument again;
    rtf::read(written, &again);
    QCOMPARE(describeKeptFormats(again), shown);
    QCOMPARE(rtf::write(&again), written);
}

void TestRtfCodec::groupsRestoreCharacterState()
{
    QTextDocument doc;
    // \fs counts half points, so \fs20 is 10 pt and \fs40 is 20 pt. The group's bold, italic, font
    // and size must end at its closing brace.
    rtf::read(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}\f0\fs20 a{\b\i\f1\fs40 b}c\par})", &doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("abc"));
    const QTextCharFormat b = formatAt(doc, QStringLiteral("b"));
    QCOMPARE(b.fontWeight(), int(QFont::Bold));
    QVERIFY(b.fontItalic());
    QCOMPARE(b.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    QCOMPARE(b.fontPointSize(), 20.0);
    const QTextCharFormat c = formatAt(doc, QStringLiteral("c"));
    QCOMPARE(c.fontWeight(), int(QFont::Normal));
    QVERIFY(!c.fontItalic());
    QCOMPARE(c.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    QCOMPARE(c.fontPointSize(), 10.0);
}

void TestRtfCodec::automaticColourAndHighlight()
{
    QTextDocument doc;
    // A word processor's table that names black as entry 0; \cf0 is still the automatic colour.
    rtf::read(
        R"({\rtf1{\colortbl\red0\green0\blue0;\red0\green128\blue0;}\cf1 green\cf0 auto\cf7 missing\cb1 back\par})",
        &doc);
    QCOMPARE(formatAt(doc, QStringLiteral("green")).foreground().color(), QColor(0, 128, 0));
    // \cf0 stays automatic even though entry 0 of this table is black.
    QCOMPARE(formatAt(doc, QStringLiteral("auto")).foreground().style(), Qt::NoBrush);
    // \cf7 is past the end of the colour table, so it also gives the automatic colour.
    QCOMPARE(formatAt(doc, QStringLiteral("missing")).foreground().style(), Qt::NoBrush);
    // \cb1 sets the background from colour table entry 1.
    QCOMPARE(formatAt(doc, QStringLiteral("back")).background().color(), QColor(0, 128, 0));
}

void TestRtfCodec::malformedInputShowsWhatCouldBeRead_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // Groups left open at the end still give their text.
    QTest::newRow("unclosed groups") << QByteArray(R"({\rtf1 one{\b two{\i three)")
                                     << QStringLiteral("onetwothree");
    // Text after the outermost group closes is not read.
    QTest::newRow("stray closing braces") << QByteArray(R"({\rtf1 one}}}} two)") << QStringLiteral("one");
    // An escape cut off after one hex digit still lets the text before it through.
    QTest::newRow("truncated hex escape") << QByteArray(R"({\rtf1 caf\'e)") << QStringLiteral("cafe");
    QTest::newRow("truncated control word") << QByteArray(R"({\rtf1 text\)") << QStringLiteral("text");
    QTest::newRow("huge numbers")
        << QByteArray(R"({\rtf1\fs99999999999999999999{\uc99999999999 \u99999999999?}\f-99999999999 ok\par})")
        << QStringLiteral("\uFFFDok");
    // A \bin length far past the end of the input ends reading without losing "ok".
    QTest::newRow("huge bin length") << QByteArray(R"({\rtf1 ok{\bin999999999 xyz})") << QStringLiteral("ok");
    // 200000 levels of nesting still give the innermost text between its neighbours.
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 a") + QByteArray(200000, '{') + QByteArray("deep") +
                                         QByteArray(200000, '}') + QByteArray("b\\par}")
                                  << QStringLiteral("adeepb");
    QTest::newRow("truncated picture")
        << QByteArray(R"({\rtf1 a{\pict\pngblip 89504e47)") << QStringLiteral("a");
    // A negative goal size, zero scaling and non-hex bytes still leave a placeholder picture
    // between "a" and "b".
    QTest::newRow("bad picture kept as a placeholder")
        << QByteArray(R"({\rtf1 a{\pict\jpegblip\picwgoal-5\picscalex0 zz00}b\par})")
        << QStringLiteral("a\uFFFCb");
}

void TestRtfCodec::malformedInputShowsWhatCouldBeRead()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    rtf::read(rtf, &doc);
    QCOMPARE(doc.toPlainText(), text);
}

void TestRtfCodec::truncatedAndMutatedInputNeverCrashes()
{
    QTextDocument rich;
    buildRichDocument(&rich);
    const QList<QByteArray> seeds = {rtf::write(&rich), fixture(QStringLiteral("richedit_1252.rtf")),
                                     fixture(QStringLiteral("richedit_1251.rtf")),
                                     fixture(QStringLiteral("word_processor.rtf"))};
    // Broken pictures make the image decoder complain; that is expected here.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    // A fixed seed makes every run try the same mutations, so a failure can be repeated.
    QRandomGenerator random(20240611);
    const QByteArray tokens[] = {"{",        "}",    "\\",    "\\'",        "\\u-", "\\bin",
                                 "\\pict",   "\\*",  "\\par", "\\uc9",      "\\'8", "\\fldrslt",
                                 "\\pntext", "\\ls", "\\f",   "9999999999", ";"};
    int documents = 0;
    for (const QByteArray &seed : seeds) {
        // Every truncation point on a coarse grid, plus the last few bytes one by one.
        for (qsizetype length = 0; length <= seed.size();
             length += std::max<qsizetype>(1, seed.size() / 150)) {
            QTextDocument doc;
            rtf::read(seed.left(length), &doc);
            ++documents;
        }
        for (int round = 0; round < 300; ++round) {
            QByteArray mutated = seed;
            // Each round makes between 1 and 8 edits on a fresh copy of the seed.
            const int edits = 1 + random.bounded(8);
            // The loop stops early once deletions have emptied the input, since bounded() needs a
            // positive range.
            for (int e = 0; e < edits && !mutated.isEmpty(); ++e) {
                const qsizetype at = random.bounded(static_cast<int>(mutated.size()));
                // Four kinds of edit: overwrite a byte, delete up to 16 bytes, insert an RTF
                // token, or copy up to 40 bytes from elsewhere in the input.
                switch (random.bounded(4)) {
                case 0:
                    mutated[at] = static_cast<char>(random.bounded(256));
                    break;
                case 1:
                    mutated.remove(at, 1 + random.bounded(16));
                    break;
                case 2:
                    mutated.insert(at, tokens[random.bounded(static_cast<int>(std::size(tokens)))]);
                    break;
                default:
                    mutated.insert(at, mutated.mid(random.bounded(static_cast<int>(mutated.size())), 40));
                    break;
                }
            }
            QTextDocument doc;
            rtf::read(mutated, &doc);
            // Whatever was read can be written and read again.
            QTextDocument again;
            rtf::read(rtf::write(&doc), &again);
            // A document read from damaged input must survive a write and a second read with the
            // same text.
            QCOMPARE(again.toPlainText(), doc.toPlainText());
            ++documents;
        }
    }
    // Four seeds with 300 mutation rounds each already make 1200 documents, before any
    // truncations.
    QVERIFY(documents > 1000);
}

void TestRtfCodec::loadRichTextFallsBackToPlainText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");

    // Empty bytes replace the previous content with an empty document.
    QTest::newRow("empty") << QByteArray() << QString() << true;
    // Text that is not RTF and reads as UTF-8 is shown as plain text, with CRLF turned into one
    // line break.
    QTest::newRow("utf-8") << QByteArray("Plan\r\ncafé ✓") << QStringLiteral("Plan\ncafé ✓") << true;
    // Bytes that are not valid UTF-8 are read as code page 1252.
    QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80") << QStringLiteral("café €") << true;
    // The length is given because the UTF-16 bytes contain zeros. The byte order mark picks the
    // encoding.
    QTest::newRow("utf-16le bom") << QByteArray("\xff\xfeH\0i\0", 6) << QStringLiteral("Hi") << true;
    QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbfHi") << QStringLiteral("Hi") << true;
    QTest::newRow("rtf") << QByteArray(R"({\rtf1 {\b Hi}\par})") << QStringLiteral("Hi") << false;
    // Blank characters before "{\rtf" do not stop the input being read as RTF.
    QTest::newRow("rtf after blanks")
        << QByteArray("\r\n {\\rtf1\\b Hi\\par}") << QStringLiteral("Hi") << false;
}

void TestRtfCodec::loadRichTextFallsBackToPlainText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, plain);
    QTextDocument doc;
    // Content placed beforehand shows that loading replaces it rather than adding to it.
    doc.setPlainText(QStringLiteral("previous content"));
    loadRichText(&doc, bytes);
    QCOMPARE(doc.toPlainText(), text);
    // Only input read as RTF has a bold first character, since each RTF row makes "Hi" bold.
    if (!text.isEmpty())
        QCOMPARE(formatAt(doc, text.left(1)).fontWeight() == QFont::Bold, !plain);
    // Loading leaves nothing to undo, so the previous content cannot be brought back.
    QVERIFY(!doc.isUndoAvailable());
}

void TestRtfCodec::loadTemplateNotes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray rtfTemplate = fixture(QStringLiteral("richedit_1252.rtf"));
    const QString rtfPath = dir.filePath(QStringLiteral("daynotetemplate.rtf"));
    QFile rtfFile(rtfPath);
    QVERIFY(rtfFile.open(QIODevice::WriteOnly));
    rtfFile.write(rtfTemplate);
    rtfFile.close();

    QByteArray notes;
    QString error;
    QVERIFY(tj::loadTemplateNotes(rtfPath, &notes, &error));
    // An RTF template is returned byte for byte.
    QCOMPARE(notes, rtfTemplate);

    // A plain-text template becomes RTF holding the same unformatted text.
    const QString textPath = dir.filePath(QStringLiteral("plain.txt"));
    QFile textFile(textPath);
    QVERIFY(textFile.open(QIODevice::WriteOnly));
    // The \x80 byte and CRLF line ends come from code page 1252 plain text, read back below as €
    // and line breaks.
    textFile.write("Plan:\r\n- levels \x80\r\n");
    textFile.close();
    QVERIFY(tj::loadTemplateNotes(textPath, &notes, &error));
    // The plain text is turned into RTF, checked by rtf::isRtf.
    QVERIFY(rtf::isRtf(notes));
    QTextDocument doc;
    rtf::read(notes, &doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("Plan:\n- levels €\n"));
    // The converted text carries no formatting of its own.
    QCOMPARE(formatAt(doc, QStringLiteral("levels")).fontWeight(), int(QFont::Normal));

    const QString missing = dir.filePath(QStringLiteral("missing.rtf"));
    notes = "unchanged";
    QVERIFY(!tj::loadTemplateNotes(missing, &notes, &error));
    // A failed load leaves the output untouched and starts its error message with the quoted path.
    QCOMPARE(notes, QByteArray("unchanged"));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(missing)), qPrintable(error));
}

// The text of notes for a reader of plain text (the days export): paragraphs as lines, no
// picture or hidden text, no empty lines at the end.
void TestRtfCodec::notesAsPlainText_data()
{
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QString>("text");
    // Paragraphs become lines and the empty last paragraph is dropped.
    QTest::newRow("paragraphs") << QByteArray(R"({\rtf1\ansi Plan\par Trades: {\b two}\par\par})")
                                << QStringLiteral("Plan\nTrades: two");
    // Hidden text is left out of the plain text.
    QTest::newRow("hidden text") << QByteArray(R"({\rtf1 a{\v one}b\par})") << QStringLiteral("ab");
    QTextDocument withPicture;
    QTextCursor cursor(&withPicture);
    cursor.insertText(QStringLiteral("before "));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    withPicture.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture")), picture);
    cursor.insertImage(QStringLiteral("picture"));
    cursor.insertText(QStringLiteral(" after"));
    // The picture is removed and the spaces on either side of it stay, giving two spaces.
    QTest::newRow("picture") << rtf::write(&withPicture) << QStringLiteral("before  after");
    // Plain 1252 text with CRLF line ends becomes lines, and the trailing line break is dropped.
    QTest::newRow("plain Windows-1252 text") << QByteArray("Caf\xe9\r\nok\r\n") << QStringLiteral("Café\nok");
    QTest::newRow("none") << QByteArray() << QString();
}

void TestRtfCodec::notesAsPlainText()
{
    QFETCH(QByteArray, notes);
    // QTEST compares the result with the row's "text" column.
    QTEST(tj::notesPlainText(notes), "text");
}

// QTEST_MAIN supplies main(). The moc output is included because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestRtfCodec)
#include "tst_rtf_codec.moc"
