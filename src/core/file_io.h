#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tj {

// The largest file the program reads whole (templates, imports, tag vocabularies, pictures,
// INI files): enough for any of them, and a bound on what a wrong path can make it load.
inline constexpr qint64 kMaxReadFileSize = 64 * 1024 * 1024;

// Reads a whole regular file of at most kMaxReadFileSize bytes. A device, a FIFO or a folder is
// refused before anything is read (a FIFO would block, /dev/zero would never end). On failure
// *reason says why: "Not a regular file", "The file is larger than 64 MB", or the system's text.
bool readFileBytes(const QString &path, QByteArray *bytes, QString *reason);

// Opens a regular file for reading (a device, a FIFO or a folder is refused with "Not a regular
// file"); *size is its size. On failure *reason says why.
bool openRegularFile(const QString &path, QFile *file, qint64 *size, QString *reason);

// Replaces the content of a file in one step: the bytes go to a temporary file beside it, every
// write, the flush and the sync to disk are checked, and only then is the temporary file renamed
// over the old one. When any part fails (a full disk, a read-only file or folder) the old file
// stays whole and *error is "Unable to write to " and the file's native path. A target that exists
// but is no regular file (a device, a FIFO, a folder) is refused: the rename would put a file in
// its place.
bool writeFileBytes(const QString &path, const QByteArray &bytes, QString *error);

// For tests: while an object lives, writeFileBytes behaves as on a disk that is full after
// `bytesBeforeFull` more bytes: that much of the content reaches the temporary file, then the
// write fails.
class SimulatedFullDisk
{
public:
    explicit SimulatedFullDisk(qint64 bytesBeforeFull = 0);
    ~SimulatedFullDisk();
    SimulatedFullDisk(const SimulatedFullDisk &) = delete;
    SimulatedFullDisk &operator=(const SimulatedFullDisk &) = delete;
};

} // namespace tj
