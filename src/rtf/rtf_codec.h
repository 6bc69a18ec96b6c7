#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace tj {

namespace rtf {

// Properties the reader puts into the document so that the writer can give back what the
// editor cannot show.
enum : int
{
    // On an image: the RTF picture group(s) it was read from, written back byte for byte.
    OriginalPictureProperty = QTextFormat::UserProperty + 0x5201,
    // On a hidden-text object: the hidden text.
    HiddenTextProperty = QTextFormat::UserProperty + 0x5202,
    // On a bullet list: the bullet character when it is not the round bullet.
    ListBulletTextProperty = QTextFormat::UserProperty + 0x5203,
};
// The object type of hidden text: an object character with no size that carries the text.
constexpr int HiddenTextObject = QTextFormat::UserObject + 0x52;

// Replaces the content of `doc` with the RTF document `rtf` (as written by a Windows rich-edit
// control or a word processor). Malformed input never fails: what could be read is shown.
// The document's undo history is cleared.
void read(const QByteArray &rtf, QTextDocument *doc);

// The document as RTF in the rich-edit style: Windows-1252 header, font and colour tables,
// non-ASCII text as \uN? escapes, bullets as \pn paragraphs, pictures as PNG.
QByteArray write(const QTextDocument *doc);

// True when the bytes hold an RTF document (they start with "{\rtf", after blanks).
bool isRtf(const QByteArray &bytes);

} // namespace rtf

// The editor's font for notes: Segoe UI 9 pt (the platform substitutes its closest font).
QFont notesFont();

// Loads a stored notes value or a template file into `doc`: RTF through the reader, anything
// else as plain text (byte-order mark, else UTF-8 when valid, else Windows-1252). Empty bytes
// give an empty document.
void loadRichText(QTextDocument *doc, const QByteArray &bytes);

// Reads the template file at `path` as the notes of a new day: an RTF file is returned as it
// is, a plain-text file is converted to RTF. On failure returns false with the file error.
bool loadTemplateNotes(const QString &path, QByteArray *notes, QString *error);

} // namespace tj
