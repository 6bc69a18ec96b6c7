/*
 * Splits a search into distinct words and tests a day's description, tags and notes for all of
 * them.
 */
#include "core/day_search.h"

#include <QRegularExpression>

#include <algorithm>

namespace tj {

QStringList daySearchWords(const QString &text)
{
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    words.removeDuplicates();
    return words;
}

bool dayMatchesSearch(const QStringList &words, const QString &description, const QString &tags,
                      const QString &notesText)
{
    // An empty word list matches every day. removeDuplicates is case-sensitive, so "Gap gap" keeps
    // both words.
    return std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
        return description.contains(word, Qt::CaseInsensitive) || tags.contains(word, Qt::CaseInsensitive) ||
               notesText.contains(word, Qt::CaseInsensitive);
    });
}

} // namespace tj
