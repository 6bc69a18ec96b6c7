#pragma once

#include "core/journal_types.h"
#include "test_journal.h"
#include "ui/widgets/prompter.h"

#include <QDate>

namespace tj::test {

// Pins today's date (and the locale to US English) for the lifetime of a fixture, when given one.
class PinnedToday
{
public:
    explicit PinnedToday(const QDate &today);
    ~PinnedToday();
};

// A fresh journal for GUI tests, with a scripted prompter installed. Given a date, the test runs
// on that day in US English; the real date is back afterwards.
class JournalFixture : private PinnedToday, public TestJournal
{
public:
    explicit JournalFixture(const QDate &today = {});
    ~JournalFixture() override;

    // New days start without the notes template (the template has tests of its own).
    void leaveOutNotesTemplate();

    ScriptedPrompter &prompter() { return m_prompter; }

    qint64 addDay(const QDate &date, qint64 account = 0, const QString &tags = {},
                  const QString &description = {});
    qint64 addTrade(qint64 idNoDays, double sumTotal, int ticksScalp = 0, const QString &setup = {});
    qint64 addTrade(Trade trade);
    qint64 addChart(qint64 idNoDays, const QString &description, const QByteArray &picture = {});
    qint64 addAccount(const QString &name, bool active);

private:
    ScriptedPrompter m_prompter;
};

} // namespace tj::test
