#pragma once

#include <QByteArrayView>

namespace tj::rtf {

class MetafileCanvas;

// Plays the records of an enhanced metafile on `canvas`, its frame filling the picture. False
// when the bytes are no enhanced metafile.
bool playEmf(QByteArrayView data, MetafileCanvas &canvas);

// True when the bytes start with an enhanced metafile's header.
bool looksLikeEmf(QByteArrayView data);

} // namespace tj::rtf
