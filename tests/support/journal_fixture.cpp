/*
 * Builds a journal for GUI tests on top of TestJournal. PinnedToday is the first base, so it pins
 * the clock and locale before the journal is created and unpins them after the journal base is
 * gone. The constructor installs the fixture's scripted prompter as the global instance, and the
 * destructor removes it. Each add method inserts one row through a repository on the journal's
 * connection, ends the run with qFatal on any error and returns the id read back from the object
 * it inserted.
 */
#include "journal_fixture.h"

#include "core/app_settings.h"
#include "core/clock.h"
#include "core/ini_file.h"
#include "store/chart_repository.h"
#include "store/day_repository.h"
#include "store/lookup_repositories.h"
#include "store/trade_repository.h"

#include <QLocale>

namespace tj::test {

PinnedToday::PinnedToday(const QDate &today)
{
    // The default, invalid date leaves the clock and the locale as they are.
    if (today.isValid()) {
        // The locale is set with the date so that numbers and dates in the expected texts have one
        // format.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::setToday(today);
    }
}

PinnedToday::~PinnedToday()
{
    // This runs even when nothing was pinned; the constructor itself treats an invalid date as no
    // pin.
    Clock::setToday(QDate());
}

JournalFixture::JournalFixture(const QDate &today) : PinnedToday(today)
{
    // isValid is false when the temporary folder, the journal or its opening failed, and no test
    // can run on that.
    if (!isValid())
        qFatal("cannot create a journal in %s", qPrintable(folder()));
    Prompter::setInstance(&m_prompter);
}

JournalFixture::~JournalFixture()
{
    Prompter::setInstance(nullptr);
}

void JournalFixture::leaveOutNotesTemplate()
{
    QString error;
    // Writes AddTemplate = false in the Settings section of the settings file in the journal's
    // folder.
    if (!IniFile(settingsFilePath(folder()))
             .writeBool(QStringLiteral("Settings"), QStringLiteral("AddTemplate"), false, &error))
        qFatal("%s", qPrintable(error));
}

qint64 JournalFixture::addDay(const QDate &date, qint64 account, const QString &tags,
                              const QString &description)
{
    Day day;
    day.date = date;
    day.idNoAccount = account;
    day.tags = tags;
    day.description = description;
    QString error;
    if (!DayRepository(database().connection()).insert(&day, {}, &error))
        qFatal("%s", qPrintable(error));
    // The id is read from the day that insert was given, after the insert has run.
    return day.idNoDays;
}

qint64 JournalFixture::addTrade(qint64 idNoDays, double sumTotal, int ticksScalp, const QString &setup)
{
    Trade trade;
    trade.idNoDays = idNoDays;
    trade.sumTotal = sumTotal;
    trade.ticksScalp = ticksScalp;
    trade.tradeSetup = setup;
    // Every trade this overload makes gets the market "ES".
    trade.market = QStringLiteral("ES");
    return addTrade(trade);
}

// Taken by value, so the insert can write the new id into this copy.
qint64 JournalFixture::addTrade(Trade trade)
{
    QString error;
    if (!TradeRepository(database().connection()).insert(&trade, &error))
        qFatal("%s", qPrintable(error));
    return trade.idNoTrade;
}

qint64 JournalFixture::addChart(qint64 idNoDays, const QString &description, const QByteArray &picture)
{
    DayChart chart;
    chart.idNoDays = idNoDays;
    chart.description = description;
    chart.picture = picture;
    QString error;
    if (!ChartRepository(database().connection()).insert(&chart, &error))
        qFatal("%s", qPrintable(error));
    return chart.idNoDayChart;
}

qint64 JournalFixture::addAccount(const QString &name, bool active)
{
    Account account;
    account.description = name;
    QString error;
    if (!AccountRepository(database().connection()).insert(&account, active, &error))
        qFatal("%s", qPrintable(error));
    return account.idNoAccount;
}

} // namespace tj::test
