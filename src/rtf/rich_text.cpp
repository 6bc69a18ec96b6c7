/*
 * Loads notes into a QTextDocument and produces notes as RTF: RTF bytes go through the rtf reader,
 * any other bytes are decoded as plain text, and templates are built as documents and then written
 * out with rtf::write.
 */
#include "rtf/rtf_codec.h"

#include "core/file_io.h"
#include "core/text_decoding.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

namespace tj {

QFont notesFont()
{
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    return font;
}

void loadRichText(QTextDocument *doc, const QByteArray &bytes)
{
    if (rtf::isRtf(bytes)) {
        rtf::read(bytes, doc);
        return;
    }
    // Undo is off while the document is cleared and filled, so loading leaves no undo steps; the
    // previous setting is then restored.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    if (!bytes.isEmpty()) {
        QString text = decodeText(bytes);
        // CRLF is replaced before lone CR so that a Windows line end does not become two paragraph
        // breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        doc->setPlainText(text);
    }
    doc->setUndoRedoEnabled(undo);
}

QString notesPlainText(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    loadRichText(&document, bytes);
    // Pictures and hidden text stand in the text as object characters.
    QString text = document.toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    // Trailing whitespace is dropped, which also removes empty paragraphs at the end.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

bool loadTemplateNotes(const QString &path, QByteArray *notes, QString *error)
{
    QByteArray bytes;
    QString reason;
    if (!readFileBytes(path, &bytes, &reason)) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
        return false;
    }
    // RTF is stored byte for byte. Plain text is loaded into a document whose default font is the
    // notes font, then written out as RTF.
    if (rtf::isRtf(bytes)) {
        *notes = bytes;
        return true;
    }
    QTextDocument doc;
    doc.setDefaultFont(notesFont());
    loadRichText(&doc, bytes);
    *notes = rtf::write(&doc);
    return true;
}

// A plain starting point for a day's notes: a heading per part of the trading day.
QByteArray starterTemplateRtf()
{
    QTextDocument document;
    document.setDefaultFont(notesFont());
    QTextCursor cursor(&document);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    const QTextCharFormat body;
    const char *const sections[] = {"Pre-market plan", "Trades", "Review"};
    bool first = true;
    for (const char *section : sections) {
        // A new block is inserted only before the second and later headings, so the document
        // starts with its first heading instead of an empty paragraph.
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(QString::fromLatin1(section), heading);
        cursor.insertBlock();
        cursor.insertText(QString(), body);
    }
    return rtf::write(&document);
}

} // namespace tj
