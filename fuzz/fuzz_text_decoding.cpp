// Text decoding of import files, templates and INI files: UTF-8 when the bytes are valid UTF-8,
// otherwise Windows-1252 (one character per byte); byte-order marks choose UTF-8 or UTF-16.
#include "core/text_decoding.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QString text = tj::decodeText(bytes);
    const bool bom =
        bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!bom) {
        if (tj::isValidUtf8(bytes)) {
            TJ_FUZZ_CHECK(text == QString::fromUtf8(bytes));
            TJ_FUZZ_CHECK(text.toUtf8() == bytes);
        } else {
            TJ_FUZZ_CHECK(text.size() == bytes.size());
        }
    }
    return 0;
}
