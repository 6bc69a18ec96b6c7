#include "rtf/rtf_picture_reader.h"

#include "rtf/dib_image.h"
#include "rtf/metafile_image.h"
#include "rtf/rtf_codec.h"
#include "rtf/rtf_tokenizer.h"
#include "rtf/rtf_units.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace tj::rtf {

namespace {

// Pictures that cannot be drawn are shown as a grey frame of their size.
QImage placeholderImage(double width, double height)
{
    const QSize size(std::clamp(qRound(width), 1, 64), std::clamp(qRound(height), 1, 64));
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xE8, 0xE8, 0xE8));
    QPainter painter(&image);
    painter.setPen(QColor(0x90, 0x90, 0x90));
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return image;
}

} // namespace

void PictureReader::open(qsizetype depth)
{
    m_picture = Picture();
    m_picture.depth = depth;
    m_open = true;
}

void PictureReader::word(const ControlWord &word, int param)
{
    switch (word.kind) {
    case WordKind::PictureFormat:
        switch (static_cast<PictureFormat>(word.value)) {
        case PictureFormat::Png:
            m_picture.format = "PNG";
            break;
        case PictureFormat::Jpeg:
            m_picture.format = "JPG";
            break;
        case PictureFormat::Dib:
            m_picture.format = "DIB";
            break;
        case PictureFormat::Metafile:
            m_picture.format.clear();
            m_picture.metafile = true;
            break;
        case PictureFormat::Unshown:
            m_picture.format.clear();
            break;
        }
        break;
    case WordKind::PictureWidth:
        m_picture.width = param;
        break;
    case WordKind::PictureHeight:
        m_picture.height = param;
        break;
    case WordKind::PictureGoalWidth:
        m_picture.goalWidth = std::clamp(param, 0, kMaxPictureTwips);
        break;
    case WordKind::PictureGoalHeight:
        m_picture.goalHeight = std::clamp(param, 0, kMaxPictureTwips);
        break;
    case WordKind::PictureScaleX:
        m_picture.scaleX = std::clamp(param, 1, 1000);
        break;
    case WordKind::PictureScaleY:
        m_picture.scaleY = std::clamp(param, 1, 1000);
        break;
    default:
        break;
    }
}

// The picture's data as hex digits; anything else between them is left out.
void PictureReader::textByte(char byte)
{
    if (hexDigitValue(byte) >= 0)
        m_picture.hex.append(byte);
}

void PictureReader::binary(QByteArrayView data)
{
    m_picture.binary += data;
}

std::optional<QTextImageFormat> PictureReader::finish(bool shown, bool truncated)
{
    m_open = false;
    const Picture picture = std::exchange(m_picture, Picture());
    if (!shown)
        return std::nullopt;
    const QByteArray bytes = picture.binary.isEmpty() ? QByteArray::fromHex(picture.hex) : picture.binary;
    QImage image;
    if (picture.format == "DIB")
        image = imageOfPackedDib(bytes).image;
    else if (!picture.format.isEmpty())
        image.loadFromData(bytes, picture.format.constData());

    // The shown size: the goal size, else the picture's own size (metafiles give it in 0.01 mm).
    constexpr double kMaxPixels = pixelsOfTwips(kMaxPictureTwips);
    double width = pixelsOfTwips(picture.goalWidth);
    double height = pixelsOfTwips(picture.goalHeight);
    if (width <= 0)
        width = !image.isNull()    ? image.width()
                : picture.metafile ? pixelsOfHundredthsOfMillimetre(picture.width)
                                   : picture.width;
    if (height <= 0)
        height = !image.isNull()    ? image.height()
                 : picture.metafile ? pixelsOfHundredthsOfMillimetre(picture.height)
                                    : picture.height;
    width = std::clamp(width * picture.scaleX / 100.0, 1.0, kMaxPixels);
    height = std::clamp(height * picture.scaleY / 100.0, 1.0, kMaxPixels);
    if (picture.metafile)
        image = drawMetafile(bytes, QSize(qRound(width), qRound(height)));
    if (image.isNull()) {
        if (truncated)
            return std::nullopt; // a cut-off picture has nothing to show and nothing to keep
        image = placeholderImage(width, height);
    }

    const QString name = QStringLiteral("rtf-image-%1").arg(++m_imageCount);
    m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(width);
    format.setHeight(height);
    return format;
}

void PictureCapture::begin(qsizetype depth, qsizetype start, qsizetype itemCount, bool twin)
{
    m_depth = depth;
    m_start = start;
    m_firstItem = itemCount;
    m_twin = twin;
    m_split = false;
    m_mergeFloor = itemCount;
}

// The captured group's bytes go with the first image it showed, and whatever else it showed (an
// object's result) is dropped, since writing the bytes back brings it back.
void PictureCapture::end(const QByteArray &data, qsizetype end, bool truncated, QList<Item> &items)
{
    const QByteArray bytes = data.mid(m_start, end - m_start);
    const qsizetype first = m_firstItem;
    m_depth = 0;
    if (truncated)
        return; // only a closed group can be written back as it came
    if (m_twin) {
        if (m_lastItem >= 0 && m_lastItem < items.size()) {
            QTextImageFormat &image = items[m_lastItem].image;
            image.setProperty(OriginalPictureProperty,
                              image.property(OriginalPictureProperty).toByteArray() + bytes);
        }
        m_lastItem = -1; // a picture has one twin: more would copy its bytes again and again
        return;
    }
    m_lastItem = -1;
    if (m_split || first > items.size())
        return; // a paragraph ended inside the group: what it showed stays as read
    const auto image =
        std::find_if(items.begin() + first, items.end(), [](const Item &item) { return item.isImage; });
    if (image == items.end())
        return;
    Item kept = *image;
    kept.image.setProperty(OriginalPictureProperty, bytes);
    items.erase(items.begin() + first, items.end());
    items.append(kept);
    m_lastItem = items.size() - 1;
    m_mergeFloor = items.size();
}

void PictureCapture::paragraphEnded()
{
    if (m_depth > 0)
        m_split = true;
    m_mergeFloor = 0;
    m_lastItem = -1;
}

} // namespace tj::rtf
