#pragma once

#include <QString>
#include <QStringList>

namespace tj {

// The words of a search typed over the day list, without blanks and repeats.
QStringList daySearchWords(const QString &text);

// A day matches when each word is found, in any letter case, in its description, its tags or the
// text of its notes.
bool dayMatchesSearch(const QStringList &words, const QString &description, const QString &tags,
                      const QString &notesText);

} // namespace tj
