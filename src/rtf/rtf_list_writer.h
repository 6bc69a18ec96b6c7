#pragma once

#include <QByteArray>
#include <QList>
#include <QTextListFormat>

class QTextList;

namespace tj::rtf {

// Lists as the writer gives them: Word's list tables for word processors and, before each
// paragraph of a list, the rich-edit numbering for WordPad.

bool isBulletStyle(QTextListFormat::Style style);
int listLevelOf(const QTextList *list);

// The list table and list override table of the header: \ls N is lists[N - 1]. Empty when
// there are no lists.
QByteArray listTables(const QList<const QTextList *> &lists);

// A bullet paragraph's \pntext and \pn groups: the Symbol font's bullet, font `symbolFont`...
QByteArray symbolBulletNumbering(int symbolFont);
// ...or a bullet of its own.
QByteArray customBulletNumbering(const QString &bullet);
// A numbered paragraph's \pn group, which follows its \pntext.
QByteArray numberNumbering(const QTextListFormat &listFormat);

} // namespace tj::rtf
