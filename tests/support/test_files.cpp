/*
 * Writes files for tests, ending the run on any failure, and builds paths below the fixtures
 * folder that the build-time macro TJ_FIXTURES names.
 */
#include "test_files.h"

#include <QFile>

namespace tj::test {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QString fixturePath(const QString &relativePath)
{
    return QStringLiteral(TJ_FIXTURES "/") + relativePath;
}

} // namespace tj::test
