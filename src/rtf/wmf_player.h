#pragma once

#include <QByteArrayView>

namespace tj::rtf {

class MetafileCanvas;

// Plays the records of a Windows metafile (with or without its placeable header) on `canvas`.
// False when the bytes are no Windows metafile.
bool playWmf(QByteArrayView data, MetafileCanvas &canvas);

// True when the bytes start like a Windows metafile.
bool looksLikeWmf(QByteArrayView data);

} // namespace tj::rtf
