#include "core/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tj {

namespace {

std::atomic<qint64> s_bytesBeforeFull{-1}; // SimulatedFullDisk; -1 when off

QString notRegularFileText()
{
    return QStringLiteral("Not a regular file");
}

QString tooLargeText()
{
    return QStringLiteral("The file is larger than %1 MB").arg(kMaxReadFileSize / (1024 * 1024));
}

// Flushes the file's data to the disk. A disk that fills up or fails shows here at the latest,
// on file systems that allocate only when they write back.
bool syncToDisk(QSaveFile &file)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0 && errno != EINVAL)
        return false;
#else
    Q_UNUSED(file);
#endif
    return true;
}

} // namespace

// On Unix the type is checked on the open
// descriptor, so it can't change in between, and O_NONBLOCK keeps a FIFO from waiting for a writer.
bool openRegularFile(const QString &path, QFile *file, qint64 *size, QString *reason)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = qt_error_string(errno);
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        *reason = qt_error_string(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = notRegularFileText();
        ::close(fd);
        return false;
    }
    *size = info.st_size;
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *reason = file->errorString();
        ::close(fd);
        return false;
    }
    return true;
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        *reason = notRegularFileText();
        return false;
    }
    file->setFileName(path);
    if (!file->open(QIODevice::ReadOnly)) {
        *reason = file->errorString();
        return false;
    }
    *size = file->size();
    return true;
#endif
}

bool readFileBytes(const QString &path, QByteArray *bytes, QString *reason)
{
    QString why;
    QFile file;
    qint64 size = 0;
    if (!openRegularFile(path, &file, &size, &why)) {
        if (reason)
            *reason = why;
        return false;
    }
    if (size > kMaxReadFileSize) {
        if (reason)
            *reason = tooLargeText();
        return false;
    }
    // Read in chunks up to the limit rather than trusting the size: a file that grows meanwhile,
    // or reports no size at all (as files under /proc do), is bounded all the same.
    QByteArray content;
    content.reserve(size);
    char chunk[64 * 1024];
    while (true) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got < 0) {
            if (reason)
                *reason = file.errorString();
            return false;
        }
        if (got == 0)
            break;
        if (content.size() + got > kMaxReadFileSize) {
            if (reason)
                *reason = tooLargeText();
            return false;
        }
        content.append(chunk, got);
    }
    *bytes = std::move(content);
    return true;
}

bool writeFileBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    SafeFileWriter writer(path);
    return writer.open(error) && writer.write(bytes, error) && writer.commit(error);
}

SafeFileWriter::SafeFileWriter(const QString &path) : m_path(path) {}

SafeFileWriter::~SafeFileWriter()
{
    if (m_file)
        m_file->cancelWriting(); // the temporary file is removed and the old file left alone
}

bool SafeFileWriter::fail(QString *error)
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    if (error)
        *error = QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(m_path);
    return false;
}

bool SafeFileWriter::open(QString *error)
{
    // A read-only file stays as it is, even where the folder would allow replacing it. The info
    // follows a symbolic link, as the save does.
    const QFileInfo info(m_path);
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return fail(error);
    // No direct-write fallback: writing into the file itself would cut it short on a full disk.
    m_file = std::make_unique<QSaveFile>(m_path);
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly))
        return fail(error);
    m_written = 0;
    return true;
}

bool SafeFileWriter::write(const QByteArray &bytes, QString *error)
{
    if (!m_file)
        return fail(error);
    qint64 toWrite = bytes.size();
    if (const qint64 room = s_bytesBeforeFull.load(); room >= 0 && room - m_written < toWrite)
        toWrite = std::max<qint64>(0, room - m_written);
    if (m_file->write(bytes.constData(), toWrite) != bytes.size())
        return fail(error);
    m_written += toWrite;
    return true;
}

bool SafeFileWriter::commit(QString *error)
{
    if (!m_file)
        return fail(error);
    // QSaveFile buffers: a full disk may show only at the flush, and commit() would still rename
    // the cut file over the old one. So every step is checked before the commit.
    if (!m_file->flush() || !syncToDisk(*m_file) || m_file->error() != QFileDevice::NoError)
        return fail(error);
    const bool committed = m_file->commit();
    m_file.reset();
    if (!committed)
        return fail(error);
    return true;
}

SimulatedFullDisk::SimulatedFullDisk(qint64 bytesBeforeFull)
{
    s_bytesBeforeFull = bytesBeforeFull;
}

SimulatedFullDisk::~SimulatedFullDisk()
{
    s_bytesBeforeFull = -1;
}

} // namespace tj
