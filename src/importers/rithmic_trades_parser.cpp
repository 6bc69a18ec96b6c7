#include "importers/rithmic_trades_parser.h"

#include "core/import_parsing.h"
#include "importers/date_scan.h"

namespace tj {

namespace {

// Reads the first eight characters as YYYYMMDD, so 20250314 gives 14 March 2025. A month or day
// out of range yields an invalid QDate, which readLine skips.
QDate tradeDate(QStringView first)
{
    const QStringView digits = first.left(8);
    return QDate(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
}

} // namespace

RithmicTradesParser::Kind RithmicTradesParser::classify(QStringView line)
{
    const QList<QStringView> &fields = m_splitter.split(line, true);
    if (fields.isEmpty())
        return Kind::Other;
    const QStringView first = fields.first();
    // Trade lines are recognised only after this header, which also fixes how many fields a trade
    // line may have and where Account is.
    if (first.compare(QLatin1String("Trade Date"), Qt::CaseInsensitive) == 0) {
        m_headerSeen = true;
        const HeaderColumns columns(fields);
        m_headerFields = columns.size();
        m_account = columns.indexOf(u"Account", m_account);
        return Kind::Header;
    }
    // A first field of 4 to 7 characters is a symbol line, and its last two characters are
    // dropped, so ESH5 names market ES. This test runs before the header check, so symbol lines
    // above the header also set the market.
    if (first.size() >= 4 && first.size() <= 7) {
        m_currentMarket = first.chopped(2).toString();
        return Kind::Symbol;
    }
    // A trade line needs the header already seen and eight leading digits; anything else is
    // ignored.
    if (!m_headerSeen || first.size() < 8)
        return Kind::Other;
    const QStringView digits = first.left(8);
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return Kind::Other;
    return Kind::Trade;
}

void RithmicTradesParser::scanLine(QStringView line, int, DateScan *scan)
{
    if (classify(line) != Kind::Trade)
        return;
    scan->addDate(tradeDate(m_splitter.fields().first()));
    if (m_account >= 0 && m_account < m_splitter.fields().size())
        noteAccount(m_splitter.fields().at(m_account));
}

LineOutcome RithmicTradesParser::readLine(QStringView line, int lineNumber, ParsedRow *row)
{
    ParsedTrade *trade = &row->trade;
    // m_headerFields and m_account are not reset here; the header line sets them again in this
    // pass.
    if (lineNumber == 1) { // a second pass starts as the first did
        m_headerSeen = false;
        m_currentMarket.clear();
    }
    if (classify(line) != Kind::Trade)
        return LineOutcome::nothing();
    const QList<QStringView> &fields = m_splitter.fields();
    const QStringView first = fields.first();
    const QDate date = tradeDate(first);
    if (!date.isValid())
        return LineOutcome::skip(QStringLiteral("Invalid trade date: ") + first.toString());
    // Rows of fewer than nine fields are skipped, which keeps the price fields 4 and 8 within
    // reach.
    if (fields.size() < 9)
        return LineOutcome::skip(QStringLiteral("Skipped line ") + QString::number(lineNumber) +
                                 QStringLiteral(", a trade line needs at least 9 fields: ") +
                                 line.toString());
    // The width check applies only once a header with fields has been read.
    if (m_headerFields > 0 && fields.size() > m_headerFields)
        return LineOutcome::stop(tooManyFieldsMessage(lineNumber, fields.size(), m_headerFields));

    // Prices are always read with a dot decimal point.
    const QChar dot(u'.');
    const auto priceError = [](QStringView text) {
        return QStringLiteral("Error parsing prices: ") +
               QStringLiteral("'%s' is not a valid floating point value")
                   .replace(QLatin1String("%s"), text.toString());
    };
    // A side of B, in any letter case, makes the trade long; any other side is short.
    const bool isBuy = fields.at(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
    const auto entry = readDecimal(fields.at(4), dot);
    if (!entry)
        return LineOutcome::skip(priceError(fields.at(4)));
    const auto exit = readDecimal(fields.at(8), dot);
    if (!exit)
        return LineOutcome::skip(priceError(fields.at(8)));

    double profit = 0.0;
    double fees = 0.0;
    bool amountsRead = false;
    // Fees (field 12) and profit (field 13) are read only from rows of 14 or more fields. If
    // either one fails to read, both stay 0 and amountsRead is false.
    if (fields.size() >= 14) {
        // An empty fees field is a report without costs, not an unreadable one.
        const auto readProfit = readDecimal(removeThousandsGrouping(fields.at(13), dot), dot);
        const auto readFees = fields.at(12).isEmpty()
                                  ? std::optional<double>(0.0)
                                  : readDecimal(removeThousandsGrouping(fields.at(12), dot), dot);
        amountsRead = readProfit && readFees;
        if (amountsRead) {
            profit = *readProfit;
            fees = *readFees;
        }
    }

    *trade = ParsedTrade();
    trade->row = lineNumber;
    trade->date = date;
    // An account column past this row's end gives an empty account.
    trade->account = m_account < fields.size() ? m_texts.intern(fields.at(m_account)) : QString();
    trade->market = m_currentMarket;
    if (m_currentMarket.isEmpty()) { // looked up as it stands, filed as "Rithmic" up to the next symbol
        m_currentMarket = QStringLiteral("Rithmic");
        trade->marketFiledAs = m_currentMarket;
    }
    trade->isLong = isBuy;
    // Quantity comes from field 10. It is 1 when the row is too short or the field cannot be read.
    trade->quantity = fields.size() >= 11 ? readInteger(fields.at(10)).value_or(1) : 1;
    trade->entryPrice = *entry;
    trade->exitPrice = *exit;
    trade->storesExitPrice = true;
    trade->profit = profit;
    trade->fees = fees;
    // A report that left the costs out pays the market's cost; one that could not be read, nothing.
    trade->basis = amountsRead && fees == 0.0 ? ProfitBasis::Gross : ProfitBasis::Net;
    return LineOutcome::trade();
}

} // namespace tj
