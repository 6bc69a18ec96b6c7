// Renders the program's SVG logo as a square PNG of the given size, with Qt's SVG image plugin
// (the one the program draws its icons with). Run by the build: render_icon SVG SIZE PNG.
#include "core/file_io.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // The logo has no text, so drawing it needs no fonts and no GUI application: the build may
    // run without a display.
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool sizeOk = false;
    const int size = arguments.value(2).toInt(&sizeOk);
    if (arguments.size() != 4 || !sizeOk || size < 1) {
        QTextStream(stderr) << "usage: render_icon SVG SIZE PNG\n";
        return 2;
    }
    QImageReader reader(arguments.at(1), "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        QTextStream(stderr) << arguments.at(1) << ": " << reader.errorString() << '\n';
        return 1;
    }
    QByteArray png;
    QBuffer buffer(&png);
    QString error;
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") ||
        !tj::writeFileBytes(arguments.at(3), png, &error)) {
        QTextStream(stderr) << (error.isEmpty() ? QStringLiteral("Unable to write to ") + arguments.at(3)
                                                : error)
                            << '\n';
        return 1;
    }
    return 0;
}
