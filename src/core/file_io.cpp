#include "core/file_io.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tj {

bool readFileBytes(const QString &path, QByteArray *bytes, QString *reason)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        *bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    if (reason)
        *reason = file.errorString();
    return false;
}

bool writeFileBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(path);
    return false;
}

} // namespace tj
