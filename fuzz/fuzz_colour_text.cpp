// Colour texts of the settings file: whatever reads as a colour writes back as a text that reads
// as the same colour, and every colour value survives writing and reading.
#include "core/colour_text.h"
#include "fuzz_support.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size >= 4) {
        tj::ColorValue value = 0;
        std::memcpy(&value, data, 4);
        TJ_FUZZ_CHECK(tj::colorFromText(tj::colorToText(value)) == value);
    }
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    tj::ColorValue value = 0;
    QString error;
    if (tj::colorFromText(text, &value, &error))
        TJ_FUZZ_CHECK(tj::colorFromText(tj::colorToText(value)) == value);
    else
        TJ_FUZZ_CHECK(error == tj::invalidColorMessage(text));
    return 0;
}
