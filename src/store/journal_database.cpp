#include "store/journal_database.h"

#include "store/reader_yield.h"
#include "store/sql_util.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <tuple>

#include <sqlite3.h>

namespace tj {

QString journalFilePath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(kJournalFileName));
}

QString journalFolder(const QString &commandLineFolder)
{
    if (!commandLineFolder.isEmpty())
        return QDir::cleanPath(QDir(commandLineFolder).absolutePath());
    const QString fromEnvironment = qEnvironmentVariable("TOLVANE_JOURNAL_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(QDir(fromEnvironment).absolutePath());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).filePath(QStringLiteral("TolvaneJournal"));
}

namespace {

// How long a write waits for a lock held by another program before it fails.
constexpr int kBusyTimeoutMs = 5000;

// Declared types follow SQLite's affinity rules so that each column stores and returns its
// logical type; keys are rowid aliases assigned by SQLite.
const char *const kSchema[] = {
    // Notes come last: the day list reads every other column, and SQLite would otherwise walk
    // the notes' overflow pages to reach the columns stored after them.
    "CREATE TABLE Days (IdNoDays INTEGER PRIMARY KEY AUTOINCREMENT, DayNo INTEGER, MonthNo INTEGER,"
    " YearNo INTEGER, Date DATE NOT NULL, Tags VARCHAR(100), Description VARCHAR(100), SumTrades DOUBLE,"
    " IdNoAccount INTEGER NOT NULL DEFAULT 0, Notes BLOB)",
    "CREATE TABLE Trades (IdNoTrade INTEGER PRIMARY KEY AUTOINCREMENT, IdNoDays INTEGER NOT NULL,"
    " IdNoMarket INTEGER, IdNoAccount INTEGER, ContScalp INTEGER, ContRunner INTEGER, TicksScalp INTEGER,"
    " TicksRunner INTEGER, SumFees DOUBLE, SumScalp DOUBLE, SumRunner DOUBLE, SumTotal DOUBLE,"
    " LongOrShort BOOLEAN, Tags VARCHAR(100), Description VARCHAR(50), TradeNote BLOB, PriceEntry DOUBLE,"
    " PriceTargetRunner DOUBLE, PriceTargetScalp DOUBLE, Market VARCHAR(20), TradeSetup VARCHAR(30))",
    "CREATE TABLE DayCharts (IdNoDayChart INTEGER PRIMARY KEY AUTOINCREMENT, IdNoDays INTEGER NOT NULL,"
    " Description VARCHAR(50), DayChart BLOB)",
    "CREATE TABLE Markets (IdNoMarket INTEGER PRIMARY KEY AUTOINCREMENT, MarketName VARCHAR(30),"
    " TickValue DOUBLE NOT NULL, TickSize DOUBLE NOT NULL, TickId VARCHAR(10) NOT NULL, Cost DOUBLE)",
    "CREATE TABLE Setups (SetupName VARCHAR(25), Description VARCHAR(100))",
    "CREATE TABLE Accounts (IdNoAccount INTEGER PRIMARY KEY AUTOINCREMENT, Description VARCHAR(50),"
    " IdNoAcType INTEGER, AcType VARCHAR(20), isActive INTEGER NOT NULL DEFAULT 1)",
};

struct StarterMarket
{
    const char *tickId;
    const char *name;
    double tickSize;
    double tickValue;
};

const StarterMarket kStarterMarkets[] = {
    {"ES", "E-mini S&P 500", 0.25, 12.50},
    {"MES", "Micro E-mini S&P 500", 0.25, 1.25},
    {"NQ", "E-mini Nasdaq-100", 0.25, 5.00},
    {"MNQ", "Micro E-mini Nasdaq-100", 0.25, 0.50},
    {"YM", "E-mini Dow", 1.0, 5.00},
    {"MYM", "Micro E-mini Dow", 1.0, 0.50},
    {"RTY", "E-mini Russell 2000", 0.10, 5.00},
    {"M2K", "Micro E-mini Russell 2000", 0.10, 0.50},
    {"CL", "Crude Oil", 0.01, 10.00},
    {"MCL", "Micro Crude Oil", 0.01, 1.00},
    {"GC", "Gold", 0.10, 10.00},
    {"MGC", "Micro Gold", 0.10, 1.00},
    {"6E", "Euro FX", 0.00005, 6.25},
};

bool run(QSqlQuery &query, const QString &statement, QString *error)
{
    if (query.exec(statement))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

// The journal's tables with the key column each has had from the first version on.
const std::pair<const char *, const char *> kJournalTableKeys[] = {
    {"days", "IdNoDays"},      {"trades", "IdNoTrade"}, {"daycharts", "IdNoDayChart"},
    {"markets", "IdNoMarket"}, {"setups", "SetupName"}, {"accounts", "IdNoAccount"},
};

// False when the open file is not a journal: it holds none of the journal's tables, or a table of
// one of their names without that table's key column (another program's "days" or "accounts").
// Decided before anything is written, so another program's database is never changed. A view
// counts: it may stand in for a table. Other trouble, such as a damaged file, is left to the steps
// that follow, which report it in their own words.
bool holdsJournalTables(const QSqlDatabase &db, const QString &filePath, QString *error)
{
    QSqlQuery query(db);
    bool journal = true;
    if (query.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type IN ('table', 'view')"))) {
        QStringList present;
        while (query.next())
            present << query.value(0).toString();
        query.finish();
        int found = 0;
        for (const auto &[table, key] : kJournalTableKeys) {
            if (!present.contains(QLatin1String(table)))
                continue;
            ++found;
            // A table that cannot be read (a damaged file) is left to the steps that follow.
            bool hasKey = !query.exec(
                QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(QLatin1String(table)));
            while (!hasKey && query.next())
                hasKey = query.value(0).toString().compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
            hasKey = hasKey || query.lastError().isValid();
            query.finish();
            journal = journal && hasKey;
        }
        journal = journal && found > 0;
    } else {
        journal = query.lastError().nativeErrorCode() != QLatin1String("26"); // SQLITE_NOTADB
    }
    if (!journal && error)
        *error = QStringLiteral("The file %1 is not a Tolvane Journal database.")
                     .arg(QDir::toNativeSeparators(filePath));
    return journal;
}

// Copies the whole database of `source` into a new file with SQLite's online backup.
bool copyDatabase(sqlite3 *source, const QString &target, QString *error)
{
    sqlite3 *destination = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &destination,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main")) {
            for (int attempt = 0; attempt < 20; ++attempt) {
                rc = sqlite3_backup_step(backup, -1);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    break;
                sqlite3_sleep(50);
            }
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = finished;
        } else {
            rc = sqlite3_errcode(destination);
        }
    }
    if (rc != SQLITE_OK && error)
        *error = destination ? QString::fromUtf8(sqlite3_errmsg(destination))
                             : QString::fromUtf8(sqlite3_errstr(rc));
    if (sqlite3_close(destination) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        if (error)
            *error = QStringLiteral("the copy could not be closed");
    }
    return rc == SQLITE_OK;
}

// A copy being written carries this suffix until it is complete, so a copy cut short (a kill, a
// power cut) is never taken for a backup.
const QLatin1String kPartialSuffix(".partial");

struct BackupFile
{
    QString name;
    QString stamp; // yyyyMMdd-HHmmss from the name
    QDateTime modified;
    int number = 1; // the n of "-n" that tells copies of one second apart
};

// Keeps the newest `kept` backups of the folder, ordered by the time in their names, then by when
// they were written and their number, and removes copies that were cut short: those still under
// their temporary name, and those with SQLite's rollback journal beside them (a copy that was
// interrupted by older versions of the program).
void pruneBackups(const QString &folder, int kept)
{
    static const QRegularExpression pattern(
        QStringLiteral("^SQTolvaneJournal-(\\d{8}-\\d{6})-[A-Za-z0-9-]+?(?:-(\\d+))?\\.db$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QList<BackupFile> backups;
    for (const QString &name : names) {
        if (!name.startsWith(QLatin1String("SQTolvaneJournal-")))
            continue;
        const QString journalOf = name.endsWith(QLatin1String("-journal")) ? name.chopped(8) : QString();
        if (name.endsWith(kPartialSuffix) || (!journalOf.isEmpty() && journalOf.endsWith(kPartialSuffix))) {
            QFile::remove(dir.filePath(name));
            continue;
        }
        if (!journalOf.isEmpty() && pattern.match(journalOf).hasMatch()) {
            QFile::remove(dir.filePath(journalOf));
            QFile::remove(dir.filePath(name));
            continue;
        }
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch() || names.contains(name + QLatin1String("-journal")))
            continue;
        const QString number = match.captured(2);
        backups.append({name, match.captured(1), QFileInfo(dir.filePath(name)).lastModified(),
                        number.isEmpty() ? 1 : number.toInt()});
    }
    std::sort(backups.begin(), backups.end(), [](const BackupFile &a, const BackupFile &b) {
        return std::tie(a.stamp, a.modified, a.number) < std::tie(b.stamp, b.modified, b.number);
    });
    for (qsizetype i = 0; i < backups.size() - kept; ++i)
        QFile::remove(dir.filePath(backups.at(i).name));
}

} // namespace

JournalDatabase::JournalDatabase(const QString &filePath)
    : m_filePath(filePath), m_connectionName(QStringLiteral("journal-") + QUuid::createUuid().toString())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_filePath);
}

JournalDatabase::~JournalDatabase()
{
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool JournalDatabase::open(QString *error)
{
    QSqlDatabase db = connection();
    if (db.isOpen())
        return true;
    // SQLite would create a missing file silently; a journal must exist before it is opened.
    if (!QFileInfo::exists(m_filePath)) {
        if (error)
            *error = QStringLiteral("unable to open database file: ") + QDir::toNativeSeparators(m_filePath);
        return false;
    }
    db.setDatabaseName(m_filePath);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (!holdsJournalTables(db, m_filePath, error)) {
        db.close();
        return false;
    }
    // A write that finds the file busy asks the background integrity check to step aside.
    installYieldingBusyHandler(sqliteHandle(db), kBusyTimeoutMs);
    // Reading through a memory map keeps the day list fast when large notes spread the days
    // over many pages; writes still go through the normal journal.
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA mmap_size = 268435456"));
    return true;
}

void JournalDatabase::close()
{
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::database(m_connectionName, false).close();
}

bool JournalDatabase::isOpen() const
{
    return connection().isOpen();
}

QSqlDatabase JournalDatabase::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool JournalDatabase::backupJournal(const QString &reason, QString *error, QString *backupPath)
{
    QString path;
    if (!backupJournalPending(reason, error, &path))
        return false;
    settleBackup(path, true);
    if (backupPath)
        *backupPath = path;
    return true;
}

void JournalDatabase::settleBackup(const QString &backupPath, bool workWrote)
{
    if (backupPath.isEmpty())
        return;
    if (workWrote)
        pruneBackups(QFileInfo(backupPath).absolutePath(), kBackupsKept);
    else
        QFile::remove(backupPath);
}

bool JournalDatabase::backupJournalPending(const QString &reason, QString *error, QString *backupPath)
{
    sqlite3 *source = sqliteHandle(connection());
    if (!source) {
        if (error)
            *error = QStringLiteral("The journal is not open.");
        return false;
    }
    const QString folder = QFileInfo(m_filePath).absoluteDir().filePath(QStringLiteral("backups"));
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Unable to create the folder ") + QDir::toNativeSeparators(folder);
        return false;
    }
    QString cleanReason = reason;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9-]"));
    cleanReason.replace(unsafe, QStringLiteral("-"));
    const QString base = QStringLiteral("SQTolvaneJournal-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-")) +
                         cleanReason;
    // Two backups within one second each keep their own copy.
    QString target = QDir(folder).filePath(base + QStringLiteral(".db"));
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = QDir(folder).filePath(base + QStringLiteral("-%1.db").arg(n));

    // The copy takes its name only when it is complete.
    const QString partial = target + kPartialSuffix;
    QString reasonText;
    const bool copied = copyDatabase(source, partial, &reasonText);
    if (!copied || !QFile::rename(partial, target)) {
        if (copied)
            reasonText = QStringLiteral("the copy could not be renamed");
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
        if (error)
            *error = QStringLiteral("Unable to back up the journal to %1: %2")
                         .arg(QDir::toNativeSeparators(target), reasonText);
        return false;
    }
    if (backupPath)
        *backupPath = target;
    return true;
}

bool JournalDatabase::backupJournalFile(const QString &filePath, const QString &reason, QString *error,
                                        QString *backupPath)
{
    JournalDatabase journal(filePath);
    return journal.open(error) && journal.backupJournal(reason, error, backupPath);
}

bool JournalDatabase::isJournalOwnFile(const QString &journalFile, const QString &path)
{
    // The folder's canonical path also resolves a link to the folder; a target that does not
    // exist yet is compared by its canonical folder and its name.
    const auto resolved = [](const QString &file) {
        const QFileInfo info(file);
        if (info.exists())
            return info.canonicalFilePath();
        const QString folder = info.absoluteDir().canonicalPath();
        return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
    };
    const QString target = resolved(path);
    const QString journal = resolved(journalFile);
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        if (target == journal + QLatin1String(suffix))
            return true;
    }
    const QString backups = QFileInfo(journal).absoluteDir().filePath(QStringLiteral("backups"));
    return QFileInfo(target).absolutePath() == resolved(backups);
}

bool JournalDatabase::createJournal(const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Unable to create the folder ") + QDir::toNativeSeparators(folder);
        return false;
    }
    const QString filePath = journalFilePath(folder);
    if (QFileInfo::exists(filePath)) {
        if (error)
            *error = QStringLiteral("A journal already exists at ") + QDir::toNativeSeparators(filePath);
        return false;
    }

    bool ok = false;
    const QString name = QStringLiteral("create-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(filePath);
        if (db.open()) {
            QSqlQuery query(db);
            ok = db.transaction();
            for (const char *statement : kSchema)
                ok = ok && run(query, QString::fromLatin1(statement), error);
            for (const JournalIndex &index : kJournalIndexes)
                ok = ok && run(query, QString::fromLatin1(index.statement), error);
            ok = ok && run(query,
                           QStringLiteral("INSERT INTO Accounts (IdNoAccount, Description, isActive)"
                                          " VALUES (0, 'Default account', 1)"),
                           error);
            if (ok) {
                query.prepare(
                    QStringLiteral("INSERT INTO Markets (MarketName, TickValue, TickSize, TickId, Cost)"
                                   " VALUES (:name, :value, :size, :id, 0)"));
                for (const StarterMarket &market : kStarterMarkets) {
                    query.bindValue(QStringLiteral(":name"), QString::fromUtf8(market.name));
                    query.bindValue(QStringLiteral(":value"), market.tickValue);
                    query.bindValue(QStringLiteral(":size"), market.tickSize);
                    query.bindValue(QStringLiteral(":id"), QString::fromLatin1(market.tickId));
                    if (!query.exec()) {
                        ok = false;
                        if (error)
                            *error = query.lastError().text();
                        break;
                    }
                }
            }
            ok = ok ? db.commit() : (db.rollback(), false);
            query.finish();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok)
        QFile::remove(filePath);
    return ok;
}

} // namespace tj
