#pragma once

#include "core/work_reporter.h"
#include "store/journal_database.h"

#include <QList>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>

namespace tj::test {

// Records everything an import says and answers its questions from a queue (empty: Cancel/No).
class RecordingReporter : public WorkReporter
{
public:
    struct Message
    {
        QString kind; // "warning", "information", "okcancel", "yesno", "yesnocancel"
        QString text;
    };

    std::deque<bool> answers;
    std::deque<YesNoCancel> choices; // Yes/No/Cancel questions; empty answers Cancel
    QList<Message> messages;
    QList<int> progress;
    int maximum = -1;
    std::function<void()> onQuestion; // runs before a question is answered

    void setProgressRange(int, int max) override { maximum = max; }
    void setProgress(int value) override { progress.append(value); }
    void warning(const QString &text) override { messages.append({QStringLiteral("warning"), text}); }
    void information(const QString &text) override { messages.append({QStringLiteral("information"), text}); }
    bool askOkCancel(const QString &text) override { return answer(QStringLiteral("okcancel"), text); }
    bool askYesNo(const QString &text) override { return answer(QStringLiteral("yesno"), text); }
    YesNoCancel askYesNoCancel(const QString &text) override;

    QStringList textsOf(const QString &kind) const;

private:
    bool answer(const QString &kind, const QString &text);
};

// A fresh journal in a temporary folder, opened.
class TestJournal
{
public:
    TestJournal();
    bool isValid() const { return m_valid; }
    JournalDatabase &database() { return *m_database; }
    QString folder() const { return m_dir.path(); }
    QString filePath() const;

    // Writes a file into the temporary folder and returns its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;

    QVariant scalar(const QString &statement) const;
    void exec(const QString &statement) const;
    // Rows of a statement, each row's values joined by "|" (null as "NULL").
    QStringList rows(const QString &statement) const;
    // Every trade in the order it was filed, as "date|market|entry|target|contracts|total|ticks|long|fees"
    // (the date is its day's).
    QStringList importedTrades() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<JournalDatabase> m_database;
    bool m_valid = false;
};

QString fixture(const QString &name);

// Base of the import test cases: every test function runs in English (United States) with today
// pinned to 2025-06-01, and the defaults come back after it.
class ImportTestCase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
};

} // namespace tj::test
