// Prints how long the notes codec takes on a long day's notes (about 1 MB of RTF with runs of
// formatting, lists, tables and pictures): five writes and reads, each beside Qt's HTML codec on
// the same document. With a file name it reads that RTF file instead; with two it also writes the
// generated notes there.
#include "bench_support.h"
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
    QByteArray rtf = tj::rtf::write(&doc);
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (argc > 2 ? file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size()
                     : file.open(QIODevice::ReadOnly) && !(rtf = file.readAll()).isEmpty()) {
        } else {
            std::fprintf(stderr, "cannot use %s\n", argv[1]);
            return 1;
        }
    }
    // Beside each, Qt's own rich-text codec (HTML) on the same document, the two taking turns.
    const QString html = doc.toHtml();
    tj::bench::Samples writes, htmlWrites, reads, htmlReads;
    double readCpuMs = -1;
    QElapsedTimer timer;
    for (int round = 0; round < 5; ++round) {
        timer.start();
        const QByteArray written = tj::rtf::write(&doc);
        writes.add(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const QString htmlWritten = doc.toHtml();
        htmlWrites.add(timer.nsecsElapsed() / 1e6);

        QTextDocument copy;
        const double cpuStart = cpuMs();
        timer.restart();
        tj::rtf::read(rtf, &copy);
        reads.add(timer.nsecsElapsed() / 1e6);
        readCpuMs = readCpuMs < 0 ? cpuMs() - cpuStart : std::min(readCpuMs, cpuMs() - cpuStart);
        QTextDocument htmlCopy;
        timer.restart();
        htmlCopy.setHtml(html);
        htmlReads.add(timer.nsecsElapsed() / 1e6);
        if (written.isEmpty() || htmlWritten.isEmpty())
            return 1;
    }
    std::printf("notes of %d paragraphs, %lld KiB of RTF: write %s, read %s, %.0f ms of processor time\n",
                doc.blockCount(), static_cast<long long>(rtf.size() / 1024), qPrintable(writes.text()),
                qPrintable(reads.text()), readCpuMs);
    const auto ratio = [](const tj::bench::Samples &a, const tj::bench::Samples &b) {
        return QStringLiteral("%1 (median %2)")
            .arg(a.min() / b.min(), 0, 'f', 2)
            .arg(a.median() / b.median(), 0, 'f', 2);
    };
    tj::bench::printResult(QStringLiteral("RTF read, %1 KB of notes").arg(rtf.size() / 1024), reads.text(),
                           QStringLiteral("Qt HTML read ") + htmlReads.text(), ratio(reads, htmlReads),
                           QStringLiteral("<= 250 ms"), reads.min() <= 250.0);
    tj::bench::printResult(QStringLiteral("RTF write, %1 KB of notes").arg(rtf.size() / 1024), writes.text(),
                           QStringLiteral("Qt HTML write ") + htmlWrites.text(), ratio(writes, htmlWrites),
                           QStringLiteral("(none set)"), QStringLiteral("-"));
    return 0;
}
