#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include <initializer_list>

// Builds small Windows and enhanced metafiles record by record, so each test shows the bytes it
// draws from.
namespace metafile {

QByteArray le16(int value);
QByteArray le32(qint64 value);
QByteArray words(std::initializer_list<int> values);
QByteArray longs(std::initializer_list<qint64> values);
quint32 colorRef(QColor color);

// A 24-bit bottom-up packed bitmap of `rows` (top row first).
QByteArray dib(const QList<QList<QColor>> &rows);
// Its 40-byte header alone, and its pixel rows alone.
QByteArray dibHeader(const QByteArray &dib);
QByteArray dibBits(const QByteArray &dib);

class Wmf
{
public:
    // A record: its function and parameters (16-bit words and any bytes after them).
    Wmf &record(quint16 function, const QByteArray &params = {});
    Wmf &window(int x, int y, int width, int height);
    // The metafile: header, records and the closing record; `objects` slots in its table.
    QByteArray bytes(int objects = 8) const;

private:
    QByteArray m_records;
    int m_count = 0;
    int m_largest = 3;
};

class Emf
{
public:
    // A picture whose frame covers `device` pixels of a device with one pixel per millimetre.
    explicit Emf(QRect device) : m_device(device) {}
    // A record: its type and what follows its size.
    Emf &record(quint32 type, const QByteArray &params = {});
    QByteArray bytes() const;

private:
    QRect m_device;
    QByteArray m_records;
    int m_count = 0;
};

// WMF functions and EMF record types the tests use.
enum : quint16
{
    WmfSetBkMode = 0x0102,
    WmfSelectObject = 0x012D,
    WmfDeleteObject = 0x01F0,
    WmfSetTextColor = 0x0209,
    WmfSetWindowOrg = 0x020B,
    WmfSetWindowExt = 0x020C,
    WmfLineTo = 0x0213,
    WmfMoveTo = 0x0214,
    WmfCreatePen = 0x02FA,
    WmfCreateFont = 0x02FB,
    WmfCreateBrush = 0x02FC,
    WmfCreatePalette = 0x00F7,
    WmfPolygon = 0x0324,
    WmfPolyline = 0x0325,
    WmfEllipse = 0x0418,
    WmfRectangle = 0x041B,
    WmfTextOut = 0x0521,
    WmfPolyPolygon = 0x0538,
    WmfDibBitBlt = 0x0940,
    WmfDibStretchBlt = 0x0B41,
    WmfSetDibToDev = 0x0D33,
    WmfStretchDib = 0x0F43,
};

enum : quint32
{
    EmfPolygon16 = 86,
    EmfPolyline = 4,
    EmfSetWindowExt = 9,
    EmfSetWindowOrg = 10,
    EmfSetViewportExt = 11,
    EmfSetMapMode = 17,
    EmfSelectObject = 37,
    EmfCreatePen = 38,
    EmfCreateBrush = 39,
    EmfEllipse = 42,
    EmfRectangle = 43,
    EmfBitBlt = 76,
    EmfSetDiBitsToDevice = 80,
    EmfStretchDiBits = 81,
    EmfCreateFont = 82,
    EmfExtTextOutW = 84,
};

// A WMF that draws `dib` over its whole window of `width` x `height` with StretchDIB.
QByteArray wmfWrappingBitmap(const QByteArray &dib, int width, int height);
// An EMF that draws a bitmap over its whole frame with the record of `type` (76, 80 or 81).
QByteArray emfWrappingBitmap(quint32 type, const QByteArray &dib, int width, int height);

} // namespace metafile
