#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tj {

inline constexpr auto kJournalFileName = "SQTolvaneJournal.db";

// Owns the one connection to a journal file. Each instance has a connection name of its own, so
// tests and tools can hold several journals at once.
class JournalDatabase
{
public:
    explicit JournalDatabase(const QString &filePath);
    ~JournalDatabase();
    JournalDatabase(const JournalDatabase &) = delete;
    JournalDatabase &operator=(const JournalDatabase &) = delete;

    bool open(QString *error);
    void close();
    bool isOpen() const;
    QSqlDatabase connection() const;
    QString filePath() const { return m_filePath; }

    // Creates the folder and a fresh journal in it: the six tables, an active account with id 0
    // (so days filed under "All" stay listed) and a starter list of common futures markets.
    static bool createJournal(const QString &folder, QString *error);

private:
    QString m_filePath;
    QString m_connectionName;
};

} // namespace tj
