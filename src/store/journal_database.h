#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tj {

inline constexpr auto kJournalFileName = "SQTolvaneJournal.db";

// The indexes of a journal: created with it, and added to older journals at start.
struct JournalIndex
{
    const char *name;
    const char *statement;
};
inline constexpr JournalIndex kJournalIndexes[] = {
    {"idx_days_monthno_yearno",
     "CREATE INDEX IF NOT EXISTS idx_days_monthno_yearno ON DAYS (MONTHNO, YEARNO)"},
    {"idx_days_idnoaccount", "CREATE INDEX IF NOT EXISTS idx_days_idnoaccount ON DAYS (IdNoAccount)"},
    {"idx_trades_idnodays", "CREATE INDEX IF NOT EXISTS idx_trades_idnodays ON TRADES (IdNoDays)"},
    {"idx_trades_tradesetup", "CREATE INDEX IF NOT EXISTS idx_trades_tradesetup ON TRADES (TradeSetup)"},
    {"idx_daycharts_idnodays", "CREATE INDEX IF NOT EXISTS idx_daycharts_idnodays ON DayCharts (IdNoDays)"},
};

// The journal file of a journal folder; every path to it is built here.
QString journalFilePath(const QString &folder);
// The journal folder: --journal DIR, else TOLVANE_JOURNAL_DIR, else Documents/TolvaneJournal.
QString journalFolder(const QString &commandLineFolder);

// Owns the one connection to a journal file. Each instance has a connection name of its own, so
// tests and tools can hold several journals at once.
class JournalDatabase
{
public:
    explicit JournalDatabase(const QString &filePath);
    ~JournalDatabase();
    JournalDatabase(const JournalDatabase &) = delete;
    JournalDatabase &operator=(const JournalDatabase &) = delete;

    // Opens the journal file, which must exist. A file that holds none of the journal's tables
    // (an empty file, another program's database, no database at all) is refused with "The file
    // <path> is not a Tolvane Journal database." and left as it is.
    bool open(QString *error);
    void close();
    bool isOpen() const;
    QSqlDatabase connection() const;
    QString filePath() const { return m_filePath; }

    // Copies the open journal with SQLite's online backup into the folder "backups" beside it, as
    // "SQTolvaneJournal-YYYYMMDD-HHMMSS-<reason>.db", and keeps the newest ten of these copies. Run
    // it before work that would harm the journal if it went wrong (an import, a schema change, a
    // sweep) and do not start that work when it fails. *backupPath receives the copy's path.
    bool backupJournal(const QString &reason, QString *error, QString *backupPath = nullptr);
    static constexpr int kBackupsKept = 10;
    // For work that may end up changing nothing (an import of duplicates): the copy is made but the
    // older ones stay until settleBackup() says whether the work wrote; if it did not, the copy goes.
    bool backupJournalPending(const QString &reason, QString *error, QString *backupPath);
    void settleBackup(const QString &backupPath, bool workWrote);
    // The same for a journal file, through a connection of its own that lives for the copy (for
    // work that runs on connections of its own, such as the sweep).
    static bool backupJournalFile(const QString &filePath, const QString &reason, QString *error,
                                  QString *backupPath = nullptr);

    // True when `path`, links followed, is the journal file of `journalFile`, one of SQLite's files
    // beside it, or a file in its backups folder: files no export may write over.
    static bool isJournalOwnFile(const QString &journalFile, const QString &path);

    // Creates the folder and a fresh journal in it: the six tables and their indexes (so opening it
    // later needs no write, even on a full disk), an active account with id 0
    // (so days filed under "All" stay listed) and a starter list of common futures markets.
    static bool createJournal(const QString &folder, QString *error);

private:
    QString m_filePath;
    QString m_connectionName;
};

} // namespace tj
