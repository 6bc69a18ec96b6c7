#pragma once

#include <QByteArrayView>
#include <QImage>

namespace tj::rtf {

// A device-independent bitmap as an image, top row first; null when the bitmap is damaged, too
// large or of a kind Qt cannot read (palette-index colours, embedded JPEG or PNG).
struct DibImage
{
    QImage image;
    bool bottomUp = true; // rows were stored bottom first, as source rectangles count them
};

// A packed bitmap: the info header, its colour table and the pixels one after the other.
DibImage imageOfPackedDib(QByteArrayView dib);
// An info header with its colour table, and the pixels apart from it.
DibImage imageOfDib(QByteArrayView info, QByteArrayView bits);

} // namespace tj::rtf
