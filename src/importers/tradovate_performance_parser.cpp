/*
 * Reads Tradovate Performance report CSVs, where each row pairs a buy fill with a sell fill, into
 * ParsedTrades. The first non-blank line is taken as the header and maps column names to indices,
 * with each member's current index passed as the fallback; scanLine then collects the buy dates
 * read as MM/DD/YYYY, and readLine builds one trade per row. Direction comes from which fill came
 * first; the symbol less its last two characters names the market, the whole symbol the contract.
 */
#include "importers/tradovate_performance_parser.h"

#include "core/import_parsing.h"
#include "importers/date_scan.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tj {

namespace {
constexpr int kMinimumFields = 12;
const QString kUsDate = QStringLiteral("MM/DD/YYYY");
} // namespace

bool TradovatePerformanceParser::readHeader(QStringView line, int lineNumber)
{
    // Only the first non-blank line is the header; every later call returns false so the line is
    // treated as data.
    if (m_headerLine > 0 || line.trimmed().isEmpty())
        return false;
    m_headerLine = lineNumber;
    const HeaderColumns columns = splitHeader(line, &m_splitter);
    m_headerFields = columns.size();
    m_symbol = columns.indexOf(u"symbol", m_symbol);
    m_tickSize = columns.indexOf(u"_tickSize", m_tickSize);
    m_buyFillId = columns.indexOf(u"buyFillId", m_buyFillId);
    m_sellFillId = columns.indexOf(u"sellFillId", m_sellFillId);
    m_quantity = columns.indexOf(u"qty", m_quantity);
    m_buyPrice = columns.indexOf(u"buyPrice", m_buyPrice);
    m_sellPrice = columns.indexOf(u"sellPrice", m_sellPrice);
    m_pnl = columns.indexOf(u"pnl", m_pnl);
    m_bought = columns.indexOf(u"boughtTimestamp", m_bought);
    m_sold = columns.indexOf(u"soldTimestamp", m_sold);
    // A row must reach every column read, wherever the header put it.
    m_requiredFields = kMinimumFields;
    // Example: if the header puts pnl at index 14, rows need 15 fields rather than 12.
    for (const int index : {m_symbol, m_tickSize, m_buyFillId, m_sellFillId, m_quantity, m_buyPrice,
                            m_sellPrice, m_pnl, m_bought, m_sold})
        m_requiredFields = std::max(m_requiredFields, index + 1);
    return true;
}

void TradovatePerformanceParser::scanLine(QStringView line, int lineNumber, DateScan *scan)
{
    // Lines before the header, the header itself and blank lines add no date.
    if (readHeader(line, lineNumber) || m_headerLine == 0 || line.trimmed().isEmpty())
        return;
    const QList<QStringView> &fields = m_splitter.split(line, true);
    // Short rows are passed over here; readLine reports them.
    if (fields.size() >= m_requiredFields)
        scan->addDate(parseImportDate(firstWord(fields.at(m_bought)).toString(), kUsDate));
}

QString TradovatePerformanceParser::checkScan(const DateScan &) const
{
    return m_headerLine == 0 ? QStringLiteral("CSV file is empty or has no data!") : QString();
}

LineOutcome TradovatePerformanceParser::readLine(QStringView line, int lineNumber, ParsedRow *row)
{
    ParsedTrade *trade = &row->trade;
    if (lineNumber == m_headerLine || line.trimmed().isEmpty())
        return LineOutcome::nothing();
    // r numbers lines from 1 after the header and is the row used in messages and fill sequences.
    const int r = lineNumber - m_headerLine;
    const QList<QStringView> &fields = m_splitter.split(line, true);
    if (fields.size() < m_requiredFields)
        return LineOutcome::skip(tooFewFieldsMessage("row", r, m_requiredFields, line));
    // Too few fields skips only the row, but more fields than the header has stops the whole
    // import.
    if (fields.size() > m_headerFields)
        return LineOutcome::stop(tooManyFieldsMessage(r, fields.size(), m_headerFields));

    const QString buyStamp = fields.at(m_bought).toString();
    const QString sellStamp = fields.at(m_sold).toString();
    const QTime buyTime = parseTimeOfDay(buyStamp);
    const QTime sellTime = parseTimeOfDay(sellStamp);
    if (!buyTime.isValid() || !sellTime.isValid())
        return LineOutcome::fail(rowMessage(QStringLiteral("Invalid time of day at row "), r,
                                            buyTime.isValid() ? sellStamp : buyStamp));
    const QString dateText = firstWord(buyStamp);
    const QDate date = parseImportDate(dateText, kUsDate);
    if (!date.isValid())
        return LineOutcome::stop(QStringLiteral("Invalid date format: ") + dateText);
    // Evening sessions cross midnight: compare the whole stamps, not the times of day.
    QDate sellDate = parseImportDate(firstWord(sellStamp), kUsDate);
    // A sell stamp without a readable date takes the buy's date.
    if (!sellDate.isValid())
        sellDate = date;
    // Long when the sell came after the buy; equal stamps count as short. Example: bought at 23:50
    // one day and sold at 00:10 the next compares dates first, so the trade is long.
    const bool isLong = std::pair(sellDate, sellTime) > std::pair(date, buyTime);

    const QStringView tickSizeText = fields.at(m_tickSize);
    const QStringView buyText = fields.at(m_buyPrice);
    const QStringView sellText = fields.at(m_sellPrice);
    const QStringView pnlText = fields.at(m_pnl);
    // One decimal separator is chosen from the prices, pnl and tick size together; when none is
    // found the import stops.
    const QChar separator = rowSeparator({buyText, sellText, pnlText, tickSizeText});
    if (separator.isNull())
        return LineOutcome::stop(
            rowMessage(QStringLiteral("Could not locate decimal separator in row "), r, buyText));

    const QStringView symbol = fields.at(m_symbol);
    const double buyPrice = readNumber(buyText, separator).value_or(0.0);
    const double sellPrice = readNumber(sellText, separator).value_or(0.0);
    const std::optional<double> tickSize = readNumber(tickSizeText, separator);
    int ticks = 0;
    if (!tickSize) // no tick size: the price difference itself, cut to a whole number
        ticks = truncateToInt(std::round((sellPrice - buyPrice) * 1e6) / 1e6);
    else if (*tickSize != 0.0)
        ticks = roundToInt((sellPrice - buyPrice) / *tickSize);

    *trade = ParsedTrade();
    trade->row = r;
    trade->date = date;
    // The market drops the symbol's last two characters; a symbol of two or fewer characters gives
    // an empty market.
    trade->market = m_texts.intern(symbol.left(qMax(0, int(symbol.size()) - 2)));
    trade->isLong = isLong;
    trade->quantity = readInteger(fields.at(m_quantity)).value_or(0);
    trade->entryPrice = isLong ? buyPrice : sellPrice;
    trade->exitPrice = isLong ? sellPrice : buyPrice;
    trade->storesExitPrice = true;
    trade->ticks = ticks;
    trade->profit = readMoney(pnlText, separator).value_or(0.0);
    trade->basis = ProfitBasis::Gross; // the report carries no fees: the market's cost applies
    trade->contract = m_texts.intern(symbol);
    // Only a positive tick size is kept, for priceRoundTrip's fallback when the market has none.
    if (tickSize && *tickSize > 0.0)
        trade->fileTickSize = *tickSize;
    const QDateTime bought = wallClockTime(date, buyTime);
    const QDateTime sold = wallClockTime(sellDate, sellTime);
    trade->entryTime = isLong ? bought : sold;
    trade->exitTime = isLong ? sold : bought;
    const QStringView buyId = fields.at(m_buyFillId);
    const QStringView sellId = fields.at(m_sellFillId);
    // Ids are used only when both fills have one; sourceIds joins them buy first, whatever the
    // direction.
    if (!buyId.isEmpty() && !sellId.isEmpty()) {
        trade->sourceIds = buyId.toString() + u'/' + sellId.toString();
        trade->entryFillId = (isLong ? buyId : sellId).toString();
        trade->exitFillId = (isLong ? sellId : buyId).toString();
    }
    return LineOutcome::trade();
}

} // namespace tj
