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
    // On a raw-group object: the group's bytes, written back as they came.
    RawGroupProperty = QTextFormat::UserProperty + 0x5204,
    // On text: the underline word (\uldb, \ulwave...) when it is not \ul.
    UnderlineWordProperty = QTextFormat::UserProperty + 0x5205,
    // On a block: its shading as "shading foreground background" (colour names, "-" for none)
    // and its borders, one "side style width spacing colour" entry per side.
    ParagraphShadingProperty = QTextFormat::UserProperty + 0x5206,
    ParagraphBordersProperty = QTextFormat::UserProperty + 0x5207,
    // On a table: its left edge (\trleft) in twips, which may lie left of the margin.
    TableLeftTwipsProperty = QTextFormat::UserProperty + 0x5208,
    // On a list whose marker the notes draw themselves (see list_markers.h): its style, while
    // the format's own style is left undefined so that Qt draws nothing.
    ListStyleProperty = QTextFormat::UserProperty + 0x5209,
    // On a numbered list: the number of its first item when it is not 1.
    ListStartProperty = QTextFormat::UserProperty + 0x520A,
    // On a list read from a file: the list it was part of there, so that its levels are written
    // back as one list.
    ListGroupProperty = QTextFormat::UserProperty + 0x520B,
};
// The object type of hidden text: an object character with no size that carries the text.
constexpr int HiddenTextObject = QTextFormat::UserObject + 0x52;
// The object type of a group the editor does not show (a footnote), kept byte for byte.
constexpr int RawGroupObject = QTextFormat::UserObject + 0x53;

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

// The text of stored notes (read as loadRichText reads them) for a reader of plain text: a line
// per paragraph, without pictures and hidden text, and without the empty lines at the end.
QString notesPlainText(const QByteArray &bytes);

// Reads the template file at `path` as the notes of a new day: an RTF file is returned as it
// is, a plain-text file is converted to RTF. On failure returns false with the file error.
bool loadTemplateNotes(const QString &path, QByteArray *notes, QString *error);

// The template a fresh journal starts with: a bold heading for each part of the trading day
// ("Pre-market plan", "Trades", "Review") with an empty line under it.
QByteArray starterTemplateRtf();

} // namespace tj
