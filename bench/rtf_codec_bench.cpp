// Prints how long the notes codec takes on a long day's notes (about 1 MB of RTF with runs of
// formatting, lists, tables and pictures): write, and the best of five reads. With a file
// name it reads that RTF file instead; with two it also writes the generated notes there.
#include "rtf/rtf_codec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <ctime>

// Processor time of this thread: on a busy machine it says more than the wall clock.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextDocument doc;
    doc.setDefaultFont(tj::notesFont());
    QTextCursor cursor(&doc);
    QImage chart(800, 500, QImage::Format_RGB32);
    chart.fill(Qt::darkCyan);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart")), chart);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    for (int i = 0; i < 4200; ++i) {
        cursor.insertText(QStringLiteral("Trade %1: ").arg(i), bold);
        cursor.insertText(QStringLiteral("entered on the pullback, Ελληνικά 日本語 😀, "), QTextCharFormat());
        cursor.insertText(QStringLiteral("stopped out"), red);
        if (i % 10 == 0)
            cursor.createList(numbered);
        if (i % 750 == 0) {
            QTextImageFormat image;
            image.setName(QStringLiteral("chart"));
            cursor.insertImage(image);
        }
        if (i % 1000 == 500) {
            QTextTable *table = cursor.insertTable(50, 4);
            for (int cell = 0; cell < 200; ++cell)
                table->cellAt(cell / 4, cell % 4)
                    .firstCursorPosition()
                    .insertText(QString::number(4500 + cell));
            cursor.setPosition(table->lastPosition() + 1);
        }
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray rtf = tj::rtf::write(&doc);
    const qint64 writeMs = timer.elapsed();
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (argc > 2 ? file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size()
                     : file.open(QIODevice::ReadOnly) && !(rtf = file.readAll()).isEmpty()) {
        } else {
            std::fprintf(stderr, "cannot use %s\n", argv[1]);
            return 1;
        }
    }
    qint64 readMs = -1;
    double readCpuMs = -1;
    for (int round = 0; round < 5; ++round) {
        QTextDocument copy;
        const double cpuStart = cpuMs();
        timer.restart();
        tj::rtf::read(rtf, &copy);
        readMs = readMs < 0 ? timer.elapsed() : std::min(readMs, timer.elapsed());
        readCpuMs = readCpuMs < 0 ? cpuMs() - cpuStart : std::min(readCpuMs, cpuMs() - cpuStart);
    }
    std::printf(
        "notes of %d paragraphs, %lld KiB of RTF: write %lld ms, read %lld ms, %.0f ms of processor time "
        "(best of 5)\n",
        doc.blockCount(), static_cast<long long>(rtf.size() / 1024), static_cast<long long>(writeMs),
        static_cast<long long>(readMs), readCpuMs);
    return 0;
}
