// The RTF reader and writer: any input reads without harm, and the text of what was read
// survives writing it and reading it again.
#include "fuzz_support.h"
#include "rtf/rtf_codec.h"

#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv); // documents need fonts, and fonts need the application
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf = fuzzBytes(data, size);
    QTextDocument first;
    tj::rtf::read(rtf, &first);
    const QByteArray written = tj::rtf::write(&first);
    QTextDocument second;
    tj::rtf::read(written, &second);
    TJ_FUZZ_CHECK(second.toPlainText() == first.toPlainText());
    return 0;
}
