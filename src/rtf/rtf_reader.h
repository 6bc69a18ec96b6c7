#pragma once

#include "rtf/rtf_control_words.h"
#include "rtf/rtf_document_tables.h"
#include "rtf/rtf_paragraph.h"
#include "rtf/rtf_paragraph_inserter.h"
#include "rtf/rtf_picture_reader.h"
#include "rtf/rtf_table_builder.h"
#include "rtf/rtf_text_decoder.h"
#include "rtf/rtf_tokenizer.h"

#include <QByteArray>
#include <QList>

class QTextDocument;

namespace tj::rtf {

enum class Dest
{
    Text,
    Skip,
    FontTable,
    ColorTable,
    Picture,
    FieldInstruction,
    BulletText, // \pntext and \listtext: the visible bullet of a paragraph
    Numbering,  // \pn: the paragraph numbering of the rich-edit form
    ListTable,
    LevelText, // \leveltext of a list level: its length, text and level-number places
    ListOverrideTable,
    Object,           // \object: only its \result is shown
    NumberTextBefore, // \pntxtb and \pntxta in a \pn group
    NumberTextAfter,
};

struct GroupState
{
    CharState ch;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
    int field = -1; // the field this group belongs to
    bool fieldResult = false;
};

// Reads an RTF document into a QTextDocument: keeps the groups and their destinations, and hands
// what it reads to the class that builds it: tables, pictures, lists, paragraphs.
class Reader
{
public:
    Reader(const QByteArray &data, QTextDocument *doc)
        : m_data(data), m_tokens(data), m_text([this](const QString &text) { appendRaw(text); }),
          m_inserter(doc, m_tables, m_fields), m_flow(QTextCursor(doc)), m_pictures(doc), m_editing(doc)
    {
    }

    void run();

private:
    GroupState &state() { return m_states.back(); }

    bool take(const Token &token);
    void pushGroup();
    void popGroup();
    void controlWord(QByteArrayView name, bool hasParam, int param);
    void textWord(const ControlWord &word, QByteArrayView name, bool hasParam, int param);
    void controlSymbol(char symbol);
    void textByte(char byte);
    void unicodeWord(int value);
    void appendRaw(const QString &text);
    int currentCodePage();
    void destinationWord(const ControlWord &word);
    void finishPicture();
    void beginCapture(bool twin);
    void endParagraph(bool atEnd);
    Paragraph takeParagraph();
    void endCell();
    void endRow();
    void flushTable();

    const QByteArray &m_data;
    Tokenizer m_tokens;
    bool m_started = false; // the document's group has opened

    QList<GroupState> m_states;
    int m_overflowDepth = 0; // groups opened past the deepest the reader keeps
    bool m_ignorable = false;
    // No control word or text has come since the last '{': only here does a word open a destination.
    bool m_groupStart = false;

    int m_ansiCodePage = 1252;
    TextDecoder m_text;
    DocumentTables m_tables;
    QList<Field> m_fields;

    QList<Item> m_items; // of the paragraph being read
    ParagraphInserter m_inserter;
    TextFlow m_flow; // the main text
    TableBuilder m_table;

    PictureReader m_pictures;
    qsizetype m_groupOpenPos = 0; // offset of the last '{'
    PictureCapture m_capture;
    bool m_truncated = false; // the input ended inside groups that are being closed now
    QTextCursor m_editing;    // holds the edit block the document is read in
    bool m_pageBreak = false; // the paragraph being ended ends with \page
    qsizetype m_rawDepth = 0; // depth of a footnote group kept as read, 0 when none
    qsizetype m_rawStart = 0; // offset of its '{'
};

} // namespace tj::rtf
