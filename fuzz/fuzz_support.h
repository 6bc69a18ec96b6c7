/*
 * Shared by the fuzz targets: TJ_FUZZ_CHECK prints the file, line and text of a broken condition
 * and aborts, which the fuzzer records as a crash. fuzzBytes wraps the raw input as a QByteArray.
 */
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A rule that must hold for every input: when it fails, the input is a finding.
#define TJ_FUZZ_CHECK(condition)                                                                             \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "Rule broken at %s:%d: %s\n", __FILE__, __LINE__, #condition);              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// The length is passed explicitly, so NUL bytes inside the input are kept rather than ending the
// array.
inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
