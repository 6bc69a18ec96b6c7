#include "store/database_maintenance.h"

#include "store/reader_yield.h"
#include "store/sql_util.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

namespace tj {

namespace {

// A connection to the journal file that exists only while the object lives.
class ScratchConnection
{
public:
    // The random suffix gives each instance its own connection name, so a check and a sweep can
    // coexist without replacing each other's connection.
    ScratchConnection(const QString &filePath, bool readOnly)
        : m_name(QStringLiteral("maintenance-") + QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(filePath);
        // Waits a little for the journal's own connection to finish what it is doing.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000");
        if (readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
    }

    ~ScratchConnection()
    {
        {
            // The handle lives in an inner scope so it is released before removeDatabase, which
            // expects no QSqlDatabase copy of the connection to remain.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    // Copies are forbidden because each copy's destructor would remove the same named connection.
    ScratchConnection(const ScratchConnection &) = delete;
    ScratchConnection &operator=(const ScratchConnection &) = delete;

    // Opens the connection; a missing file is an error, never a new empty journal.
    bool open(const QString &filePath, QString *error)
    {
        // Checked before opening because a writable SQLite connection would create a missing file.
        if (!QFileInfo(filePath).isFile()) {
            *error = QStringLiteral("unable to open database file: ") + filePath;
            return false;
        }
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.open())
            return true;
        *error = db.lastError().text();
        return false;
    }

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

IntegrityCheck checkJournalIntegrity(const QString &filePath, QString *error,
                                     const std::function<bool()> &stopRequested)
{
    ScratchConnection connection(filePath, true);
    QString reason;
    if (!connection.open(filePath, &reason)) {
        setError(error, reason);
        return IntegrityCheck::CouldNotCheck;
    }
    if (stopRequested && stopRequested())
        return IntegrityCheck::Interrupted;
    const YieldingRead yielding(sqliteHandle(connection.database()));
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    // A check that SQLite breaks off because the file is damaged has found damage all the same.
    const auto stopped = [&query, &error] {
        // Every stop records the driver's error text. Only the native code decides the outcome,
        // and any code other than the two named ones gives CouldNotCheck.
        const QString code = query.lastError().nativeErrorCode();
        setError(error, query.lastError().text());
        if (code == QLatin1String("9")) // SQLITE_INTERRUPT
            return IntegrityCheck::Interrupted;
        return code == QLatin1String("11") ? IntegrityCheck::Failed // SQLITE_CORRUPT
                                           : IntegrityCheck::CouldNotCheck;
    };
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        return stopped();
    QStringList rows;
    while (query.next())
        rows.append(query.value(0).toString());
    // Errors can also surface while stepping through rows, not only at exec. In that case the rows
    // read so far are dropped and the error decides the outcome.
    if (query.lastError().isValid())
        return stopped();
    // For example, two rows describing damage give Failed, and the error then holds both lines
    // joined by a newline.
    const bool passed =
        rows.isEmpty() ||
        (rows.size() == 1 && rows.first().compare(QStringLiteral("ok"), Qt::CaseInsensitive) == 0);
    if (!passed)
        setError(error, rows.join(QLatin1Char('\n')));
    return passed ? IntegrityCheck::Passed : IntegrityCheck::Failed;
}

bool sweepJournal(const QString &filePath, QString *error)
{
    ScratchConnection connection(filePath, false);
    QString reason;
    if (!connection.open(filePath, &reason)) {
        setError(error, reason);
        return false;
    }
    QSqlQuery query(connection.database());
    if (query.exec(QStringLiteral("VACUUM")))
        return true;
    setError(error, query.lastError().text());
    return false;
}

} // namespace tj
