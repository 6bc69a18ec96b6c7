#pragma once

#include "core/journal_types.h"
#include "store/journal_database.h"
#include "ui/prompter.h"

#include <QTemporaryDir>

#include <memory>

// A fresh journal in a temporary folder with a scripted prompter installed, for GUI tests.
class JournalFixture
{
public:
    JournalFixture();
    ~JournalFixture();

    QString folder() const { return m_dir.path(); }
    tj::JournalDatabase &journal() { return *m_journal; }
    tj::ScriptedPrompter &prompter() { return m_prompter; }

    qint64 addDay(const QDate &date, qint64 account = 0, const QString &tags = {},
                  const QString &description = {});
    qint64 addTrade(qint64 idNoDays, double sumTotal, int ticksScalp = 0, const QString &setup = {});
    qint64 addChart(qint64 idNoDays, const QString &description);
    qint64 addAccount(const QString &name, bool active);
    int count(const QString &sql);
    QVariant value(const QString &sql);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<tj::JournalDatabase> m_journal;
    tj::ScriptedPrompter m_prompter;
};
