#include "rtf/metafile_image.h"

#include "rtf/emf_player.h"
#include "rtf/metafile_canvas.h"
#include "rtf/wmf_player.h"

#include <algorithm>
#include <cmath>

namespace tj::rtf {

namespace {

// A picture is drawn at most this large; the editor scales it to the size it is shown at.
constexpr qint64 kMaxImagePixels = 2048 * 2048;

QSize boundedSize(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    const qint64 area = qint64(size.width()) * size.height();
    if (area <= kMaxImagePixels)
        return size;
    const double scale = std::sqrt(double(kMaxImagePixels) / double(area));
    return QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
}

} // namespace

QImage drawMetafile(QByteArrayView bytes, QSize size)
{
    const bool emf = looksLikeEmf(bytes);
    if (!emf && !looksLikeWmf(bytes))
        return {};
    QImage image(boundedSize(size), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    bool drew = false;
    {
        MetafileCanvas canvas(&image);
        if (emf)
            playEmf(bytes, canvas);
        else
            playWmf(bytes, canvas);
        drew = canvas.drewAnything();
    }
    return drew ? image : QImage();
}

} // namespace tj::rtf
