/*
 * Reads NinjaTrader 8 Trades-grid exports in two passes over the same parser object. The first
 * pass, scanLine, finds the header, fixes the delimiter and column positions, counts data lines
 * and hands each row's entry and exit stamps to the DateScan. checkScan then turns an empty file
 * or an unknown delimiter into an error. The second pass, readLine, relies on that header state
 * and the chosen date format to turn each data row into a ParsedTrade, stopping the import at the
 * first malformed row.
 */
#include "importers/nt8_trades_parser.h"

#include "core/import_parsing.h"
#include "importers/date_scan.h"

#include <algorithm>

namespace tj {

namespace {
// The default layout's last column read is Commission at index 14, so no row may be shorter than
// 15 fields even when the header places every column earlier.
constexpr int kMinimumFields = 15;
} // namespace

// Only the first non-blank line is taken as the header. Once m_headerLine is set, every later call
// returns false, so the header is read once, in the scan pass. A true result means the line was
// the header even when its delimiter was not recognised; the columns then keep their defaults and
// checkScan reports the delimiter.
bool Nt8TradesParser::readHeader(QStringView line, int lineNumber)
{
    if (m_headerLine > 0 || line.trimmed().isEmpty())
        return false;
    m_headerLine = lineNumber;
    const QChar delimiter = headerDelimiter(line);
    m_splitter.setDelimiter(delimiter);
    if (delimiter.isNull())
        return true;
    m_splitter.setDelimiter(delimiter);
    const HeaderColumns columns(m_splitter.split(line, true));
    m_headerFields = columns.size();
    m_instrument = columns.indexOf(u"Instrument", m_instrument);
    m_account = columns.indexOf(u"Account", m_account);
    m_position = columns.indexOf(u"Market pos.", m_position);
    m_quantity = columns.indexOf(u"Qty", m_quantity);
    m_entryPrice = columns.indexOf(u"Entry price", m_entryPrice);
    m_exitPrice = columns.indexOf(u"Exit price", m_exitPrice);
    m_entryTime = columns.indexOf(u"Entry time", m_entryTime);
    m_exitTime = columns.indexOf(u"Exit time", m_exitTime);
    m_profit = columns.indexOf(u"Profit", m_profit);
    m_commission = columns.indexOf(u"Commission", m_commission);
    // Every header column whose name contains "fee" adds to the commission. These columns are not
    // part of m_requiredFields, so readLine treats one lying beyond a short row as empty.
    m_feeColumns = columns.indexesContaining(u"fee");
    // A row must reach every column read, wherever the header put it.
    m_requiredFields = kMinimumFields;
    // Exit time is left out because both passes check it against the row length, so a file without
    // it still loads. Example: Commission found at index 20 raises the requirement to 21 fields.
    for (const int index : {m_instrument, m_account, m_position, m_quantity, m_entryPrice, m_exitPrice,
                            m_entryTime, m_profit, m_commission})
        m_requiredFields = std::max(m_requiredFields, index + 1);
    return true;
}

void Nt8TradesParser::scanLine(QStringView line, int lineNumber, DateScan *scan)
{
    // Blank lines and the lines up to and including the header carry no dates.
    if (readHeader(line, lineNumber) || m_headerLine == 0 || line.trimmed().isEmpty())
        return;
    // With no delimiter the line is only counted, so checkScan can tell an unknown delimiter apart
    // from a file with no data rows.
    if (m_splitter.delimiter().isNull()) {
        ++m_dataLines;
        return;
    }
    ++m_dataLines;
    const QList<QStringView> &fields = m_splitter.split(line, false);
    // A short row is counted but not dated; readLine stops the import on it later.
    if (fields.size() < m_requiredFields)
        return;
    const QStringView entry = fields.at(m_entryTime).trimmed();
    const QStringView exit = m_exitTime < fields.size() ? fields.at(m_exitTime).trimmed() : QStringView();
    // A row without an exit stamp is scanned with its entry stamp twice.
    scan->addStamps(rowOf(lineNumber), entry, exit.isEmpty() ? entry : exit);
    noteAccount(fields.at(m_account));
}

// An empty string means the file can be read; the date scan is not consulted here.
QString Nt8TradesParser::checkScan(const DateScan &) const
{
    if (m_headerLine == 0 || m_dataLines == 0)
        return QStringLiteral("CSV file is empty or has no data!");
    if (m_splitter.delimiter().isNull())
        return QStringLiteral("Unknown CSV delimiter!");
    return QString();
}

LineOutcome Nt8TradesParser::readLine(QStringView line, int lineNumber, ParsedRow *row)
{
    ParsedTrade *trade = &row->trade;
    // The header is recognised by its line number, since readHeader is not called in this pass.
    if (lineNumber == m_headerLine)
        return LineOutcome::nothing();
    if (line.trimmed().isEmpty())
        return LineOutcome::nothing();
    // Rows are numbered from the header: the line right after it is row 1.
    const int r = rowOf(lineNumber);
    const QList<QStringView> &fields = m_splitter.split(line, false);
    // Too few fields for the columns read, or more fields than the header has, both stop the
    // import at this row.
    if (fields.size() < m_requiredFields)
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid CSV line at row "), r, line));
    if (fields.size() > m_headerFields)
        return LineOutcome::stop(tooManyFieldsMessage(r, fields.size(), m_headerFields));

    const QStringView dateText = firstWord(fields.at(m_entryTime).trimmed());
    // The date is parsed only when its text differs from the previous row's. The isNull test
    // forces a parse on the first row, while the cached text still holds its initial null value.
    if (dateText != m_lastDateText || m_lastDateText.isNull()) {
        m_lastDateText = dateText.toString();
        m_lastDate = parseImportDate(m_lastDateText, m_dateFormat);
    }
    // An unreadable date is cached too, so this test runs on every row, not only after a parse.
    if (!m_lastDate.isValid())
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid date format at row "), r, dateText));

    const QStringView entryText = fields.at(m_entryPrice);
    const QStringView exitText = fields.at(m_exitPrice);
    const QStringView profitText = fields.at(m_profit);
    const QStringView commissionText = fields.at(m_commission);
    // The decimal separator is decided per row from its four amounts, so all of that row's prices
    // and money are read with the same separator.
    const QChar separator = rowSeparator({entryText, exitText, profitText, commissionText});
    if (separator.isNull())
        return LineOutcome::stop(
            rowMessage(QStringLiteral("Could not locate decimal separator in row "), r, entryText));
    const auto entry = readNumber(entryText, separator);
    if (!entry)
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid price format at row "), r, entryText));
    const auto exit = readNumber(exitText, separator);
    if (!exit)
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid price format at row "), r, exitText));
    const auto profit = readMoney(profitText, separator);
    if (!profit)
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid profit format at row "), r, profitText));
    auto fees = readMoney(commissionText, separator);
    if (!fees)
        return LineOutcome::stop(
            rowMessage(QStringLiteral("Invalid fees format at row "), r, commissionText));
    // Example: a Commission of 2.50 and a fee column of 1.20 give fees of 3.70. Empty fee fields
    // add nothing.
    for (const int column : std::as_const(m_feeColumns)) {
        const QStringView feeText = column < fields.size() ? fields.at(column) : QStringView();
        if (feeText.trimmed().isEmpty())
            continue;
        const auto fee = readMoney(feeText, separator);
        if (!fee)
            return LineOutcome::stop(rowMessage(QStringLiteral("Invalid fees format at row "), r, feeText));
        *fees += *fee;
    }
    const auto quantity = readInteger(fields.at(m_quantity));
    if (!quantity)
        return LineOutcome::stop(
            rowMessage(QStringLiteral("Invalid integer in Qty field at row "), r, fields.at(m_quantity)));

    *trade = ParsedTrade();
    trade->row = r;
    trade->date = m_lastDate;
    trade->account = m_texts.intern(fields.at(m_account).trimmed());
    // The market priced with is the instrument's first word; the contract keeps the whole trimmed
    // instrument.
    trade->market = m_texts.intern(firstWord(fields.at(m_instrument)));
    // Any position other than LONG, in any letter case, is filed as short.
    trade->isLong = fields.at(m_position).trimmed().compare(QLatin1String("LONG"), Qt::CaseInsensitive) == 0;
    trade->quantity = *quantity;
    trade->entryPrice = *entry;
    trade->exitPrice = *exit;
    trade->profit = *profit;
    trade->fees = *fees;
    trade->basis = ProfitBasis::GrossOrNet;
    trade->contract = m_texts.intern(fields.at(m_instrument).trimmed());
    trade->entryTime = stampDateTime(m_lastDate, fields.at(m_entryTime).trimmed());
    // When the exit column lies past a short row, exitTime stays invalid.
    if (m_exitTime >= 0 && m_exitTime < fields.size()) {
        const QStringView exitStamp = fields.at(m_exitTime).trimmed();
        const QStringView exitDate = firstWord(exitStamp);
        // Most trades end on the day they began: that date has been read already.
        trade->exitTime = stampDateTime(
            exitDate == m_lastDateText ? m_lastDate : parseImportDate(exitDate.toString(), m_dateFormat),
            exitStamp);
    }
    return LineOutcome::trade();
}

} // namespace tj
