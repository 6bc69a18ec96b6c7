/*
 * Reads, writes and orders the three tag vocabulary files. A file's lines are kept with the
 * encoding they were decoded from, so vocabularyBytes can write them back the same way. Starter
 * files are written only where none exists yet. sortTags and sortedTagPosition share one
 * case-insensitive collator, so inserting at the returned position keeps a sorted list sorted.
 */
#include "core/tag_vocabulary.h"

#include "core/file_io.h"
#include "core/tag_text.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tj {

namespace {

// Tags sort as the trader's language does ("Ärger" and "éclair" among the a's and e's), ignoring case.
QCollator tagCollator()
{
    // A default QCollator follows the default locale, so the order is that of the user's language.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

struct VocabularyNames
{
    const char *fileName;
    const char *caption;
};
// In the order of TagKind.
constexpr VocabularyNames kVocabularies[] = {
    {"pos.tag", "Positive"}, {"neu.tag", "Neutral"}, {"neg.tag", "Negative"}};

} // namespace

QString vocabularyFileName(TagKind kind)
{
    // The enum value indexes kVocabularies directly, so its entries must stay in TagKind order.
    return QString::fromLatin1(kVocabularies[static_cast<int>(kind)].fileName);
}

QString vocabularyCaption(TagKind kind)
{
    return QString::fromLatin1(kVocabularies[static_cast<int>(kind)].caption);
}

QStringList splitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        lines.append(text.mid(start, end - start));
        // A CR directly followed by LF ends one line: "a\r\nb\n" gives a and b, "a\n\nb" gives a,
        // an empty line and b, and empty text gives no line.
        if (end < size && text.at(end) == u'\r')
            ++end;
        if (end < size && text.at(end) == u'\n')
            ++end;
        start = end;
    }
    return lines;
}

Vocabulary parseVocabulary(const QByteArray &bytes)
{
    Vocabulary vocabulary;
    vocabulary.tags = splitTextLines(decodeText(bytes, &vocabulary.encoding));
    return vocabulary;
}

QByteArray vocabularyBytes(const Vocabulary &vocabulary)
{
    QString text;
    for (const QString &tag : vocabulary.tags)
        text += tag + QStringLiteral("\r\n");
    QByteArray bytes;
    if (!encodeText(text, vocabulary.encoding, &bytes))
        encodeText(text, TextEncoding::Utf8WithMark, &bytes);
    return bytes;
}

bool readVocabulary(const QString &path, Vocabulary *vocabulary, QString *error)
{
    QByteArray bytes;
    QString reason;
    // On failure *vocabulary is left as it was.
    if (!readFileBytes(path, &bytes, &reason)) {
        if (error)
            *error = QStringLiteral("Error loading file: Cannot open file \"%1\". %2")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    *vocabulary = parseVocabulary(bytes);
    return true;
}

bool writeVocabulary(const QString &path, const Vocabulary &vocabulary, QString *error)
{
    return writeFileBytes(path, vocabularyBytes(vocabulary), error);
}

QStringList starterTags(TagKind kind)
{
    switch (kind) {
    case TagKind::Positive:
        return {QStringLiteral("Followed plan"), QStringLiteral("Good risk"),
                QStringLiteral("Patient entry")};
    case TagKind::Neutral:
        return {QStringLiteral("Low volume"), QStringLiteral("News day"), QStringLiteral("Trend day")};
    case TagKind::Negative:
        return {QStringLiteral("FOMO"), QStringLiteral("Overtraded"), QStringLiteral("Revenge trade")};
    }
    return {};
}

bool writeStarterVocabularies(const QString &folder, QString *error)
{
    for (const TagKind kind : kTagKinds) {
        const QString path = QDir(folder).filePath(vocabularyFileName(kind));
        if (QFileInfo::exists(path))
            continue;
        // Starter files are plain UTF-8 without a mark; a failure ends the loop, and files already
        // written stay.
        if (!writeVocabulary(path, Vocabulary{starterTags(kind), TextEncoding::Utf8}, error))
            return false;
    }
    return true;
}

QStringList withoutBlankTags(const QStringList &tags)
{
    QStringList kept;
    for (const QString &tag : tags)
        if (!trimBlanks(tag).isEmpty())
            kept.append(tag);
    return kept;
}

void sortTags(QStringList *tags)
{
    const QCollator collator = tagCollator();
    // A stable sort keeps tags the collator ranks equal in their current order.
    std::stable_sort(tags->begin(), tags->end(), collator);
}

qsizetype sortedTagPosition(const QStringList &sorted, const QString &tag)
{
    // Example: in {FOMO, Trend day}, "Low volume" goes to position 1.
    return std::upper_bound(sorted.begin(), sorted.end(), tag, tagCollator()) - sorted.begin();
}

} // namespace tj
