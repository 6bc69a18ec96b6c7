/*
 * Converts chart pictures to and from bytes and describes which picture files may be chosen.
 * kPictureTypes lists the offered types with their plugin format names and extensions.
 * pictureFileSuffixes and pictureFileFilter keep only the types the installed plugins report, so
 * the file dialog and readPictureFile's extension check agree. decodePicture reads any installed
 * format by content. It refuses pictures that would exceed the reader's memory limit.
 */
#include "ui/charts/chart_picture.h"

#include "core/file_io.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace tj {

namespace {

struct PictureType
{
    const char *title;
    const char *format; // as the image plugins name it
    QStringList suffixes;
};

// This order is the order of the extensions in "All pictures" and of the single-type filters.
const PictureType kPictureTypes[] = {
    {"PNG image", "png", {QStringLiteral("png")}},
    {"JPEG image", "jpeg", {QStringLiteral("jpeg"), QStringLiteral("jpg")}},
    {"Bitmaps", "bmp", {QStringLiteral("bmp")}},
    {"Icons", "ico", {QStringLiteral("ico")}},
    {"Enhanced metafiles", "emf", {QStringLiteral("emf")}},
    {"Metafiles", "wmf", {QStringLiteral("wmf")}},
    {"TIFF images", "tiff", {QStringLiteral("tif"), QStringLiteral("tiff")}},
    {"GIF images", "gif", {QStringLiteral("gif")}},
    {"WebP images", "webp", {QStringLiteral("webp")}},
};

QString patterns(const QStringList &suffixes)
{
    QStringList result;
    for (const QString &suffix : suffixes)
        result << QStringLiteral("*.") + suffix;
    // For example, jpeg and jpg give "*.jpeg *.jpg".
    return result.join(u' ');
}

} // namespace

QByteArray encodeChartPng(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed save, a null image included, gives an empty array, which callers check for.
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

bool decodePicture(const QByteArray &data, QImage *image, QString *error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format comes from the bytes, since a buffer has no file name to go by.
    reader.setDecideFormatFromContent(true);
    // A photo's EXIF orientation is applied, so the chart is stored as it was taken.
    reader.setAutoTransform(true);
    // Beyond the decoder's memory limit the reader only says it cannot read the data.
    const QSize size = reader.size();
    // allocationLimit is in megabytes, and the check counts 4 bytes per pixel. With a 256 MB
    // limit, limitBytes is 268435456. A 10000 × 8000 picture needs 320000000 bytes and is refused,
    // and the message allows up to 67 million pixels. A limit of 0 or an unknown size skips the
    // check.
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && limitBytes > 0 && qint64(size.width()) * size.height() * 4 > limitBytes) {
        if (error)
            *error = QStringLiteral("The picture is too large (%1 × %2 pixels); pictures of up to %3 million "
                                    "pixels can be inserted.")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(limitBytes / 4 / 1000000);
        return false;
    }
    // A null result means the read failed. The reader's message is passed on and *image is left
    // untouched.
    QImage decoded = reader.read();
    if (decoded.isNull()) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    *image = std::move(decoded);
    return true;
}

QStringList pictureFileSuffixes(const QByteArrayList &supportedFormats)
{
    QStringList suffixes;
    // Only types whose format the plugins list are kept, in table order. With png and jpeg
    // supported, the result is png, jpeg, jpg.
    for (const PictureType &type : kPictureTypes)
        if (supportedFormats.contains(QByteArray(type.format)))
            suffixes << type.suffixes;
    return suffixes;
}

QString pictureFileFilter(const QByteArrayList &supportedFormats)
{
    // In that example the filter is "All pictures (*.png *.jpeg *.jpg);;PNG image (*.png);;JPEG
    // image (*.jpeg *.jpg)", the ";;"-separated form that file dialogs take.
    QStringList filters{
        QStringLiteral("All pictures (%1)").arg(patterns(pictureFileSuffixes(supportedFormats)))};
    for (const PictureType &type : kPictureTypes)
        if (supportedFormats.contains(QByteArray(type.format)))
            filters << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(type.title),
                                                     patterns(type.suffixes));
    return filters.join(QStringLiteral(";;"));
}

QString pictureFileFilter()
{
    return pictureFileFilter(QImageReader::supportedImageFormats());
}

bool readPictureFile(const QString &path, QImage *image, QString *error)
{
    // The extension is compared in lower case, so "CHART.PNG" passes. A file without one has an
    // empty suffix and is refused.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!pictureFileSuffixes(QImageReader::supportedImageFormats()).contains(suffix)) {
        if (error)
            *error = QStringLiteral("Unknown picture file extension (.%1)").arg(suffix);
        return false;
    }
    QByteArray data;
    QString reason;
    if (!readFileBytes(path, &data, &reason)) {
        if (error)
            *error =
                QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    // The extension only admits the file; the picture itself is decoded by its content.
    return decodePicture(data, image, error);
}

} // namespace tj
