#pragma once

#include "store/journal_database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace tj::test {

// A journal opened for a test: by default a fresh one in a temporary folder that goes with the
// object; given a folder, the journal already in it.
class TestJournal
{
public:
    TestJournal();
    explicit TestJournal(const QString &existingFolder);
    virtual ~TestJournal();

    bool isValid() const { return m_valid; }
    JournalDatabase &database() { return *m_database; }
    QString folder() const { return m_folder; }
    QString filePath() const;

    // Writes a file into the journal's folder and returns its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;

    // The first value of a statement's first row; null when it gives no row.
    QVariant value(const QString &statement) const;
    int count(const QString &statement) const { return value(statement).toInt(); }
    // Runs a statement; a failing one ends the test run at once, naming it.
    void exec(const QString &statement) const;
    // Rows of a statement, each row's values joined by "|" (null as "NULL").
    QStringList rows(const QString &statement) const;

private:
    void open();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    std::unique_ptr<JournalDatabase> m_database;
    bool m_valid = false;
};

} // namespace tj::test
