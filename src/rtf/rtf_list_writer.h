#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTextListFormat>

class QTextList;

namespace tj::rtf {

// Lists as the writer gives them: Word's list tables for word processors and, before each
// paragraph of a list, the rich-edit numbering for WordPad.

int listLevelOf(const QTextList *list);

// Gathers the document's lists into Word lists: the lists of one list read from a file, or a
// list with the sub-lists that follow its items, are one Word list with a level for each.
class WordLists
{
public:
    // The Word list number (\ls) of `list`; `afterListItem` when the paragraph before it is in
    // a list, which a sub-list then belongs to.
    int numberOf(const QTextList *list, bool afterListItem);
    // The list table and list override table of the header; empty when there are no lists.
    QByteArray tables() const;

private:
    QHash<const QTextList *, int> m_numbers;
    QHash<int, int> m_bySource;             // ListGroupProperty -> index
    QList<QList<QTextListFormat>> m_levels; // by index (\ls - 1), then level
    int m_last = -1;                        // index of the list written last
};

// A bullet paragraph's \pntext and \pn groups: the Symbol font's bullet, font `symbolFont`...
QByteArray symbolBulletNumbering(int symbolFont);
// ...or a bullet of its own.
QByteArray customBulletNumbering(const QString &bullet);
// A numbered paragraph's \pn group, which follows its \pntext.
QByteArray numberNumbering(const QTextListFormat &listFormat);

} // namespace tj::rtf
