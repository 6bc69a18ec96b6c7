#include "metafile_builder_support.h"

#include <algorithm>

namespace metafile {

QByteArray le16(int value)
{
    QByteArray out;
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
    return out;
}

QByteArray le32(qint64 value)
{
    return le16(int(value & 0xFFFF)) + le16(int((value >> 16) & 0xFFFF));
}

QByteArray words(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int value : values)
        out += le16(value);
    return out;
}

QByteArray longs(std::initializer_list<qint64> values)
{
    QByteArray out;
    for (const qint64 value : values)
        out += le32(value);
    return out;
}

quint32 colorRef(QColor color)
{
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

QByteArray dib(const QList<QList<QColor>> &rows)
{
    const int height = int(rows.size());
    const int width = height > 0 ? int(rows.first().size()) : 0;
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray out =
        longs({40, width, height}) + words({1, 24}) + longs({0, stride * height, 2835, 2835, 0, 0});
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row;
        for (const QColor &color : rows.at(y)) {
            row.append(char(color.blue()));
            row.append(char(color.green()));
            row.append(char(color.red()));
        }
        row.append(QByteArray(stride - row.size(), '\0'));
        out += row;
    }
    return out;
}

QByteArray dibHeader(const QByteArray &dib)
{
    return dib.left(40);
}

QByteArray dibBits(const QByteArray &dib)
{
    return dib.mid(40);
}

Wmf &Wmf::record(quint16 function, const QByteArray &params)
{
    QByteArray padded = params;
    if (padded.size() % 2)
        padded.append('\0');
    const int size = int(3 + padded.size() / 2);
    m_records += le32(size) + le16(function) + padded;
    m_largest = std::max(m_largest, size);
    ++m_count;
    return *this;
}

Wmf &Wmf::window(int x, int y, int width, int height)
{
    return record(WmfSetWindowOrg, words({y, x})).record(WmfSetWindowExt, words({height, width}));
}

QByteArray Wmf::bytes(int objects) const
{
    const QByteArray end = le32(3) + le16(0);
    const int totalWords = int(9 + (m_records.size() + end.size()) / 2);
    // Type 1 (in memory), 9-word header, version 3.0, size in words, objects, largest record, 0.
    return words({1, 9, 0x0300}) + le32(totalWords) + le16(objects) + le32(m_largest) + le16(0) + m_records +
           end;
}

Emf &Emf::record(quint32 type, const QByteArray &params)
{
    m_records += le32(type) + le32(8 + params.size()) + params;
    ++m_count;
    return *this;
}

QByteArray Emf::bytes() const
{
    const QByteArray end = longs({14, 20, 0, 16, 20});
    const QRect d = m_device;
    QByteArray header = longs({d.left(), d.top(), d.right(), d.bottom()}); // bounds
    // The frame in hundredths of a millimetre: one pixel is one millimetre.
    header += longs({d.left() * 100, d.top() * 100, (d.right() + 1) * 100, (d.bottom() + 1) * 100});
    header += longs({0x464D4520, 0x10000, 88 + m_records.size() + end.size(), m_count + 2});
    header += words({16, 0}) + longs({0, 0, 0, 1000, 1000, 1000, 1000});
    return le32(1) + le32(8 + header.size()) + header + m_records + end;
}

QByteArray wmfWrappingBitmap(const QByteArray &dib, int width, int height)
{
    const int dibWidth = quint8(dib[4]) | quint8(dib[5]) << 8;
    const int dibHeight = quint8(dib[8]) | quint8(dib[9]) << 8;
    // Raster operation SRCCOPY, colours in the bitmap, source height, width, y, x, target
    // height, width, y, x.
    return Wmf()
        .window(0, 0, width, height)
        .record(WmfStretchDib,
                le32(0x00CC0020) + words({0, dibHeight, dibWidth, 0, 0, height, width, 0, 0}) + dib)
        .bytes();
}

QByteArray emfWrappingBitmap(quint32 type, const QByteArray &dib, int width, int height)
{
    const int dibWidth = quint8(dib[4]) | quint8(dib[5]) << 8;
    const int dibHeight = quint8(dib[8]) | quint8(dib[9]) << 8;
    const QByteArray header = dibHeader(dib);
    const QByteArray bits = dibBits(dib);
    const QByteArray bounds = longs({0, 0, width - 1, height - 1});
    QByteArray params;
    if (type == EmfStretchDiBits) {
        // Target x, y; source x, y, width, height; header and bits offsets and sizes; colour
        // use, raster operation, target width, height.
        const qint64 offset = 8 + 16 + 4 * 14;
        params = bounds + longs({0, 0, 0, 0, dibWidth, dibHeight, offset, header.size(),
                                 offset + header.size(), bits.size(), 0, 0x00CC0020, width, height});
    } else if (type == EmfSetDiBitsToDevice) {
        // Drawn one to one: the picture is as large as the bitmap.
        const qint64 offset = 8 + 16 + 4 * 13;
        params = bounds + longs({0, 0, 0, 0, dibWidth, dibHeight, offset, header.size(),
                                 offset + header.size(), bits.size(), 0, 0, dibHeight});
    } else {
        // Target x, y, width, height; raster operation; source x, y; transform (six floats);
        // background colour; colour use; header and bits offsets and sizes.
        const qint64 offset = 8 + 16 + 4 * 19;
        params = bounds + longs({0, 0, width, height, 0x00CC0020, 0, 0}) +
                 longs({0x3F800000, 0, 0, 0x3F800000, 0, 0}) +
                 longs({0, 0, offset, header.size(), offset + header.size(), bits.size()});
    }
    params += header + bits;
    return Emf(QRect(0, 0, width, height)).record(type, params).bytes();
}

} // namespace metafile
