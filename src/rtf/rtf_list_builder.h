#pragma once

#include "rtf/rtf_document_tables.h"
#include "rtf/rtf_paragraph.h"

#include <QHash>
#include <QTextListFormat>

class QTextCursor;
class QTextList;

namespace tj::rtf {

// The list a paragraph belongs to, from Word's list tables or the rich-edit numbering, and its
// level in `*level`; a format without a style when it is in none.
QTextListFormat listFormatOf(const ParaState &para, const ListTables &tables, int *level);

// Puts the blocks of one flow of text (the main text or a table cell) into lists: the lists open
// in that flow, by list and level.
class ListBuilder
{
public:
    // The cursor's block is the paragraph of Word list `list` (0: the rich-edit numbering) at
    // `level`, in a list of `format`, or in none when the format has no style.
    void addBlock(QTextCursor &cursor, int list, int level, const QTextListFormat &format);

private:
    QHash<qint64, QTextList *> m_lists;
};

} // namespace tj::rtf
