// The metafile players on any bytes: drawing never fails, and what is drawn has the size asked
// for. Input that starts like RTF goes through the reader, so pictures in hex are played too.
#include "fuzz_support.h"
#include "rtf/metafile_image.h"
#include "rtf/rtf_codec.h"

#include <QGuiApplication>
#include <QTextDocument>

// Fontconfig keeps what it learns of each font name asked for in a cache it never frees; text in
// metafiles names fonts, so that cache grows with the inputs and is no leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv); // text in metafiles needs fonts, and fonts the application
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    if (tj::rtf::isRtf(bytes)) {
        QTextDocument doc;
        tj::rtf::read(bytes, &doc);
        return 0;
    }
    const QSize asked(48, 32);
    const QImage image = tj::rtf::drawMetafile(bytes, asked);
    TJ_FUZZ_CHECK(image.isNull() || image.size() == asked);
    return 0;
}
