/*
 * Opens a journal database for a test and runs SQL text on its one connection. The default
 * constructor creates a journal in a new temporary folder and opens it only when both steps
 * succeed; the other constructor opens the journal already in a folder. isValid tells whether the
 * open succeeded.
 */
#include "test_journal.h"

#include "test_files.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tj::test {

// m_dir is declared before m_folder, so it already exists when m_folder reads its path.
TestJournal::TestJournal() : m_dir(std::make_unique<QTemporaryDir>()), m_folder(m_dir->path())
{
    // When the folder or the journal cannot be made, m_database stays null and m_valid stays
    // false.
    if (m_dir->isValid() && JournalDatabase::createJournal(m_folder, nullptr))
        open();
}

TestJournal::TestJournal(const QString &existingFolder) : m_folder(existingFolder)
{
    open();
}

void TestJournal::open()
{
    QString error;
    m_database = std::make_unique<JournalDatabase>(filePath());
    m_valid = m_database->open(&error);
}

TestJournal::~TestJournal() = default;

QString TestJournal::filePath() const
{
    return journalFilePath(m_folder);
}

QString TestJournal::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = QDir(m_folder).filePath(name);
    test::writeFile(path, bytes);
    return path;
}

QVariant TestJournal::value(const QString &statement) const
{
    QSqlQuery query(m_database->connection());
    // A failed statement and a statement without rows both give a null QVariant, so count() reads
    // 0 for both.
    if (!query.exec(statement) || !query.next())
        return QVariant();
    return query.value(0);
}

void TestJournal::exec(const QString &statement) const
{
    QSqlQuery query(m_database->connection());
    if (!query.exec(statement))
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
}

QStringList TestJournal::rows(const QString &statement) const
{
    QStringList result;
    QSqlQuery query(m_database->connection());
    if (!query.exec(statement))
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    while (query.next()) {
        QStringList values;
        // For example, a row (1, NULL, 'x') becomes "1|NULL|x".
        for (int i = 0; i < query.record().count(); ++i)
            values.append(query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        result.append(values.join(u'|'));
    }
    return result;
}

} // namespace tj::test
