/*
 * Plays an enhanced metafile onto a MetafileCanvas. looksLikeEmf checks the header record, and
 * playEmf works out the picture's frame in device units from that header. playEmf then walks the
 * records in order, wrapping each in a Record whose view holds only that record's bytes. play
 * sends each known record type to a canvas call, and records of other types do nothing. Object
 * records fill canvas handles that later select and delete records name, and bitmaps pass through
 * the DIB decoder before the canvas gets them.
 */
#include "rtf/emf_player.h"

#include "rtf/dib_image.h"
#include "rtf/metafile_bytes.h"
#include "rtf/metafile_canvas.h"

#include "core/code_pages.h"

#include <QByteArray>

namespace tj::rtf {

namespace {

constexpr quint32 kSignature = 0x464D4520; // " EMF"
// More records than any picture in a note holds; the rest are not played.
constexpr int kMaxRecords = 200'000;

enum Type : quint32
{
    Header = 1,
    Polygon = 3,
    Polyline = 4,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExt = 9,
    SetWindowOrg = 10,
    SetViewportExt = 11,
    SetViewportOrg = 12,
    Eof = 14,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    MoveTo = 27,
    SaveDc = 33,
    RestoreDc = 34,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    CreatePalette = 49,
    LineTo = 54,
    BitBlt = 76,
    StretchBlt = 77,
    SetDiBitsToDevice = 80,
    StretchDiBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    Polygon16 = 86,
    Polyline16 = 87,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    CreateMonoBrush = 93,
    CreateDibPatternBrush = 94,
    ExtCreatePen = 95,
};

// Option bit tested in text(): only when it is set does the rectangle at offset 56 go with the
// string.
constexpr quint32 kOpaqueText = 0x0002;
// Caps the count so chars * 2 stays well inside quint32 and a record cannot ask for a huge string.
constexpr int kMaxTextChars = 65536;

// One record, offsets counted from its type.
class Record
{
public:
    // Offsets count from the type field, so the size sits at 4 and each record's own fields start
    // at 8.
    explicit Record(QByteArrayView bytes) : m_in(bytes) {}
    qint32 i32(qsizetype at) { return m_in.i32(at); }
    quint32 u32(qsizetype at) { return m_in.u32(at); }
    QPointF point(qsizetype at) { return QPointF(m_in.i32(at), m_in.i32(at + 4)); }
    QRectF box(qsizetype at) { return QRectF(point(at), point(at + 8)); }
    // `count` points from `at`, 16-bit or 32-bit ones; none when they are not all there.
    QPolygonF points(qsizetype at, quint32 count, bool small)
    {
        // A 16-bit point takes 4 bytes and a 32-bit one 8. The whole run is checked up front, so a
        // count larger than the record gives an empty polygon, not a partial one.
        const qsizetype each = small ? 4 : 8;
        QPolygonF out;
        if (count == 0 || !m_in.has(at, qsizetype(count) * each))
            return out;
        out.reserve(qsizetype(count));
        for (qsizetype i = 0; i < qsizetype(count); ++i) {
            const qsizetype p = at + i * each;
            out.append(small ? QPointF(m_in.i16(p), m_in.i16(p + 2)) : point(p));
        }
        return out;
    }
    // The part of the record that `offset` and `length` name, empty when it lies outside.
    QByteArrayView part(quint32 offset, quint32 length) { return m_in.bytes(offset, length); }
    bool has(qsizetype at, qsizetype length) const { return m_in.has(at, length); }

private:
    MetafileBytes m_in;
};

// Polygon count at 24, total points at 28, one count per polygon from 32, then all points.
// Example: polygons of 3 and 4 points have counts at 32 and 36, points from 40, total 7. A count
// running past the points read ends the list, keeping the shapes before it.
QList<QPolygonF> polyPolygon(Record &r, bool small)
{
    const quint32 polygons = r.u32(24);
    const quint32 total = r.u32(28);
    QList<QPolygonF> shapes;
    if (polygons == 0 || !r.has(32, qsizetype(polygons) * 4))
        return shapes;
    const QPolygonF all = r.points(32 + qsizetype(polygons) * 4, total, small);
    qsizetype next = 0;
    for (quint32 i = 0; i < polygons; ++i) {
        const quint32 count = r.u32(32 + qsizetype(i) * 4);
        if (count > quint32(all.size() - next))
            break;
        shapes.append(all.mid(next, count));
        next += count;
    }
    return shapes;
}

// Height at 12, weight at 28, four flag bytes at 32, then a 32-character UTF-16 face name that
// ends at its first zero; a part outside the record leaves that field at its default.
GdiFont fontOf(Record &r)
{
    GdiFont font;
    font.height = r.i32(12);
    font.weight = r.i32(28);
    const QByteArrayView flags = r.part(32, 4);
    if (flags.size() == 4) {
        font.italic = flags[0] != 0;
        font.underline = flags[1] != 0;
        font.strikeOut = flags[2] != 0;
        font.charset = quint8(flags[3]);
    }
    const QByteArrayView face = r.part(40, 64);
    for (qsizetype i = 0; i + 1 < face.size(); i += 2) {
        const char16_t c = char16_t(quint8(face[i]) | quint8(face[i + 1]) << 8);
        if (c == 0)
            break;
        font.face.append(QChar(c));
    }
    return font;
}

void text(Record &r, MetafileCanvas &canvas, bool wide)
{
    // Reference point at 36, count at 44, string offset from the record start at 48, options at
    // 52.
    const quint32 chars = r.u32(44);
    const quint32 offset = r.u32(48);
    const quint32 options = r.u32(52);
    if (chars > kMaxTextChars)
        return;
    QString string;
    const QByteArrayView bytes = r.part(offset, chars * (wide ? 2 : 1));
    // Text whose bytes lie outside the record is dropped; a zero count still reaches the canvas
    // with an empty string.
    if (chars > 0 && bytes.isEmpty())
        return;
    if (wide) {
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            string.append(QChar(char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8)));
    } else {
        // Narrow text is decoded with the canvas's current code page; wide text is joined
        // little-endian above.
        string = decodeCodePage(bytes.toByteArray(), canvas.textCodePage());
    }
    canvas.text(r.point(36), string, options & kOpaqueText ? r.box(56) : QRectF());
}

// The bitmap a record carries at the offsets it names.
DibImage bitmapOf(Record &r, qsizetype offsets)
{
    // Four words from `offsets`: offset and size of the header, then offset and size of the
    // pixels, all from the record start. Either one missing gives a null image, which play still
    // hands to the canvas.
    const QByteArrayView info = r.part(r.u32(offsets), r.u32(offsets + 4));
    const QByteArrayView bits = r.part(r.u32(offsets + 8), r.u32(offsets + 12));
    if (info.isEmpty() || bits.isEmpty())
        return {};
    return imageOfDib(info, bits);
}

void play(quint32 type, Record &r, MetafileCanvas &canvas)
{
    switch (type) {
    case Polygon:
    case Polygon16:
        // Count at 24, points from 28.
        canvas.polygons({r.points(28, r.u32(24), type == Polygon16)});
        break;
    case Polyline:
    case Polyline16:
        canvas.polyline(r.points(28, r.u32(24), type == Polyline16));
        break;
    case PolylineTo:
    case PolylineTo16:
        canvas.polylineTo(r.points(28, r.u32(24), type == PolylineTo16));
        break;
    case PolyPolygon:
    case PolyPolygon16:
        canvas.polygons(polyPolygon(r, type == PolyPolygon16));
        break;
    case PolyPolyline:
    case PolyPolyline16:
        for (const QPolygonF &line : polyPolygon(r, type == PolyPolyline16))
            canvas.polyline(line);
        break;
    case SetWindowExt:
        canvas.setWindowExtent(QSizeF(r.i32(8), r.i32(12)));
        break;
    case SetWindowOrg:
        canvas.setWindowOrigin(r.point(8));
        break;
    case SetViewportExt:
        canvas.setViewportExtent(QSizeF(r.i32(8), r.i32(12)));
        break;
    case SetViewportOrg:
        canvas.setViewportOrigin(r.point(8));
        break;
    case SetMapMode:
        canvas.setMapMode(int(r.u32(8)));
        break;
    case SetBkMode:
        // Only mode 2 is opaque; any other value is transparent.
        canvas.setOpaqueBackground(r.u32(8) == 2);
        break;
    case SetPolyFillMode:
        // Only mode 2 is winding; any other value fills alternately.
        canvas.setWindingFill(r.u32(8) == 2);
        break;
    case SetTextAlign:
        canvas.setTextAlign(r.u32(8));
        break;
    case SetTextColor:
        canvas.setTextColor(colorOfRef(r.u32(8)));
        break;
    case SetBkColor:
        canvas.setBackgroundColor(colorOfRef(r.u32(8)));
        break;
    case MoveTo:
        canvas.moveTo(r.point(8));
        break;
    case LineTo:
        canvas.lineTo(r.point(8));
        break;
    case SaveDc:
        canvas.saveState();
        break;
    case RestoreDc:
        canvas.restoreState(r.i32(8));
        break;
    case SelectObject:
        canvas.selectObject(r.u32(8));
        break;
    case DeleteObject:
        canvas.deleteObject(r.u32(8));
        break;
    case CreatePen:
        canvas.createObjectAt(r.u32(8), gdiPen(r.u32(12), r.i32(16), r.u32(24)));
        break;
    case ExtCreatePen:
        // The same pen fields as CreatePen, read from ExtCreatePen's later offsets.
        canvas.createObjectAt(r.u32(8), gdiPen(r.u32(28), r.u32(32), r.u32(40)));
        break;
    case CreateBrushIndirect:
        canvas.createObjectAt(r.u32(8), gdiBrush(r.u32(12), r.u32(16), r.u32(20)));
        break;
    case ExtCreateFontIndirectW:
        canvas.createObjectAt(r.u32(8), fontOf(r));
        break;
    case CreatePalette:
    case CreateMonoBrush:
    case CreateDibPatternBrush:
        // These are not drawn, but an empty object takes the handle so later selects and deletes
        // name something.
        canvas.createObjectAt(r.u32(8), GdiObject());
        break;
    case Ellipse:
        canvas.ellipse(r.box(8));
        break;
    case Rectangle:
        canvas.rectangle(r.box(8));
        break;
    case RoundRect:
        canvas.roundRectangle(r.box(8), QSizeF(r.i32(24), r.i32(28)));
        break;
    case ExtTextOutA:
    case ExtTextOutW:
        text(r, canvas, type == ExtTextOutW);
        break;
    case BitBlt:
    case StretchBlt: {
        // Target x, y, width, height; source x, y; the bitmap; a stretch gives the source's size.
        const DibImage dib = bitmapOf(r, 84);
        const QRectF target(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
        // BitBlt uses the target's size as the source size; both take the bitmap's offsets from
        // 84.
        const QSizeF sourceSize = type == StretchBlt ? QSizeF(r.i32(100), r.i32(104)) : target.size();
        canvas.bitmap(target, dib.image, QRectF(QPointF(r.i32(44), r.i32(48)), sourceSize), dib.bottomUp);
        break;
    }
    case SetDiBitsToDevice: {
        const DibImage dib = bitmapOf(r, 48);
        const QSizeF size(r.i32(40), r.i32(44));
        // One size at 40 serves both target and source.
        canvas.bitmap(QRectF(r.point(24), size), dib.image, QRectF(r.point(32), size), dib.bottomUp);
        break;
    }
    case StretchDiBits: {
        const DibImage dib = bitmapOf(r, 48);
        // Target position at 24 with its size at 72; source rectangle from 32.
        canvas.bitmap(QRectF(r.i32(24), r.i32(28), r.i32(72), r.i32(76)), dib.image,
                      QRectF(r.i32(32), r.i32(36), r.i32(40), r.i32(44)), dib.bottomUp);
        break;
    }
    default:
        break;
    }
}

} // namespace

bool looksLikeEmf(QByteArrayView data)
{
    MetafileBytes in(data);
    // The reads come before ok(), so data too short for either read fails.
    return in.u32(0) == Header && in.u32(40) == kSignature && in.ok();
}

bool playEmf(QByteArrayView data, MetafileCanvas &canvas)
{
    if (!looksLikeEmf(data))
        return false;
    MetafileBytes in(data);
    // The frame is in hundredths of a millimetre; the reference device's size turns it into
    // the device units the records draw in.
    const QRectF frame(QPointF(in.i32(24), in.i32(28)), QPointF(in.i32(32), in.i32(36)));
    const double pixelsX = in.i32(72), pixelsY = in.i32(76);
    const double millimetresX = in.i32(80), millimetresY = in.i32(84);
    QRectF device;
    if (pixelsX > 0 && pixelsY > 0 && millimetresX > 0 && millimetresY > 0) {
        const double sx = pixelsX / (millimetresX * 100), sy = pixelsY / (millimetresY * 100);
        device = QRectF(frame.left() * sx, frame.top() * sy, frame.width() * sx, frame.height() * sy);
    }
    if (!device.isValid()) // no usable frame: the bounds, in device units
        device = QRectF(QPointF(in.i32(8), in.i32(12)), QPointF(in.i32(16) + 1, in.i32(20) + 1));
    canvas.setDeviceFrame(device);

    qsizetype at = 0;
    for (int records = 0; records < kMaxRecords && in.has(at, 8); ++records) {
        const quint32 type = in.u32(at);
        const quint32 bytes = in.u32(at + 4);
        // The walk ends at the end record, at a size under 8, which could not advance `at`, or at
        // a record running past the data; the record cap ends it too.
        if (type == Eof || bytes < 8 || !in.has(at, bytes))
            break;
        Record record(in.bytes(at, bytes));
        play(type, record, canvas);
        at += bytes;
    }
    // True even when the walk ended early; false only when the header check fails.
    return true;
}

} // namespace tj::rtf
