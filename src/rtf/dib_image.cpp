/*
 * Turns a device-independent bitmap into a QImage. readHeader parses the info header and bounds
 * it, and the colour table's size follows from its colour count and bit-field masks. decode then
 * puts a 14-byte BMP file header in front of the header, table and pixels, so Qt's BMP reader does
 * the decoding. The two public functions differ only in whether the pixels follow the header in
 * the same buffer.
 */
#include "rtf/dib_image.h"

#include "rtf/metafile_bytes.h"

#include <QByteArray>

#include <cstdlib>

namespace tj::rtf {

namespace {

// Bitmaps larger than this are not decoded: a picture in a note never needs them.
constexpr qint64 kMaxDibPixels = 32 * 1024 * 1024;
// Together with kMaxDibPixels this bounds width times height far below qint64 overflow.
constexpr int kMaxDibSide = 32768;

enum Compression : quint32
{
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
};

struct DibHeader
{
    quint32 size = 0;
    qint64 width = 0;
    qint64 height = 0; // negative: top row first
    int bitCount = 0;
    quint32 compression = Rgb;
    quint32 colors = 0; // entries of the colour table
    quint32 masks = 0;  // bytes of bit-field masks after a 40-byte header
};

bool readHeader(QByteArrayView info, DibHeader *header)
{
    MetafileBytes in(info);
    header->size = in.u32(0);
    if (header->size == 12) { // the old core header: 16-bit sizes, 3-byte colours
        header->width = in.u16(4);
        header->height = in.i16(6);
        header->bitCount = in.u16(10);
    } else if (header->size >= 40 && header->size <= 124) {
        header->width = in.i32(4);
        header->height = in.i32(8);
        header->bitCount = in.u16(14);
        header->compression = in.u32(16);
        header->colors = in.u32(32);
        // Only a bare 40-byte header is followed by three 4-byte masks; larger headers hold them
        // inside.
        if (header->size == 40 && header->compression == BitFields)
            header->masks = 12;
    } else {
        return false;
    }
    // A zero height is refused; a negative one passes, with its absolute value bounded.
    if (!in.ok() || header->width <= 0 || header->height == 0 || header->width > kMaxDibSide ||
        std::abs(header->height) > kMaxDibSide || header->width * std::abs(header->height) > kMaxDibPixels)
        return false;
    switch (header->bitCount) {
    case 1:
    case 4:
    case 8:
        // A zero count means a full table: 8 bits gives 256 entries, 4 gives 16, 1 gives 2.
        if (header->colors == 0)
            header->colors = 1u << header->bitCount;
        break;
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    if (header->colors > 256 || header->compression > BitFields)
        return false;
    if (header->compression == BitFields && header->bitCount != 16 && header->bitCount != 32)
        return false;
    if ((header->compression == Rle8 && header->bitCount != 8) ||
        (header->compression == Rle4 && header->bitCount != 4))
        return false;
    return true;
}

qsizetype colorTableBytes(const DibHeader &header)
{
    // Example: a 40-byte header at 8 bits with no count takes 256 × 4 = 1024 bytes; a 12-byte
    // header uses 3 bytes per entry; bit-field masks add 12.
    return qsizetype(header.colors) * (header.size == 12 ? 3 : 4) + header.masks;
}

DibImage decode(const DibHeader &header, QByteArrayView info, QByteArrayView bits)
{
    if (header.compression == Rgb || header.compression == BitFields) {
        // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3 words,
        // 12 bytes. Run-length data has no fixed size and is not checked.
        const qint64 stride = ((header.width * header.bitCount + 31) / 32) * 4;
        if (bits.size() < stride * std::abs(header.height))
            return {}; // the rows are not all there
    }
    // A BMP file is the bitmap behind a 14-byte file header that says where the pixels start.
    QByteArray file("BM");
    const auto put32 = [&file](quint32 value) {
        for (int i = 0; i < 4; ++i)
            file.append(char((value >> (8 * i)) & 0xFF));
    };
    // Total size, then a zero reserved word, then the pixels' offset, which lie right after header
    // and table; put32 writes each little-endian.
    put32(quint32(14 + info.size() + bits.size()));
    put32(0);
    put32(quint32(14 + info.size()));
    file.append(info.data(), info.size());
    file.append(bits.data(), bits.size());
    DibImage dib;
    // A failed load leaves the image null, which is the null DibImage the header promises.
    dib.image.loadFromData(file, "BMP");
    dib.bottomUp = header.height > 0;
    return dib;
}

} // namespace

DibImage imageOfPackedDib(QByteArrayView dib)
{
    DibHeader header;
    if (!readHeader(dib, &header))
        return {};
    // The pixels start right after header and colour table; a buffer shorter than both gives a
    // null image.
    const qsizetype infoSize = qsizetype(header.size) + colorTableBytes(header);
    if (infoSize > dib.size())
        return {};
    return decode(header, dib.first(infoSize), dib.sliced(infoSize));
}

DibImage imageOfDib(QByteArrayView info, QByteArrayView bits)
{
    DibHeader header;
    if (!readHeader(info, &header) || qsizetype(header.size) + colorTableBytes(header) > info.size())
        return {};
    return decode(header, info, bits);
}

} // namespace tj::rtf
