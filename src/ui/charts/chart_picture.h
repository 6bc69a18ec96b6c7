#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QImage>
#include <QString>
#include <QStringList>

namespace tj {

// The first eight bytes of every PNG file.
inline constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// A chart picture as stored: one complete PNG file of the image at its own size.
QByteArray encodeChartPng(const QImage &image);

// Decodes picture data by its content (PNG, JPEG, bitmap, icon, TIFF and whatever else the
// installed image plugins read). On failure *error is the image reader's own message.
bool decodePicture(const QByteArray &data, QImage *image, QString *error);

// The file extensions a chart picture may have, of those the installed image plugins decode.
QStringList pictureFileSuffixes(const QByteArrayList &supportedFormats);

// The picture dialog's filter: all decodable picture types together, then each type singly.
QString pictureFileFilter(const QByteArrayList &supportedFormats);
QString pictureFileFilter();

// Reads a picture file chosen by the user: its extension must be one of the decodable types.
bool readPictureFile(const QString &path, QImage *image, QString *error);

} // namespace tj
