// The INI reader and writer on any file content: reading never fails, and a written key reads
// back as written while another section's key keeps its value.
#include "core/ini_file.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
QTemporaryDir *folder = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!folder)
        folder = new QTemporaryDir;
    const QString path = folder->filePath(QStringLiteral("settings.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    tj::IniFile ini(path);
    bool flag = false;
    QString error;
    ini.readBool(QStringLiteral("Settings"), QStringLiteral("ColorTrade"), true, &flag, &error);
    const auto other = ini.value(QStringLiteral("Import"), QStringLiteral("NT8DateFormat"));

    const QString written = QStringLiteral("my template.rtf");
    TJ_FUZZ_CHECK(
        ini.writeString(QStringLiteral("Settings"), QStringLiteral("FileTemplate"), written, &error));
    TJ_FUZZ_CHECK(ini.value(QStringLiteral("settings"), QStringLiteral("filetemplate")) == written);
    TJ_FUZZ_CHECK(ini.value(QStringLiteral("Import"), QStringLiteral("NT8DateFormat")) == other);
    return 0;
}
