#pragma once

#include "rtf/rtf_document_tables.h"
#include "rtf/rtf_list_builder.h"
#include "rtf/rtf_paragraph.h"

#include <QList>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

namespace tj::rtf {

// Where paragraphs go: the main text or a table cell, with the lists open there.
struct TextFlow
{
    explicit TextFlow(const QTextCursor &at) : cursor(at) {}

    QTextCursor cursor;
    bool firstBlock = true; // the cursor's block is empty and still unused
    ListBuilder lists;
};

// Inserts the paragraphs read into the document, in the formats the document's tables give.
class ParagraphInserter
{
public:
    ParagraphInserter(QTextDocument *doc, const DocumentTables &tables, const QList<Field> &fields)
        : m_doc(doc), m_tables(tables), m_fields(fields)
    {
    }

    void insert(TextFlow &flow, const Paragraph &paragraph) const;
    QTextCharFormat charFormat(const Item &item) const;

private:
    void decorate(QTextBlockFormat &block, const ParaState &para) const;
    void insertParagraph(QTextCursor &cursor, const Paragraph &paragraph, bool reuseBlock,
                         ListBuilder &lists) const;

    QTextDocument *m_doc;
    const DocumentTables &m_tables;
    const QList<Field> &m_fields; // the hyperlinks that items show
};

// Joins hidden-text objects side by side that look the same.
void joinHiddenNeighbours(QTextDocument *doc);

} // namespace tj::rtf
