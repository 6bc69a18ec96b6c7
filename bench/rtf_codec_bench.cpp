// Prints how long the notes codec takes on a long day's notes: write, read and a full round trip.
#include "rtf/rtf_codec.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextDocument doc;
    doc.setDefaultFont(tj::notesFont());
    QTextCursor cursor(&doc);
    QImage chart(800, 500, QImage::Format_RGB32);
    chart.fill(Qt::darkCyan);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart")), chart);
    for (int i = 0; i < 2000; ++i) {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextCharFormat red;
        red.setForeground(Qt::red);
        cursor.insertText(QStringLiteral("Trade %1: ").arg(i), bold);
        cursor.insertText(QStringLiteral("entered on the pullback, Ελληνικά 日本語 😀, "), QTextCharFormat());
        cursor.insertText(QStringLiteral("stopped out"), red);
        if (i % 500 == 0) {
            QTextImageFormat image;
            image.setName(QStringLiteral("chart"));
            cursor.insertImage(image);
        }
        cursor.insertBlock();
    }
    QElapsedTimer timer;
    timer.start();
    const QByteArray rtf = tj::rtf::write(&doc);
    const qint64 writeMs = timer.restart();
    QTextDocument copy;
    tj::rtf::read(rtf, &copy);
    const qint64 readMs = timer.elapsed();
    std::printf("notes of %d paragraphs, %lld KiB of RTF: write %lld ms, read %lld ms\n", doc.blockCount(),
                static_cast<long long>(rtf.size() / 1024), static_cast<long long>(writeMs),
                static_cast<long long>(readMs));
    return 0;
}
