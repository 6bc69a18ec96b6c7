#pragma once

#include "core/text_decoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace tj {

// The three vocabularies a day's tags are chosen from, in the order every window shows them.
enum class TagKind
{
    Positive,
    Neutral,
    Negative,
};
inline constexpr std::array<TagKind, 3> kTagKinds{TagKind::Positive, TagKind::Neutral, TagKind::Negative};

// "pos.tag", "neu.tag", "neg.tag": the vocabulary's file in the journal folder.
QString vocabularyFileName(TagKind kind);
// "Positive", "Neutral", "Negative".
QString vocabularyCaption(TagKind kind);

// One vocabulary file: one tag per line, each the whole line as stored, and the encoding the file
// was read in, so that it is written back the same way.
struct Vocabulary
{
    QStringList tags;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Lines ended by CR LF, LF or CR; a final line end is optional.
QStringList splitTextLines(const QString &text);

Vocabulary parseVocabulary(const QByteArray &bytes);
// Every line, the last one too, ends with CR LF. A vocabulary read as Windows-1252 that has come
// to hold a character that code page lacks is written as UTF-8 with a byte-order mark instead,
// so no tag is lost and every reader still decodes the file.
QByteArray vocabularyBytes(const Vocabulary &vocabulary);

// On failure *error is the message to show: "Error loading file: " and the reason.
bool readVocabulary(const QString &path, Vocabulary *vocabulary, QString *error);
// Replaces the file; on failure *error is the file layer's message.
bool writeVocabulary(const QString &path, const Vocabulary &vocabulary, QString *error);

// The few tags a new journal starts with, sorted as the settings window keeps them, so that the
// day tag dialog has words to offer at once; the trader changes them on the Tags page.
QStringList starterTags(TagKind kind);
// Writes the starter vocabulary of every kind whose file is not in `folder` yet (a file the
// trader already has stays as it is).
bool writeStarterVocabularies(const QString &folder, QString *error);

// Vocabularies as the settings window keeps them: without blank lines (the others stay
// untrimmed), sorted alphabetically in the user's language, ignoring case.
QStringList withoutBlankTags(const QStringList &tags);
void sortTags(QStringList *tags);
// Where a tag goes in a list sorted by sortTags: after the tags that sort before or equal to it.
qsizetype sortedTagPosition(const QStringList &sorted, const QString &tag);

} // namespace tj
