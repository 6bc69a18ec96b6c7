#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

class QSaveFile;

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

// writeFileBytes for content made piece by piece (an export of any size): each piece goes to the
// temporary file as it comes, so memory stays flat, and only commit() puts the file in place after
// every write, the flush and the sync to disk succeeded. Refusals and the error text are those of
// writeFileBytes; destroyed without a commit, or after any failure, the target stays as it was and
// the temporary file is removed.
class SafeFileWriter
{
public:
    explicit SafeFileWriter(const QString &path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    bool open(QString *error);
    bool write(const QByteArray &bytes, QString *error);
    bool commit(QString *error);

private:
    bool fail(QString *error);

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_written = 0;
};

// For tests: while an object lives, writeFileBytes and SafeFileWriter behave as on a disk that is full after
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
