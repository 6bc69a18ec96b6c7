#pragma once

#include <QByteArray>
#include <QString>

namespace tj {

// Reads a whole file; on failure *reason is the file layer's description of what went wrong.
bool readFileBytes(const QString &path, QByteArray *bytes, QString *reason);

// Replaces the content of a file in one step: when any part of the write fails the old file
// stays whole. On failure *error is "Unable to write to " and the file's native path.
bool writeFileBytes(const QString &path, const QByteArray &bytes, QString *error);

} // namespace tj
