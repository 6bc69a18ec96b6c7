/*
 * Checks the whole-file read and write helpers and the callers built on them, each test working in
 * its own temporary folder that is discarded when it ends. Reads must refuse folders, devices,
 * FIFOs and files over the size limit, give a reason and leave the caller's buffer alone. Writes
 * must replace the target and leave no other file behind. Every failed write, whether from a
 * simulated full disk, a real full file system or a file size limit, must leave the old bytes in
 * place and name the file. The unnamed-namespace helpers write fixtures, read results back and
 * list what a save left in the folder.
 */
#include "core/file_io.h"
#include "core/import_line_reader.h"
#include "core/ini_file.h"
#include "tiny_filesystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace tj;

namespace {

// Builds 13148 bytes: a 58-byte header of three lines, plus 300 key lines of 41 bytes each with
// 790 index digits in all. That puts the simulated full-disk cut points inside the data and
// exceeds both the 4096-byte simulated disk and the 1024-byte file size limit.
QByteArray settingsText()
{
    QByteArray text = "[Settings]\nColorTrade=-1\nFileTemplate=daynotetemplate.rtf\n";
    for (int i = 0; i < 300; ++i)
        text += "Key" + QByteArray::number(i) + "=a value long enough to fill the file\n";
    return text;
}

// Writes fixtures with QFile directly, so the setup does not depend on the helpers under test; a
// short write fails the check.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Returns a marker text when the file cannot be opened, so a comparison with expected bytes fails
// and shows why instead of matching an empty result.
QByteArray readPlain(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Hidden and system entries are listed too, so a leftover temporary file whose name starts with a
// dot is still counted.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

#ifdef Q_OS_LINUX
// Fills the file system that holds the folder until a write fails.
void fillUp(const QString &folder)
{
    QFile filler(QDir(folder).filePath("filler"));
    // Unbuffered, so each 512-byte block reaches the file system at once and the loop stops at the
    // first short or failed write instead of holding bytes back in a buffer.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
}
#endif

} // namespace

class FileIoTest : public QObject
{
    Q_OBJECT

private slots:
    void readsWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.rtf");
        writePlain(path, "{\\rtf1 hello}");
        QByteArray bytes;
        QString reason;
        QVERIFY(readFileBytes(path, &bytes, &reason));
        QCOMPARE(bytes, QByteArray("{\\rtf1 hello}"));
    }

    void readRefusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        // Used as the path as it stands; reading it never reaches an end, so the refusal must come
        // from the file's kind rather than from reading until done.
        QTest::newRow("endless device") << "/dev/zero";
        // Opening a FIFO for reading blocks until a writer appears, so this row would hang unless
        // the kind is checked without waiting on the FIFO.
        QTest::newRow("FIFO without a writer") << "fifo";
    }
    void readRefusesWhatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        // Device rows use the kind itself as the path; the folder and FIFO rows replace it below.
        QString path = kind;
        if (kind == "folder") {
            path = dir.path();
        } else if (kind == "fifo") {
#ifdef Q_OS_UNIX
            path = dir.filePath("template.rtf");
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#else
            QSKIP("FIFOs are a Unix thing");
#endif
        }
        // Skips the device row on systems where that device does not exist.
        if (!QFileInfo::exists(path))
            QSKIP("the device does not exist here");
        // Prefilled so the last check proves that a refused read leaves the caller's buffer
        // unchanged.
        QByteArray bytes = "untouched";
        QString reason;
        QVERIFY(!readFileBytes(path, &bytes, &reason));
        QCOMPARE(reason, QString("Not a regular file"));
        QCOMPARE(bytes, QByteArray("untouched"));
    }

    // Callers pass the reason on: an import file that is a FIFO fails at once, with the reason.
    void importOfAFifoFailsWithTheReason()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir dir;
        const QString path = dir.filePath("export.csv");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        ImportLineReader reader;
        QString error;
        QVERIFY(!reader.open(path, &error));
        QCOMPARE(error, "Cannot read " + path + ": Not a regular file");
#else
        QSKIP("FIFOs are a Unix thing");
#endif
    }

    void readHasASizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("readable");
        // The limit is inclusive: exactly kMaxReadFileSize bytes are read, and one byte more is
        // refused with the fixed reason.
        QTest::newRow("at the limit") << kMaxReadFileSize << true;
        QTest::newRow("one byte over") << kMaxReadFileSize + 1 << false;
    }
    void readHasASizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString path = dir.filePath("big.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size)); // sparse: costs no disk space
        file.close();
        QByteArray bytes;
        QString reason;
        QCOMPARE(readFileBytes(path, &bytes, &reason), readable);
        if (readable)
            QCOMPARE(bytes.size(), size);
        else
            QCOMPARE(reason, QString("The file is larger than 64 MB"));
    }

    void readOfMissingFileGivesTheSystemsReason()
    {
        QTemporaryDir dir;
        QByteArray bytes;
        QString reason;
        QVERIFY(!readFileBytes(dir.filePath("missing.csv"), &bytes, &reason));
        // The reason is the operating system's text for a missing file, passed on unchanged.
        QCOMPARE(reason, QString("No such file or directory"));
    }

    void writeReplacesTheFileAndLeavesNothingElse()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        writePlain(path, "old");
        QString error;
        QVERIFY(writeFileBytes(path, settingsText(), &error));
        QCOMPARE(readPlain(path), settingsText());
        // Only the target may remain, so the save's temporary file must not be left behind.
        QCOMPARE(filesIn(dir.path()), QStringList("settings.ini"));
    }

    // Every way a write can fail leaves the old file whole, no temporary file behind, and names
    // the file.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("disk full before the first byte") << "full0";
        QTest::newRow("disk full halfway") << "fullHalf";
        QTest::newRow("disk full at the last byte") << "fullLast";
        QTest::newRow("read-only file") << "readOnly";
    }
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath("Startup.ini");
        // Several sections, so a partial write would show up as a difference from these bytes.
        const QByteArray old = "[DAYS]\nRestructure=False\n[ACCOUNTS]\nRestructure=False\n[Extra]\nA=1\n";
        writePlain(path, old);
        const QByteArray replacement = settingsText();
        std::optional<SimulatedFullDisk> fullDisk;
        // Each simulated full disk takes a byte count from the 13148-byte replacement: 0, 6574 and
        // 13147. The write therefore fails before the first byte, in the middle, or one byte short
        // of the end.
        if (failure == "full0")
            fullDisk.emplace(0);
        else if (failure == "fullHalf")
            fullDisk.emplace(replacement.size() / 2);
        else if (failure == "fullLast")
            fullDisk.emplace(replacement.size() - 1);
        else
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        // Accounts that ignore file permissions can still write the read-only file, so that row is
        // skipped when the file still reports itself writable.
        if (failure == "readOnly" && QFileInfo(path).isWritable())
            QSKIP("running with rights that ignore file permissions");

        QString error;
        QVERIFY(!writeFileBytes(path, replacement, &error));
        // The error names the file with the platform's separators; the other tests compare the
        // plain path, which is the same on Unix.
        QCOMPARE(error, "Unable to write to " + QDir::toNativeSeparators(path));
        QCOMPARE(readPlain(path), old);
        QCOMPARE(filesIn(dir.path()), QStringList("Startup.ini"));
    }

    // A save renames its temporary file over the target: over a device or a FIFO (reached
    // directly or through a link) that would put a plain file in its place.
    void writeRefusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("FIFO") << false;
        QTest::newRow("link to a FIFO") << true;
    }
    void writeRefusesWhatIsNoRegularFile()
    {
#ifdef Q_OS_UNIX
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        const QString fifo = dir.filePath("device");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // With a link, the save is aimed at the link's name, while the FIFO behind it must
        // survive.
        const QString path = throughLink ? dir.filePath("export.csv") : fifo;
        if (throughLink)
            QVERIFY(QFile::link(fifo, path));
        QString error;
        QVERIFY(!writeFileBytes(path, settingsText(), &error));
        QCOMPARE(error, "Unable to write to " + path);
        // The FIFO must still exist and still not be a regular file, so nothing was renamed over
        // it.
        QVERIFY(!QFileInfo(fifo).isFile());
        QVERIFY(QFileInfo(fifo).exists());
#else
        QSKIP("FIFOs are a Unix thing");
#endif
    }

    void settingsWriteOnAFullDiskKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        writePlain(path, settingsText());
        // Any rewrite of this file needs more than the 4096 bytes the simulated disk allows, so
        // writeString must fail and keep the original.
        const SimulatedFullDisk fullDisk(4096);
        QString error;
        QVERIFY(!IniFile(path).writeString("Settings", "Maximized", "1", &error));
        QCOMPARE(error, "Unable to write to " + path);
        QCOMPARE(readPlain(path), settingsText());
    }

    void settingsWriteRefusesToReplaceAnUnreadableFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
#ifdef Q_OS_UNIX
        // The settings path itself is a FIFO: writeString must give up instead of hanging on it,
        // and must not put a regular file in its place.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#else
        QSKIP("FIFOs are a Unix thing");
#endif
        QString error;
        QVERIFY(!IniFile(path).writeString("Settings", "Maximized", "1", &error));
        QCOMPARE(error, "Unable to write to " + path);
        QVERIFY(!QFileInfo(path).isFile());
    }

    // The real thing: a buffered write that fails only when the buffer reaches a full disk.
    void writeOnARealFullFilesystemKeepsTheFile()
    {
#ifdef Q_OS_LINUX
        QTemporaryDir dir;
        // A 64k file system mounted on the temporary folder; the test is skipped when it cannot be
        // mounted.
        const TinyFilesystem filesystem(dir.path(), "64k");
        if (!filesystem.mounted())
            QSKIP(TinyFilesystem::kSkipReason);
        const QString path = dir.filePath("settings.ini");
        writePlain(path, settingsText());
        // Filled after the settings file is written, so that file exists whole and no space is
        // left for a temporary copy.
        fillUp(dir.path());

        QString error;
        QVERIFY(!IniFile(path).writeString("Settings", "Maximized", "1", &error));
        QCOMPARE(error, "Unable to write to " + path);
        QCOMPARE(readPlain(path), settingsText());
        // Only the filler and the untouched settings file may remain; a partial temporary file
        // would show up here.
        QCOMPARE(filesIn(dir.path()), QStringList({"filler", "settings.ini"}));
#else
        QSKIP("the tiny file system is mounted with Linux calls");
#endif
    }

    // The same without rights: a file size limit makes the kernel refuse the buffered bytes.
    void writeBeyondTheFileSizeLimitKeepsTheFile()
    {
#ifdef Q_OS_LINUX
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        writePlain(path, "[Settings]\nMaximized=0\n");
        const QByteArray replacement = settingsText();

        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of taking the
        // signal's default action, which ends the process.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // 1024 bytes against 13148 to write, so the write crosses the limit long before its end.
        limited.rlim_cur = 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        QString error;
        // The result is kept and checked only after the limit and the handler are restored. A
        // failing check returns at once and would leave them in force for the tests that follow.
        const bool written = writeFileBytes(path, replacement, &error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!written);
        QCOMPARE(error, "Unable to write to " + path);
        QCOMPARE(readPlain(path), QByteArray("[Settings]\nMaximized=0\n"));
        QCOMPARE(filesIn(dir.path()), QStringList("settings.ini"));
#else
        QSKIP("file size limits are set with Linux calls");
#endif
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application object; the moc include supplies the
// meta-object code for a QObject class declared in a .cpp file.
QTEST_GUILESS_MAIN(FileIoTest)
#include "tst_file_io.moc"
