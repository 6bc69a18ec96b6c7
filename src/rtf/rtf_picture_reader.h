#pragma once

#include "rtf/rtf_control_words.h"
#include "rtf/rtf_paragraph.h"

#include <QByteArray>
#include <QTextFormat>

#include <optional>

class QTextDocument;

namespace tj::rtf {

// Reads a \pict group into an image of the document.
class PictureReader
{
public:
    explicit PictureReader(QTextDocument *doc) : m_doc(doc) {}

    // A \pict group opens at group depth `depth`.
    void open(qsizetype depth);
    bool isOpen() const { return m_open; }
    // True when the open picture's group no longer is open at group depth `depth`.
    bool closedAt(qsizetype depth) const { return m_open && depth < m_picture.depth; }
    void word(const ControlWord &word, int param);
    void textByte(char byte);
    void binary(QByteArrayView data);
    // The picture's group has closed. Returns the image to show, its picture now a resource of
    // the document; none when it is not `shown` or a cut-off picture has nothing to show.
    std::optional<QTextImageFormat> finish(bool shown, bool truncated);

private:
    struct Picture
    {
        QByteArray hex;
        QByteArray binary;
        QByteArray format;     // "PNG", "JPG", "DIB" or empty when the blip kind is one we cannot show
        bool metafile = false; // \picw and \pich in hundredths of a millimetre
        int width = 0;
        int height = 0;
        int goalWidth = 0;
        int goalHeight = 0;
        int scaleX = 100;
        int scaleY = 100;
        qsizetype depth = 0;
    };

    QTextDocument *m_doc;
    Picture m_picture;
    bool m_open = false;
    int m_imageCount = 0;
};

// The outermost picture or object group is carried byte for byte with the image it shows, so
// that the writer gives back what the editor cannot show (metafiles, objects, twins).
class PictureCapture
{
public:
    bool isActive() const { return m_depth > 0; }
    // True when the captured group no longer is open at group depth `depth`.
    bool closedAt(qsizetype depth) const { return m_depth > 0 && depth < m_depth; }
    // Captures the group opened at offset `start`, at group depth `depth`; the paragraph being
    // read has `itemCount` items so far. A twin's bytes go with the picture captured last.
    void begin(qsizetype depth, qsizetype start, qsizetype itemCount, bool twin);
    // True when the paragraph shows nothing since the picture captured last, so that a
    // \nonshppict now is that picture's twin.
    bool followsPicture(qsizetype itemCount) const { return m_lastItem >= 0 && m_lastItem == itemCount - 1; }
    // The captured group has closed just before offset `end` of `data`.
    void end(const QByteArray &data, qsizetype end, bool truncated, QList<Item> &items);
    void paragraphEnded();
    // Text items below this index take no more text.
    qsizetype mergeFloor() const { return m_mergeFloor; }

private:
    qsizetype m_depth = 0; // depth of the group being captured, 0 when none
    qsizetype m_start = 0; // offset of its '{'
    qsizetype m_firstItem = 0;
    bool m_twin = false;  // a \nonshppict twin of the picture just read
    bool m_split = false; // a paragraph ended inside the group being captured
    qsizetype m_lastItem = -1;
    qsizetype m_mergeFloor = 0;
};

} // namespace tj::rtf
