#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

namespace tj::rtf {

// Draws a Windows metafile or an enhanced metafile into an image of `size` pixels (cut to a
// bounded area). Null when the bytes are neither or nothing of them could be drawn.
QImage drawMetafile(QByteArrayView bytes, QSize size);

} // namespace tj::rtf
