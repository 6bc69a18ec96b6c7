/*
 * Reads RTF into a QTextDocument by keeping a stack of group states, one per open brace, each
 * holding its character and paragraph look and the destination its content goes to. run pulls
 * tokens until the document's group closes or the input ends, and take hands each token on. Words,
 * symbols and bytes are routed by the top state's destination to the font, colour and list tables,
 * the picture reader, field instructions or the text decoder, whose decoded text comes back
 * through appendRaw as items of the paragraph being read. Paragraph, cell and row ends pass those
 * items to the table builder or the inserter, and tables are flushed outside the edit block. read
 * wraps one run with undo turned off, and isRtf checks for the leading signature.
 */
#include "rtf/rtf_reader.h"

#include "rtf/rtf_codec.h"

#include "core/code_pages.h"

#include <QList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace tj::rtf {

namespace {

// Limits that keep hostile input from exhausting time or memory; real documents stay far below.
constexpr int kMaxDepth = 1024;
constexpr int kMaxSkip = 16;

} // namespace

void Reader::run()
{
    // One edit block: a cursor outside one lays out its block after every insertion to place
    // itself, which makes a paragraph of many pictures cost the square of their number.
    m_editing.beginEditBlock();
    // The bottom state skips everything and is never popped: bytes before the first '{' are
    // dropped, and only the copy pushed for the document's group is switched to Text.
    GroupState outside;
    outside.dest = Dest::Skip;
    m_states.append(outside);
    for (;;) {
        const Token token = m_tokens.next();
        // Reading stops at the end of input or once take reports that the document's group has
        // closed.
        if (token.kind == Token::End || !take(token))
            break;
    }
    // Pending bytes are decoded before groups are unwound, so their text lands in the groups they
    // were read in.
    m_text.flush();
    // Set before unwinding so that pictures, captures and footnotes still open are closed as cut
    // off; after a normal end only the bottom state remains and nothing is popped.
    m_truncated = true;
    while (m_states.size() > 1)
        popGroup();
    // The last paragraph is emitted even without a closing \par, and any table still gathered is
    // flushed.
    endParagraph(true);
    m_editing.endEditBlock();
}

// Tables are built outside the edit block: merging cells needs the table's grid up to date,
// which the document keeps only between edit blocks.
void Reader::flushTable()
{
    // When hasRows reports none, flush runs without closing and reopening the edit block.
    if (!m_table.hasRows()) {
        m_table.flush(m_flow, m_inserter);
        return;
    }
    m_editing.endEditBlock();
    m_table.flush(m_flow, m_inserter);
    m_editing.beginEditBlock();
}

// False once the document's group has closed: what follows it is not read.
bool Reader::take(const Token &token)
{
    // Text is flushed before every token except a plain byte, so decoded runs never span a change
    // of group, word or symbol.
    switch (token.kind) {
    case Token::GroupOpen:
        m_text.flush();
        // The offset of the '{' is kept so a capture or a footnote opened by the next word can
        // copy the group from its brace.
        m_groupOpenPos = token.start;
        pushGroup();
        m_groupStart = true;
        // The first '{' is the document's group: only its state and the states under it read text.
        if (!m_started) {
            m_started = true;
            state().dest = Dest::Text;
        }
        break;
    case Token::GroupClose:
        m_text.flush();
        // A '}' with nothing but the bottom state open, and no overflowed groups, has no group to
        // close and is ignored.
        if (m_states.size() <= 1 && m_overflowDepth == 0)
            break; // a stray closing brace
        popGroup();
        m_groupStart = false;
        // Back at the bottom state after a pop means the document's own group just closed.
        if (m_started && m_states.size() == 1 && m_overflowDepth == 0)
            return false; // the end of the document group
        break;
    case Token::Word:
        m_text.flush();
        controlWord(token.word, token.hasParam, token.param);
        break;
    case Token::Binary:
        m_text.flush();
        // A binary run cancels a pending \* and ends the group start; its bytes matter only inside
        // a picture.
        m_ignorable = false;
        m_groupStart = false;
        if (state().dest == Dest::Picture)
            m_pictures.binary(token.binary);
        break;
    case Token::Symbol:
        // '*' keeps the group start, so {\*\dest ...} can still open a destination with the word
        // after it.
        if (token.symbol != '*')
            m_groupStart = false;
        m_text.flush();
        controlSymbol(token.symbol);
        break;
    case Token::Byte:
        m_groupStart = false;
        if (token.byte >= 0)
            textByte(static_cast<char>(token.byte));
        break;
    case Token::End:
        break;
    }
    return true;
}

void Reader::pushGroup()
{
    // Groups past kMaxDepth are only counted: their content goes to the deepest kept state, and
    // popGroup spends the count before touching the stack. With 1024 states, three more '{' make
    // the count 3 and the next three '}' only lower it.
    if (m_states.size() >= kMaxDepth) {
        ++m_overflowDepth;
        return;
    }
    // A group starts from a copy of its parent's state, so whatever it sets is undone when it
    // closes.
    GroupState copy = state();
    m_states.append(copy);
}

void Reader::popGroup()
{
    m_ignorable = false;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    // The bottom state stays; a pop with only it left does nothing.
    if (m_states.size() <= 1)
        return;
    const GroupState closed = m_states.takeLast();
    // The numbering group sets the paragraph it belongs to, its texts the numbering.
    if ((closed.dest == Dest::Numbering && state().dest != Dest::Numbering) ||
        ((closed.dest == Dest::NumberTextBefore || closed.dest == Dest::NumberTextAfter) &&
         state().dest == Dest::Numbering)) {
        ParaState &para = state().para;
        para.pnStyle = closed.para.pnStyle;
        para.pnStart = closed.para.pnStart;
        para.pnBefore = closed.para.pnBefore;
        para.pnAfter = closed.para.pnAfter;
        para.pnAfterGiven = closed.para.pnAfterGiven;
    }
    // Depths are compared after the pop: a picture opened with 5 states reports closed once 4
    // remain.
    if (m_pictures.closedAt(m_states.size()))
        finishPicture();
    if (m_capture.closedAt(m_states.size()))
        m_capture.end(m_data, m_tokens.position(), m_truncated, m_items);
    // A footnote group kept as read is copied from its '{' to the tokenizer's position as one raw
    // item with the look of the text around it; when the input was cut off it is dropped.
    if (m_rawDepth > 0 && m_states.size() < m_rawDepth) {
        m_rawDepth = 0;
        if (!m_truncated) {
            Item item;
            item.ch = state().ch;
            item.rawGroup = m_data.mid(m_rawStart, m_tokens.position() - m_rawStart);
            m_items.append(item);
        }
    }
    if (closed.dest == Dest::LevelText && state().dest != Dest::LevelText)
        m_tables.lists.finishLevelText();
    // The list tables see every close with the new depth.
    m_tables.lists.groupClosed(m_states.size());
}

// Called only for the first word of a group, so the destination applies to that group and the
// groups nested in it.
void Reader::destinationWord(const ControlWord &word)
{
    GroupState &st = state();
    switch (word.kind) {
    case WordKind::FontTableGroup:
        st.dest = Dest::FontTable;
        m_tables.fonts.open();
        break;
    case WordKind::ColorTableGroup:
        st.dest = Dest::ColorTable;
        m_tables.colors.open();
        break;
    case WordKind::PictureGroup:
        // Only the outermost picture in the main text is captured; one inside an open picture or
        // another destination is skipped.
        if (!m_capture.isActive() && st.dest == Dest::Text)
            beginCapture(false);
        if (m_pictures.isOpen() || st.dest != Dest::Text) {
            st.dest = Dest::Skip;
        } else {
            m_pictures.open(m_states.size());
            st.dest = Dest::Picture;
        }
        break;
    case WordKind::FieldGroup:
        // Each \field adds a Field and the state keeps its index, which nested groups inherit so
        // that the instruction and the result find the same field.
        m_fields.append(Field());
        st.field = static_cast<int>(m_fields.size()) - 1;
        st.fieldResult = false;
        break;
    case WordKind::FieldInstructionGroup:
        st.dest = st.field >= 0 && st.dest == Dest::Text ? Dest::FieldInstruction : Dest::Skip;
        break;
    case WordKind::FieldResultGroup:
        if (st.field >= 0) {
            Field &field = m_fields[st.field];
            // The link is taken from the instruction once, at the first \fldrslt of the field.
            if (!field.resolved) {
                field.href = hrefOfInstruction(field.instruction);
                field.resolved = true;
            }
            st.fieldResult = true;
        }
        break;
    case WordKind::BulletTextGroup:
        st.dest = st.dest == Dest::Text ? Dest::BulletText : Dest::Skip;
        break;
    case WordKind::NumberingGroup:
        // A \pn group starts from disc bullets numbered from 1 in its own copy of the state;
        // popGroup hands the result to the paragraph.
        if (st.dest == Dest::Text) {
            st.dest = Dest::Numbering;
            st.para.pnStyle = QTextListFormat::ListDisc;
            st.para.pnStart = 1;
            st.para.pnBefore.clear();
            st.para.pnAfter.clear();
            st.para.pnAfterGiven = false;
        } else {
            st.dest = Dest::Skip;
        }
        break;
    case WordKind::NumberTextBeforeGroup:
    case WordKind::NumberTextAfterGroup:
        if (st.dest == Dest::Numbering) {
            const bool after = word.kind == WordKind::NumberTextAfterGroup;
            st.dest = after ? Dest::NumberTextAfter : Dest::NumberTextBefore;
            (after ? st.para.pnAfter : st.para.pnBefore).clear();
            // Remembers that \pntxta was given, even when its text stays empty.
            st.para.pnAfterGiven = st.para.pnAfterGiven || after;
        } else {
            st.dest = Dest::Skip;
        }
        break;
    case WordKind::ListTableGroup:
        st.dest = Dest::ListTable;
        break;
    case WordKind::LevelTextGroup:
        if (st.dest == Dest::ListTable) {
            st.dest = Dest::LevelText;
            m_tables.lists.beginLevelText();
        } else {
            st.dest = Dest::Skip;
        }
        break;
    case WordKind::ListOverrideTableGroup:
        st.dest = Dest::ListOverrideTable;
        break;
    case WordKind::ShapePictureGroup:
        // Word's picture for readers that know shapes, followed by its twin \nonshppict.
        if (!m_capture.isActive() && st.dest == Dest::Text)
            beginCapture(false);
        break;
    case WordKind::NonShapePictureGroup:
        if (!m_capture.isActive() && st.dest == Dest::Text) {
            // The twin of the picture just read when nothing was shown since: no text, no
            // paragraph end. Groups and formatting between them don't count, as the picture is
            // written back with its twin right after it.
            const bool twin = m_capture.followsPicture(m_items.size());
            // A lone one shows the picture it holds, which is kept as a picture of its own: kept
            // with this group, it would be taken for a twin when written after another picture.
            if (twin) {
                beginCapture(true);
                st.dest = Dest::Skip;
            }
        } else {
            st.dest = Dest::Skip;
        }
        break;
    case WordKind::ObjectGroup:
        if (!m_capture.isActive() && st.dest == Dest::Text)
            beginCapture(false);
        // The object's own words and bytes are dropped until its \result turns the destination
        // back to Text.
        st.dest = Dest::Object;
        break;
    case WordKind::ObjectResultGroup:
        if (st.dest == Dest::Object)
            st.dest = Dest::Text;
        break;
    case WordKind::FootnoteGroup:
        // Only a footnote in the main text, outside any capture and any other kept footnote, is
        // kept byte for byte; its group is skipped here and appended whole by popGroup.
        if (st.dest == Dest::Text && !m_capture.isActive() && m_rawDepth == 0) {
            m_rawDepth = m_states.size();
            m_rawStart = m_groupOpenPos;
        }
        st.dest = Dest::Skip;
        break;
    case WordKind::SkippedGroup:
    default:
        st.dest = Dest::Skip;
        break;
    }
}

void Reader::controlWord(QByteArrayView name, bool hasParam, int param)
{
    // Both flags are read and cleared before anything else, so they apply to this word alone.
    const bool ignorable = m_ignorable;
    const bool groupStart = m_groupStart;
    m_ignorable = false;
    m_groupStart = false;
    GroupState &st = state();

    if (st.dest == Dest::Skip)
        return;
    const ControlWord *word = findControlWord(name);
    // A destination word opens a destination only as the group's first word: inside a group the
    // same word is a property (Word's \trowd\ts11 names a table style, it does not start one).
    if (groupStart && word && opensDestination(word->kind)) {
        destinationWord(*word);
        return;
    }
    // A word after \* that did not open a destination, known or not, makes the whole group
    // skipped.
    if (ignorable) {
        st.dest = Dest::Skip;
        return;
    }
    if (!word)
        return; // a word this reader does not need

    switch (st.dest) {
    case Dest::FontTable:
        if (word->kind == WordKind::Unicode && hasParam) {
            unicodeWord(param);
        } else if (word->kind == WordKind::UnicodeSkip) {
            st.uc = std::clamp(param, 0, kMaxSkip);
        } else {
            m_tables.fonts.word(word->kind, param);
        }
        return;
    case Dest::ColorTable:
        m_tables.colors.word(word->kind, param);
        return;
    case Dest::Picture:
        m_pictures.word(*word, param);
        return;
    case Dest::Numbering:
        if (word->kind == WordKind::NumberingStyle)
            st.para.pnStyle = word->value;
        else if (word->kind == WordKind::NumberingStart)
            st.para.pnStart = std::clamp(param, 0, 32767);
        return;
    case Dest::NumberTextBefore:
    case Dest::NumberTextAfter:
        if (word->kind == WordKind::Unicode && hasParam)
            unicodeWord(param);
        else if (word->kind == WordKind::Character)
            m_text.text(QString(QChar(static_cast<char16_t>(word->value))));
        return;
    case Dest::ListTable:
        m_tables.lists.word(word->kind, param, m_states.size());
        return;
    case Dest::LevelText:
        if (word->kind == WordKind::Unicode && hasParam)
            unicodeWord(param);
        return;
    case Dest::ListOverrideTable:
        m_tables.lists.overrideWord(word->kind, param);
        return;
    case Dest::Object:
    case Dest::Skip:
        return;
    case Dest::Text:
    case Dest::FieldInstruction:
    case Dest::BulletText:
        textWord(*word, name, hasParam, param);
        return;
    }
}

// A word in text, a field instruction or a bullet.
void Reader::textWord(const ControlWord &word, QByteArrayView name, bool hasParam, int param)
{
    // Character, paragraph and border words are tried first; only words none of them takes reach
    // the switch below.
    GroupState &st = state();
    if (applyCharacterWord(word, hasParam, param, st.ch))
        return;
    if (applyParagraphWord(word, param, st.para)) {
        // These words end a paragraph border description, so the table builder forgets which
        // border side it was reading.
        if (word.kind == WordKind::ParagraphDefaults || word.kind == WordKind::ParagraphBorderSide)
            m_table.forgetBorderSide();
        return;
    }
    if (applyParagraphBorderWord(word, name, param, st.para))
        return;
    const bool inText = st.dest == Dest::Text;
    switch (word.kind) {
    // Document.
    case WordKind::CodePage:
        m_ansiCodePage = word.value;
        break;
    case WordKind::AnsiCodePage:
        // \ansicpg without a positive number falls back to code page 1252.
        m_ansiCodePage = param > 0 ? param : 1252;
        break;
    case WordKind::DefaultFont:
        m_tables.fonts.setDefaultFont(param);
        break;
    case WordKind::UnicodeSkip:
        st.uc = std::clamp(param, 0, kMaxSkip);
        break;
    case WordKind::Unicode:
        if (hasParam)
            unicodeWord(param);
        break;
    // Tables.
    case WordKind::CellEnd:
        if (inText)
            endCell();
        break;
    case WordKind::RowEnd:
        if (inText)
            endRow();
        break;
    case WordKind::BorderSide:
        // The paragraph's border side is set to -1 so that following border words are read for a
        // cell or row, not the paragraph.
        st.para.borderSide = -1; // the words that follow describe a cell or row border
        m_table.word(word.kind, param);
        break;
    case WordKind::RowDefaults:
    case WordKind::RowLeft:
    case WordKind::CellEdge:
    case WordKind::CellMerged:
    case WordKind::CellMergedDownward:
    case WordKind::CellMergedUpward:
    case WordKind::NoBorder:
    case WordKind::BorderMeasure:
    case WordKind::BorderStyle:
        m_table.word(word.kind, param);
        break;
    // Special characters.
    case WordKind::ParagraphEnd:
        if (inText)
            endParagraph(false);
        break;
    case WordKind::FootnoteMark:
        // Kept with the footnote it numbers, as a group of its own that takes the run's look.
        if (inText) {
            Item mark;
            mark.ch = st.ch;
            // The footnote mark is kept as the raw group {\chftn} with the run's character look.
            mark.rawGroup = QByteArrayLiteral("{\\chftn}");
            m_items.append(mark);
        }
        break;
    case WordKind::PageBreak:
        if (inText) {
            // Set before the paragraph ends so that takeParagraph attaches the break to it and
            // resets the flag.
            m_pageBreak = true;
            endParagraph(false);
        }
        break;
    case WordKind::Character:
        m_text.text(QString(QChar(static_cast<char16_t>(word.value))));
        break;
    default:
        break;
    }
}

void Reader::controlSymbol(char symbol)
{
    const Dest dest = state().dest;
    if (dest == Dest::Skip)
        return;
    switch (symbol) {
    case '*':
        m_ignorable = true;
        break;
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes go through textByte so each destination treats them like
        // other bytes.
        textByte(symbol);
        break;
    // \~, \_ and \- become a no-break space, a non-breaking hyphen and a soft hyphen.
    case '~':
        m_text.text(QString(QChar(0x00A0)));
        break;
    case '_':
        m_text.text(QString(QChar(0x2011)));
        break;
    case '-':
        m_text.text(QString(QChar(0x00AD)));
        break;
    case '\t':
        m_text.text(QStringLiteral("\t"));
        break;
    case '\r':
    case '\n':
        if (dest == Dest::Text)
            endParagraph(false);
        break;
    default: // \: index entry, \| formula and unknown symbols
        break;
    }
}

int Reader::currentCodePage()
{
    // In the font table the code page comes from the entry being read, elsewhere from the current
    // font; both fall back to the \ansicpg page.
    if (state().dest == Dest::FontTable)
        return m_tables.fonts.entryCodePage(m_ansiCodePage);
    return m_tables.fonts.codePageOf(state().ch.font, m_ansiCodePage);
}

void Reader::textByte(char byte)
{
    GroupState &st = state();
    // Destinations that hold no text drop bytes here.
    switch (st.dest) {
    case Dest::Skip:
    case Dest::Numbering:
    case Dest::ListTable:
    case Dest::ListOverrideTable:
    case Dest::Object:
        return;
    case Dest::ColorTable:
        if (byte == ';')
            m_tables.colors.endEntry();
        return;
    case Dest::Picture:
        m_pictures.textByte(byte);
        return;
    case Dest::LevelText:
        // The first character is the length and \'00 to \'08 mark the level numbers; the
        // others are text in the document's code page (Word's en-dash bullet is \'96).
        if (!m_tables.lists.levelTextStarted() || static_cast<unsigned char>(byte) < 0x20)
            m_tables.lists.appendLevelText(QString(QChar(static_cast<unsigned char>(byte))));
        else
            m_tables.lists.appendLevelText(decodeCodePage(QByteArray(1, byte), m_ansiCodePage));
        return;
    case Dest::FontTable:
        if (byte == ';') {
            m_text.flush();
            m_tables.fonts.endEntry();
            return;
        }
        // Bytes outside a font entry are dropped.
        if (!m_tables.fonts.inEntry())
            return;
        break;
    case Dest::Text:
    case Dest::FieldInstruction:
    case Dest::BulletText:
    case Dest::NumberTextBefore:
    case Dest::NumberTextAfter:
        break;
    }
    // Bytes are decoded in the current code page, and the decoder returns the text through
    // appendRaw.
    m_text.byte(byte, currentCodePage());
}

// \uN, and the characters after it that stand in for it where Unicode is unknown.
void Reader::unicodeWord(int value)
{
    if (m_text.unicode(value) && state().dest == Dest::Text)
        endParagraph(false);
    m_tokens.skipFallback(state().uc);
}

void Reader::appendRaw(const QString &input)
{
    GroupState &st = state();
    QString text = input;
    // Block and object marks are the document's own structure, never text.
    text.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    text.remove(QChar::ObjectReplacementCharacter);
    // Text made only of paragraph and object marks leaves nothing to add.
    if (text.isEmpty())
        return;
    switch (st.dest) {
    case Dest::FontTable:
        m_tables.fonts.appendName(text);
        return;
    case Dest::FieldInstruction:
        // Field instructions stop growing at 4096 characters.
        if (st.field >= 0 && m_fields[st.field].instruction.size() < 4096)
            m_fields[st.field].instruction += text;
        return;
    case Dest::LevelText:
        m_tables.lists.appendLevelText(text);
        return;
    case Dest::NumberTextBefore:
    case Dest::NumberTextAfter: {
        QString &kept = st.dest == Dest::NumberTextAfter ? st.para.pnAfter : st.para.pnBefore;
        // Numbering texts keep at most 32 characters: with 30 kept, a 5-character run adds only
        // its first 2.
        if (kept.size() < 32)
            kept += text.left(32 - kept.size());
        return;
    }
    case Dest::Text:
    case Dest::BulletText:
        break;
    default:
        return;
    }
    const bool bullet = st.dest == Dest::BulletText;
    int field = -1;
    // Text is tied to its field only in the result of a field with a link, so link text forms
    // items of its own.
    if (st.fieldResult && st.field >= 0 && !m_fields[st.field].href.isEmpty())
        field = st.field;
    // Text joins the last item only above the capture's merge floor and when that item is text
    // with the same bullet, field and look; otherwise it starts a new item.
    if (m_items.size() > m_capture.mergeFloor()) {
        Item &last = m_items.last();
        if (!last.isImage && last.rawGroup.isEmpty() && last.bullet == bullet && last.field == field &&
            last.ch == st.ch) {
            last.text += text;
            return;
        }
    }
    Item item;
    item.text = text;
    item.ch = st.ch;
    item.field = field;
    item.bullet = bullet;
    m_items.append(item);
}

// The picture's group has closed: what it shows is an item of the paragraph.
void Reader::finishPicture()
{
    // The picture is shown only when the group it closed into reads main text.
    const std::optional<QTextImageFormat> image = m_pictures.finish(state().dest == Dest::Text, m_truncated);
    if (!image)
        return;
    // A pending half of a surrogate pair is settled before the image, so it cannot join text after
    // it.
    m_text.resolveSurrogate();
    Item item;
    item.ch = state().ch;
    item.isImage = true;
    item.image = *image;
    m_items.append(item);
}

void Reader::beginCapture(bool twin)
{
    m_capture.begin(m_states.size(), m_groupOpenPos, m_items.size(), twin);
}

Paragraph Reader::takeParagraph()
{
    m_text.resolveSurrogate();
    // The paragraph takes the top state's paragraph and character look, moves the items out
    // leaving an empty list, and clears the page break.
    Paragraph paragraph{state().para, state().ch, std::exchange(m_items, {}),
                        std::exchange(m_pageBreak, false)};
    m_capture.paragraphEnded();
    return paragraph;
}

void Reader::endParagraph(bool atEnd)
{
    // Bullet items alone do not make content.
    const bool hasContent =
        std::any_of(m_items.cbegin(), m_items.cend(), [](const Item &item) { return !item.bullet; });
    // At the end of input a paragraph of only bullets is dropped, not inserted, and any table is
    // flushed.
    if (atEnd && !hasContent) {
        takeParagraph();
        flushTable();
        return;
    }
    Paragraph paragraph = takeParagraph();
    // Table paragraphs stay with the builder until a paragraph outside a table or the end of input
    // flushes the table.
    if (paragraph.para.inTable) {
        m_table.addParagraph(paragraph);
        if (!atEnd)
            return;
        flushTable();
        return;
    }
    // The gathered table is built before this paragraph so that it comes first in the document.
    flushTable();
    m_inserter.insert(m_flow, paragraph);
}

void Reader::endCell()
{
    m_table.endCell(takeParagraph());
}

void Reader::endRow()
{
    const bool pending =
        std::any_of(m_items.cbegin(), m_items.cend(), [](const Item &item) { return !item.bullet; });
    // A row end with no content and no open cell drops the paragraph rather than adding an empty
    // cell.
    if (pending || m_table.hasOpenCell())
        endCell();
    else
        takeParagraph();
    m_table.endRow();
}

void read(const QByteArray &rtf, QTextDocument *doc)
{
    // Undo is off while reading so the load is not recorded as an edit, and is restored to its
    // former setting after.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    Reader reader(rtf, doc);
    reader.run();
    joinHiddenNeighbours(doc);
    doc->setUndoRedoEnabled(undo);
}

bool isRtf(const QByteArray &bytes)
{
    // A UTF-8 byte order mark and leading spaces, tabs and line breaks are skipped: "\xEF\xBB\xBF
    // {\rtf1" passes, "x{\rtf1" does not.
    qsizetype start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < bytes.size() && (bytes.at(start) == ' ' || bytes.at(start) == '\t' ||
                                    bytes.at(start) == '\r' || bytes.at(start) == '\n'))
        ++start;
    return bytes.mid(start, 5) == "{\\rtf";
}

} // namespace tj::rtf
