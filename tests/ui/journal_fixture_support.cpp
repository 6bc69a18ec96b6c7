#include "journal_fixture_support.h"

#include "store/chart_repository.h"
#include "store/day_repository.h"
#include "store/lookup_repositories.h"
#include "store/trade_repository.h"

#include <QDir>
#include <QSqlQuery>
#include <QtGlobal>

using namespace tj;

JournalFixture::JournalFixture()
{
    QString error;
    if (!JournalDatabase::createJournal(m_dir.path(), &error))
        qFatal("%s", qPrintable(error));
    m_journal = std::make_unique<JournalDatabase>(QDir(m_dir.path()).filePath(kJournalFileName));
    if (!m_journal->open(&error))
        qFatal("%s", qPrintable(error));
    Prompter::setInstance(&m_prompter);
}

JournalFixture::~JournalFixture()
{
    Prompter::setInstance(nullptr);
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
    if (!DayRepository(m_journal->connection()).insert(&day, {}, &error))
        qFatal("%s", qPrintable(error));
    return day.idNoDays;
}

qint64 JournalFixture::addTrade(qint64 idNoDays, double sumTotal, int ticksScalp, const QString &setup)
{
    Trade trade;
    trade.idNoDays = idNoDays;
    trade.sumTotal = sumTotal;
    trade.ticksScalp = ticksScalp;
    trade.tradeSetup = setup;
    trade.market = QStringLiteral("ES");
    QString error;
    if (!TradeRepository(m_journal->connection()).insert(&trade, &error))
        qFatal("%s", qPrintable(error));
    return trade.idNoTrade;
}

qint64 JournalFixture::addChart(qint64 idNoDays, const QString &description)
{
    DayChart chart;
    chart.idNoDays = idNoDays;
    chart.description = description;
    QString error;
    if (!ChartRepository(m_journal->connection()).insert(&chart, &error))
        qFatal("%s", qPrintable(error));
    return chart.idNoDayChart;
}

qint64 JournalFixture::addAccount(const QString &name, bool active)
{
    Account account;
    account.description = name;
    QString error;
    if (!AccountRepository(m_journal->connection()).insert(&account, active, &error))
        qFatal("%s", qPrintable(error));
    return account.idNoAccount;
}

int JournalFixture::count(const QString &sql)
{
    return value(sql).toInt();
}

QVariant JournalFixture::value(const QString &sql)
{
    QSqlQuery query(m_journal->connection());
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}
