/*
 * Reads a Windows metafile from bytes and replays its drawing records on a MetafileCanvas, which
 * holds the state shared between records: mapping, colours, the object table and the current
 * position. playWmf first checks the header with looksLikeWmf. It then applies an optional
 * placeable header's bounding box as the window, sizes the object table from the standard header,
 * and walks the records in file order. Each record's parameters are wrapped in a Record, which
 * reads 16-bit words by index, and play turns its function number into one canvas call. Text bytes
 * are decoded with the canvas's code page, and bitmaps go through imageOfPackedDib.
 */
#include "rtf/wmf_player.h"

#include "rtf/dib_image.h"
#include "rtf/metafile_bytes.h"
#include "rtf/metafile_canvas.h"

#include "core/code_pages.h"

#include <QByteArray>

namespace tj::rtf {

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
// Bytes skipped when the file starts with kPlaceableKey; the bounding-box words lie inside them,
// at byte offsets 6 to 12.
constexpr qsizetype kPlaceableHeaderBytes = 22;
// Size of the standard header that follows; the object count sits at its byte 10.
constexpr qsizetype kHeaderBytes = 18;
// More records than any picture in a note holds; the rest are not played.
constexpr int kMaxRecords = 200'000;

// Function numbers of the records that play handles; any other number falls to the default and is
// skipped.
enum Function : quint16
{
    Eof = 0x0000,
    SaveDc = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetPolyFillMode = 0x0106,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    RestoreDc = 0x0127,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    CreateRegion = 0x06FF,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DibStretchBlt = 0x0B41,
    SetDibToDev = 0x0D33,
    StretchDib = 0x0F43,
};

// ExtTextOut option bits: either one means four rectangle words come before the text, but only
// kOpaqueText makes them the opaque box.
constexpr quint16 kClippedText = 0x0004;
constexpr quint16 kOpaqueText = 0x0002;

// One record's parameters, after its 6-byte size and function.
class Record
{
public:
    Record(QByteArrayView params) : m_in(params) {}
    qint16 at(int word) { return m_in.i16(2 * word); }
    quint16 uat(int word) { return m_in.u16(2 * word); }
    quint32 u32at(int word) { return m_in.u32(2 * word); }
    // The point whose y is word `word` and x the word after: most records give y first.
    QPointF yx(int word) { return QPointF(at(word + 1), at(word)); }
    QPointF xy(int word) { return QPointF(at(word), at(word + 1)); }
    // Reads `count` x-then-y pairs from word `word` on. The result is empty when count is not
    // positive or the 4 * count bytes do not all lie in the record, so callers treat empty as
    // "stop"; for example, count 3 at word 1 needs bytes 2 to 13.
    QPolygonF points(int word, int count)
    {
        QPolygonF out;
        if (count <= 0 || !m_in.has(2 * word, qsizetype(count) * 4))
            return out;
        out.reserve(count);
        for (int i = 0; i < count; ++i)
            out.append(xy(word + 2 * i));
        return out;
    }
    QByteArrayView bytes(int word, qsizetype length) { return m_in.bytes(2 * word, length); }
    // Everything from word `word` to the record's end, used for the packed bitmaps that close the
    // blit records.
    QByteArrayView from(int word) { return m_in.bytes(2 * word, m_in.size() - 2 * word); }
    qsizetype size() const { return m_in.size(); }

private:
    MetafileBytes m_in;
};

// Height is in word 0, weight in word 4, and the italic, underline, strike-out and charset bytes
// start at byte 10; those flags keep their defaults unless all eight bytes from there are present.
GdiFont fontOf(Record &r)
{
    GdiFont font;
    font.height = r.at(0);
    font.weight = r.at(4);
    const QByteArrayView flags = r.bytes(5, 8);
    if (flags.size() == 8) {
        font.italic = flags[0] != 0;
        font.underline = flags[1] != 0;
        font.strikeOut = flags[2] != 0;
        font.charset = quint8(flags[3]);
    }
    // The face name starts at byte 18 and is read for at most 32 bytes, then cut at its first NUL,
    // so a name without a terminator keeps all 32; it is decoded as code page 1252 whatever the
    // charset says.
    QByteArray face = r.from(9).first(std::min<qsizetype>(32, r.from(9).size())).toByteArray();
    face.truncate(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
    font.face = decodeCodePage(face, 1252);
    return font;
}

void drawDib(MetafileCanvas &canvas, QByteArrayView dib, QRectF target, QRectF source)
{
    const DibImage image = imageOfPackedDib(dib);
    canvas.bitmap(target, image.image, source, image.bottomUp);
}

// Parameters come in file order: most points are y before x and rectangles bottom-right before
// top-left, which is why Rectangle builds its QRectF from words 2 and then 0.
void play(quint16 function, Record &r, MetafileCanvas &canvas)
{
    switch (function) {
    case SaveDc:
        canvas.saveState();
        break;
    case RestoreDc:
        canvas.restoreState(r.at(0));
        break;
    case SetBkMode:
        // Only mode 2 turns the opaque background on; any other value turns it off, and
        // SetPolyFillMode below picks winding fill the same way.
        canvas.setOpaqueBackground(r.uat(0) == 2);
        break;
    case SetMapMode:
        canvas.setMapMode(r.uat(0));
        break;
    case SetPolyFillMode:
        canvas.setWindingFill(r.uat(0) == 2);
        break;
    case SetTextAlign:
        canvas.setTextAlign(r.uat(0));
        break;
    case SetBkColor:
        canvas.setBackgroundColor(colorOfRef(r.u32at(0)));
        break;
    case SetTextColor:
        canvas.setTextColor(colorOfRef(r.u32at(0)));
        break;
    case SetWindowOrg:
        canvas.setWindowOrigin(r.yx(0));
        break;
    case SetWindowExt:
        // Extents are stored height first, so the size is built from word 1 and then word 0.
        canvas.setWindowExtent(QSizeF(r.at(1), r.at(0)));
        break;
    case SetViewportOrg:
        canvas.setViewportOrigin(r.yx(0));
        break;
    case SetViewportExt:
        canvas.setViewportExtent(QSizeF(r.at(1), r.at(0)));
        break;
    case MoveTo:
        canvas.moveTo(r.yx(0));
        break;
    case LineTo:
        canvas.lineTo(r.yx(0));
        break;
    case Rectangle:
        canvas.rectangle(QRectF(r.yx(2), r.yx(0)));
        break;
    case RoundRect:
        canvas.roundRectangle(QRectF(r.yx(4), r.yx(2)), QSizeF(r.at(1), r.at(0)));
        break;
    case Ellipse:
        canvas.ellipse(QRectF(r.yx(2), r.yx(0)));
        break;
    case Polygon:
        canvas.polygons({r.points(1, r.at(0))});
        break;
    case Polyline:
        canvas.polyline(r.points(1, r.at(0)));
        break;
    // Word 0 is the polygon count, words 1 to n hold each polygon's point count, and the points
    // follow from word 1 + n. For example, two polygons of 3 and 4 points start at words 3 and 9.
    // The guard rejects counts whose count words alone would overrun the record.
    case PolyPolygon: {
        const int polygons = r.at(0);
        if (polygons <= 0 || qsizetype(polygons) * 2 + 2 > r.size())
            break;
        QList<QPolygonF> shapes;
        int word = 1 + polygons;
        for (int i = 0; i < polygons; ++i) {
            const int count = r.at(1 + i);
            const QPolygonF shape = r.points(word, count);
            // A polygon that does not fit ends the list, but the polygons read so far are still
            // drawn.
            if (shape.isEmpty())
                break;
            shapes.append(shape);
            word += 2 * count;
        }
        canvas.polygons(shapes);
        break;
    }
    case TextOut: {
        const int length = r.at(0);
        if (length <= 0)
            break;
        const QByteArrayView text = r.bytes(1, length);
        // The string is padded to whole words, so y and x follow (length + 1) / 2 words of text:
        // for length 5, y is word 4, x is word 5, and the record must hold 12 bytes.
        const int after = 1 + (length + 1) / 2;
        if (text.isEmpty() || r.size() < 2 * (after + 2))
            break;
        canvas.text(r.yx(after), decodeCodePage(text.toByteArray(), canvas.textCodePage()));
        break;
    }
    case ExtTextOut: {
        const int length = r.at(2);
        const quint16 options = r.uat(3);
        int word = 4;
        QRectF opaque;
        // When either bit is set, four rectangle words follow the position, so the text starts at
        // word 8 instead of word 4.
        if (options & (kClippedText | kOpaqueText)) {
            if (options & kOpaqueText)
                opaque = QRectF(r.xy(4), r.xy(6));
            word += 4;
        }
        QString text;
        if (length > 0) {
            const QByteArrayView bytes = r.bytes(word, length);
            // Text that runs past the record drops the whole record, while a zero length still
            // calls text, so an opaque box can be filled without any text.
            if (bytes.isEmpty())
                break;
            text = decodeCodePage(bytes.toByteArray(), canvas.textCodePage());
        }
        canvas.text(r.yx(0), text, opaque);
        break;
    }
    case CreatePenIndirect:
        canvas.createObject(gdiPen(r.uat(0), r.at(1), r.u32at(3)));
        break;
    case CreateBrushIndirect:
        canvas.createObject(gdiBrush(r.uat(0), r.u32at(1), r.uat(3)));
        break;
    case CreateFontIndirect:
        canvas.createObject(fontOf(r));
        break;
    case CreatePalette:
    case CreatePatternBrush:
    case DibCreatePatternBrush:
    case CreateRegion:
        canvas.createObject(GdiObject()); // takes its slot, so later objects keep their numbers
        break;
    case SelectObject:
        canvas.selectObject(r.uat(0));
        break;
    case DeleteObject:
        canvas.deleteObject(r.uat(0));
        break;
    // Drawn only when the colour-use word (word 2) is 0; the bitmap starts at word 11.
    case StretchDib:
        // Raster operation, colour use, source height, width, y, x; target height, width, y, x.
        if (r.uat(2) == 0)
            drawDib(canvas, r.from(11), QRectF(r.at(10), r.at(9), r.at(8), r.at(7)),
                    QRectF(r.at(6), r.at(5), r.at(4), r.at(3)));
        break;
    case DibStretchBlt:
        // Raster operation, source height, width, y, x; target height, width, y, x; bitmap.
        drawDib(canvas, r.from(10), QRectF(r.at(9), r.at(8), r.at(7), r.at(6)),
                QRectF(r.at(5), r.at(4), r.at(3), r.at(2)));
        break;
    // There is no separate source size, so the width and height in words 5 and 4 serve for both
    // rectangles.
    case DibBitBlt:
        // Raster operation, source y, x; height, width, target y, x; bitmap.
        drawDib(canvas, r.from(8), QRectF(r.at(7), r.at(6), r.at(5), r.at(4)),
                QRectF(r.at(3), r.at(2), r.at(5), r.at(4)));
        break;
    // Only colour use 0 is drawn here too; source and target share the size in words 6 and 5.
    case SetDibToDev:
        // Colour use, scan lines, first scan line, source y, x, height, width, target y, x.
        if (r.uat(0) == 0)
            drawDib(canvas, r.from(9), QRectF(r.at(8), r.at(7), r.at(6), r.at(5)),
                    QRectF(r.at(4), r.at(3), r.at(6), r.at(5)));
        break;
    default:
        break;
    }
}

} // namespace

bool looksLikeWmf(QByteArrayView data)
{
    MetafileBytes in(data);
    // A placeable file has its standard header 22 bytes in. The type word there must be 1 or 2,
    // and the word after it must be 9.
    qsizetype at = in.u32(0) == kPlaceableKey ? kPlaceableHeaderBytes : 0;
    const quint16 type = in.u16(at);
    return in.ok() && (type == 1 || type == 2) && in.u16(at + 2) == 9;
}

bool playWmf(QByteArrayView data, MetafileCanvas &canvas)
{
    if (!looksLikeWmf(data))
        return false;
    MetafileBytes in(data);
    qsizetype at = 0;
    if (in.u32(0) == kPlaceableKey) {
        // The bounding box in logical units is the picture.
        const QPointF topLeft(in.i16(6), in.i16(8));
        const QPointF bottomRight(in.i16(10), in.i16(12));
        canvas.setWindowOrigin(topLeft);
        // The extent is bottom-right minus top-left: a box from (0,0) to (1000,800) gives a 1000
        // by 800 window, which a later SetWindowExt record can still replace.
        canvas.setWindowExtent(QSizeF(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
        at = kPlaceableHeaderBytes;
    }
    // This must come before any record, because the create records fill the slots it sizes.
    canvas.setObjectSlots(in.u16(at + 10));
    at += kHeaderBytes;
    for (int records = 0; records < kMaxRecords && in.has(at, 6); ++records) {
        // The size field counts 16-bit words, including the 6-byte size-and-function head. A size
        // under 3 words would not move `at` forward, so the check below ends the walk.
        const qint64 bytes = qint64(in.u32(at)) * 2;
        const quint16 function = in.u16(at + 4);
        // A record claiming more bytes than remain also stops playing; records already played stay
        // on the canvas, and the result is still true.
        if (function == Eof || bytes < 6 || !in.has(at, bytes))
            break;
        Record record(in.bytes(at + 6, bytes - 6));
        play(function, record, canvas);
        at += bytes;
    }
    return true;
}

} // namespace tj::rtf
