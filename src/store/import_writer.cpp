#include "store/import_writer.h"

#include "core/import_parsing.h"
#include "store/journal_database.h"

#include <QSqlError>
#include <QVariant>

namespace tj {

namespace {

constexpr int kMarketWidth = 20;       // Trades.Market
constexpr int kDescriptionWidth = 100; // Days.Description

QVariant optionalValue(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

} // namespace

ImportWriter::ImportWriter(JournalDatabase &database) : m_database(database) {}

ImportWriter::~ImportWriter()
{
    if (m_active)
        finish(nullptr);
}

bool ImportWriter::prepare(QSqlQuery &query, const QString &statement, QString *error)
{
    query = QSqlQuery(m_database.connection());
    if (query.prepare(statement))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

bool ImportWriter::exec(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

bool ImportWriter::begin(QString *error)
{
    m_days.clear();
    m_markets.clear();
    m_tradesWritten = 0;
    if (!m_prepared) {
        m_prepared =
            prepare(m_findDay,
                    QStringLiteral(
                        "SELECT IdNoDays FROM Days WHERE Date = :DateValue AND IdNoAccount = :IdNoAccount"
                        " ORDER BY IdNoDays LIMIT 1"),
                    error) &&
            prepare(m_insertDay,
                    QStringLiteral(
                        "INSERT INTO Days (Date, Description, DayNo, MonthNo, YearNo, SumTrades, IdNoAccount)"
                        " VALUES (:Date, :Description, :DayNo, :MonthNo, :YearNo, 0, :IdNoAccount)"),
                    error) &&
            prepare(m_insertTrade,
                    QStringLiteral(
                        "INSERT INTO Trades (IdNoDays, Market, PriceEntry, PriceTargetScalp, ContScalp,"
                        " SumTotal, TicksScalp, LongOrShort, SumFees) VALUES (:IdNoDays, :Market,"
                        " :PriceEntry, :PriceTargetScalp, :ContScalp, :SumTotal, :TicksScalp,"
                        " :LongOrShort, :SumFees)"),
                    error) &&
            prepare(m_addToDay,
                    QStringLiteral("UPDATE Days SET SumTrades = COALESCE(SumTrades, 0) + :Result"
                                   " WHERE IdNoDays = :IdNoDays"),
                    error) &&
            prepare(m_findMarket,
                    QStringLiteral("SELECT TickSize FROM Markets WHERE TickId = :TickId LIMIT 1"), error) &&
            prepare(m_savepoint, QStringLiteral("SAVEPOINT import_row"), error) &&
            prepare(m_release, QStringLiteral("RELEASE import_row"), error) &&
            prepare(m_rollbackTo, QStringLiteral("ROLLBACK TO import_row"), error);
        if (!m_prepared)
            return false;
    }
    QSqlDatabase db = m_database.connection();
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    m_active = true;
    return true;
}

bool ImportWriter::finish(QString *error)
{
    if (!m_active)
        return true;
    m_active = false;
    for (QSqlQuery *query : {&m_findDay, &m_findMarket})
        query->finish();
    QSqlDatabase db = m_database.connection();
    if (db.commit())
        return true;
    if (error)
        *error = db.lastError().text();
    db.rollback();
    return false;
}

bool ImportWriter::lookupMarketTickSize(const QString &tickId, std::optional<double> *tickSize,
                                        QString *error)
{
    const auto cached = m_markets.constFind(tickId);
    if (cached != m_markets.constEnd()) {
        *tickSize = *cached;
        return true;
    }
    m_findMarket.bindValue(QStringLiteral(":TickId"), tickId);
    if (!exec(m_findMarket, error))
        return false;
    std::optional<double> found;
    if (m_findMarket.next())
        found = m_findMarket.value(0).toDouble();
    m_findMarket.finish();
    m_markets.insert(tickId, found);
    *tickSize = found;
    return true;
}

bool ImportWriter::findOrCreateImportDay(const QDate &date, qint64 accountId, qint64 *idNoDays,
                                         QString *error)
{
    const QString dateText = formatSqlDate(date);
    const QString key = dateText + u'/' + QString::number(accountId);
    const auto cached = m_days.constFind(key);
    if (cached != m_days.constEnd()) {
        *idNoDays = *cached;
        return true;
    }
    m_findDay.bindValue(QStringLiteral(":DateValue"), dateText);
    m_findDay.bindValue(QStringLiteral(":IdNoAccount"), accountId);
    if (!exec(m_findDay, error))
        return false;
    if (m_findDay.next()) {
        *idNoDays = m_findDay.value(0).toLongLong();
        m_findDay.finish();
    } else {
        m_findDay.finish();
        m_insertDay.bindValue(QStringLiteral(":Date"), dateText);
        m_insertDay.bindValue(QStringLiteral(":Description"),
                              importDayDescription(date).left(kDescriptionWidth));
        m_insertDay.bindValue(QStringLiteral(":DayNo"), date.day());
        m_insertDay.bindValue(QStringLiteral(":MonthNo"), date.month());
        m_insertDay.bindValue(QStringLiteral(":YearNo"), date.year());
        m_insertDay.bindValue(QStringLiteral(":IdNoAccount"), accountId);
        if (!exec(m_insertDay, error))
            return false;
        *idNoDays = m_insertDay.lastInsertId().toLongLong();
    }
    m_days.insert(key, *idNoDays);
    return true;
}

bool ImportWriter::appendImportedTrade(qint64 idNoDays, const ImportedTrade &trade, QString *error)
{
    m_insertTrade.bindValue(QStringLiteral(":IdNoDays"), idNoDays);
    m_insertTrade.bindValue(QStringLiteral(":Market"), trade.market.left(kMarketWidth));
    m_insertTrade.bindValue(QStringLiteral(":PriceEntry"), trade.priceEntry);
    m_insertTrade.bindValue(QStringLiteral(":PriceTargetScalp"), optionalValue(trade.priceTargetScalp));
    m_insertTrade.bindValue(QStringLiteral(":ContScalp"), trade.contScalp
                                                              ? QVariant(*trade.contScalp)
                                                              : QVariant(QMetaType(QMetaType::Int)));
    m_insertTrade.bindValue(QStringLiteral(":SumTotal"), trade.sumTotal);
    m_insertTrade.bindValue(QStringLiteral(":TicksScalp"), trade.ticksScalp);
    m_insertTrade.bindValue(QStringLiteral(":LongOrShort"), trade.longOrShort ? 1 : 0);
    m_insertTrade.bindValue(QStringLiteral(":SumFees"), optionalValue(trade.sumFees));
    if (!exec(m_insertTrade, error))
        return false;
    m_addToDay.bindValue(QStringLiteral(":Result"), trade.sumTotal);
    m_addToDay.bindValue(QStringLiteral(":IdNoDays"), idNoDays);
    if (!exec(m_addToDay, error))
        return false;
    ++m_tradesWritten;
    return true;
}

bool ImportWriter::writeTrade(const QDate &date, qint64 accountId, const ImportedTrade &trade, QString *error)
{
    if (!exec(m_savepoint, error))
        return false;
    const QString dayKey = formatSqlDate(date) + u'/' + QString::number(accountId);
    const bool dayKnown = m_days.contains(dayKey);
    const int writtenBefore = m_tradesWritten;
    qint64 idNoDays = 0;
    if (findOrCreateImportDay(date, accountId, &idNoDays, error) &&
        appendImportedTrade(idNoDays, trade, error))
        return exec(m_release, error);
    // Undo the part of the row already written, and forget a day that no longer exists.
    m_rollbackTo.exec();
    m_release.exec();
    if (!dayKnown)
        m_days.remove(dayKey);
    m_tradesWritten = writtenBefore;
    return false;
}

} // namespace tj
