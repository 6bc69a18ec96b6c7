/*
 * Turns the lines of four platform exports into fills or whole trades, each parser working in two
 * passes over the same lines. In the first pass, scanLine finds the header and records column
 * positions. It then feeds each row's dates to a DateScan and its account to noteAccount, and
 * checkScan reports a missing header or column. In the second pass, readLine splits each row
 * again, checks its fields and fills a ParsedRow. It answers with a LineOutcome that files the
 * row, skips it with a warning, ignores it or stops the import. Field views come from the parser's
 * one splitter and hold only until the next line is split.
 */
#include "importers/fill_parsers.h"

#include "core/import_parsing.h"
#include "importers/date_scan.h"

#include <algorithm>

namespace tj {

namespace {

// The fields a row must reach: one past the last column read.
int fieldsToReach(std::initializer_list<int> columns)
{
    // A column of -1 adds nothing, so a missing optional column does not raise the count: columns
    // 2, 7 and -1 give 8.
    int required = 0;
    for (const int column : columns)
        required = std::max(required, column + 1);
    return required;
}

// "The file has no Price column." for the first column of the list the header lacks; empty when it
// has them all.
QString missingColumn(std::initializer_list<std::pair<int, const char *>> columns)
{
    // Checked in list order, so the message names the first missing column given.
    for (const auto &[index, name] : columns) {
        if (index < 0)
            return QStringLiteral("The file has no %1 column.").arg(QLatin1String(name));
    }
    return QString();
}

QStringView fieldAt(const QList<QStringView> &fields, int column)
{
    // A negative or out-of-range column reads as an empty view, so optional columns need no test
    // before use.
    return column >= 0 && column < fields.size() ? fields.at(column).trimmed() : QStringView();
}

// Rithmic and Tradovate contract symbols end in a month letter and a year digit: "MNQH5" is MNQ.
QStringView productOf(QStringView contract)
{
    // Contracts of two characters or fewer stay whole, so the result is empty only when the
    // contract is.
    return contract.size() > 2 ? contract.chopped(2) : contract;
}

const QString kNoData = QStringLiteral("CSV file is empty or has no data!");

} // namespace

// NinjaTrader 8 Executions -----------------------------------------------------------------------

bool Nt8ExecutionsParser::readHeader(QStringView line, int lineNumber)
{
    // Only the first non-blank line becomes the header. Every later call returns false, so the
    // caller treats that line as data.
    if (m_headerLine > 0 || line.trimmed().isEmpty())
        return false;
    m_headerLine = lineNumber;
    // splitHeader also sets the splitter's delimiter, which every row after the header is split
    // with.
    const HeaderColumns columns = splitHeader(line, &m_splitter);
    m_headerFields = columns.size();
    m_instrument = columns.indexOf(u"Instrument");
    m_action = columns.indexOf(u"Action");
    m_quantity = columns.indexOf(u"Quantity");
    m_price = columns.indexOf(u"Price");
    m_time = columns.indexOf(u"Time");
    m_id = columns.indexOf(u"ID");
    m_orderId = columns.indexOf(u"Order ID");
    m_commission = columns.indexOf(u"Commission");
    m_account = columns.indexOf(u"Account");
    // Commission, ID, Order ID and Account are optional and are left out of the count, so a row
    // may end before them.
    m_requiredFields = fieldsToReach({m_instrument, m_action, m_quantity, m_price, m_time});
    return true;
}

void Nt8ExecutionsParser::scanLine(QStringView line, int lineNumber, DateScan *scan)
{
    // The header line returns here once it has been read. Blank lines are neither counted nor
    // split.
    if (readHeader(line, lineNumber) || m_headerLine == 0 || line.trimmed().isEmpty())
        return;
    // Counted before the length test, so short rows still count as data for checkScan's empty-file
    // test.
    ++m_dataLines;
    const QList<QStringView> &fields = m_splitter.split(line, true);
    if (fields.size() < m_requiredFields)
        return;
    const QStringView time = fields.at(m_time);
    // An execution has one time, so the same stamp goes in as both entry and exit.
    scan->addStamps(rowOf(lineNumber), time, time);
    noteAccount(fieldAt(fields, m_account));
}

QString Nt8ExecutionsParser::checkScan(const DateScan &) const
{
    // A missing header or missing data takes precedence over any missing column.
    if (m_headerLine == 0 || m_dataLines == 0)
        return kNoData;
    return missingColumn({{m_instrument, "Instrument"},
                          {m_action, "Action"},
                          {m_quantity, "Quantity"},
                          {m_price, "Price"},
                          {m_time, "Time"}});
}

LineOutcome Nt8ExecutionsParser::readLine(QStringView line, int lineNumber, ParsedRow *row)
{
    // Lines up to and including the header, and blank lines, give nothing.
    if (lineNumber <= m_headerLine || line.trimmed().isEmpty())
        return LineOutcome::nothing();
    const int r = rowOf(lineNumber);
    const QList<QStringView> &fields = m_splitter.split(line, true);
    // A short row stops the whole import here. The Tradovate parsers skip such a row with a
    // warning instead.
    if (fields.size() < m_requiredFields)
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid CSV line at row "), r, line));
    if (fields.size() > m_headerFields)
        return LineOutcome::stop(tooManyFieldsMessage(r, fields.size(), m_headerFields));

    const QStringView stamp = fields.at(m_time);
    // The stamp's first word is read as a date in m_dateFormat, the format decided from the scan.
    // stampDateTime then builds the time from that date and the whole stamp.
    const QDateTime time = stampDateTime(parseImportDate(firstWord(stamp).toString(), m_dateFormat), stamp);
    if (!time.isValid())
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid date format at row "), r, stamp));
    const QStringView action = fields.at(m_action);
    // A prefix test, so any action text that begins with Buy or Sell, in any case, is accepted.
    const bool isBuy = action.startsWith(QLatin1String("Buy"), Qt::CaseInsensitive);
    if (!isBuy && !action.startsWith(QLatin1String("Sell"), Qt::CaseInsensitive))
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid action at row "), r, action));
    const QStringView priceText = fields.at(m_price);
    const QStringView commissionText = fieldAt(fields, m_commission);
    // The price decides the separator first, then the commission. With price "21050" and no
    // commission, neither holds '.' or ',', so '.' is used.
    const QChar separator = rowSeparator({priceText, commissionText});
    if (separator.isNull())
        return LineOutcome::stop(
            rowMessage(QStringLiteral("Could not locate decimal separator in row "), r, priceText));
    const auto price = readNumber(priceText, separator);
    if (!price)
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid price format at row "), r, priceText));
    const auto quantity = readInteger(fields.at(m_quantity));
    if (!quantity || *quantity <= 0)
        return LineOutcome::stop(
            rowMessage(QStringLiteral("Invalid quantity at row "), r, fields.at(m_quantity)));
    std::optional<double> fees;
    // An empty commission leaves fees unset, which is not the same as zero fees.
    if (!commissionText.isEmpty()) {
        fees = readMoney(commissionText, separator);
        if (!fees)
            return LineOutcome::stop(
                rowMessage(QStringLiteral("Invalid fees format at row "), r, commissionText));
    }

    ParsedFill &fill = row->fill;
    // The row is reused, so it is reset first: no value from the previous line survives.
    fill = ParsedFill();
    fill.row = r;
    fill.account = m_texts.intern(fieldAt(fields, m_account));
    fill.contract = m_texts.intern(fields.at(m_instrument));
    fill.market = m_texts.intern(firstWord(fields.at(m_instrument)));
    // The row number orders fills that share a time, in file order.
    fill.sequence = r;
    fill.fill.time = time;
    fill.date = time.date();
    fill.fill.isBuy = isBuy;
    fill.fill.quantity = *quantity;
    fill.fill.price = *price;
    fill.fill.fees = fees;
    fill.fill.fillId = fieldAt(fields, m_id).toString();
    fill.fill.orderId = fieldAt(fields, m_orderId).toString();
    return LineOutcome::fill();
}

// Tradovate Orders -------------------------------------------------------------------------------

bool TradovateOrdersParser::readHeader(QStringView line, int lineNumber)
{
    if (m_headerLine > 0 || line.trimmed().isEmpty())
        return false;
    m_headerLine = lineNumber;
    const HeaderColumns columns = splitHeader(line, &m_splitter);
    m_headerFields = columns.size();
    // Either header spelling is accepted. When both are present, "orderId" wins.
    m_orderId = columns.indexOf(u"orderId", columns.indexOf(u"Order ID"));
    m_account = columns.indexOf(u"Account");
    m_side = columns.indexOf(u"B/S");
    m_contract = columns.indexOf(u"Contract");
    m_product = columns.indexOf(u"Product");
    m_price = columns.indexOf(u"avgPrice", columns.indexOf(u"Avg Fill Price"));
    m_quantity = columns.indexOf(u"filledQty", columns.indexOf(u"Filled Qty"));
    m_fillTime = columns.indexOf(u"Fill Time");
    m_status = columns.indexOf(u"Status");
    m_tickSize = columns.indexOf(u"_tickSize");
    // Account, Product and _tickSize are optional. When orderId is missing it adds nothing, and
    // the order id then reads as empty.
    m_requiredFields =
        fieldsToReach({m_orderId, m_side, m_contract, m_price, m_quantity, m_fillTime, m_status});
    return true;
}

QString TradovateOrdersParser::missingColumns() const
{
    return missingColumn({{m_side, "B/S"},
                          {m_contract, "Contract"},
                          {m_price, "avgPrice"},
                          {m_quantity, "filledQty"},
                          {m_fillTime, "Fill Time"},
                          {m_status, "Status"}});
}

const QList<QStringView> *TradovateOrdersParser::filledFields(QStringView line, int lineNumber)
{
    // Returns null for the header, for lines up to it, for blank lines, and for every line while a
    // needed column is missing. Neither pass reads rows of such a file, and checkScan reports the
    // missing column.
    if (readHeader(line, lineNumber) || m_headerLine == 0 || lineNumber <= m_headerLine ||
        line.trimmed().isEmpty() || !missingColumns().isEmpty())
        return nullptr;
    const QList<QStringView> &fields = m_splitter.split(line, true);
    // A short row comes back before its status can be checked, so readLine can warn about it.
    if (fields.size() < m_requiredFields)
        return &fields; // read, so that its row is reported
    // Only the status "Filled", in any case, passes. Rows with any other status are dropped
    // without a message.
    if (fields.at(m_status).compare(QLatin1String("Filled"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return &fields;
}

void TradovateOrdersParser::scanLine(QStringView line, int lineNumber, DateScan *scan)
{
    const QList<QStringView> *fields = filledFields(line, lineNumber);
    // Short rows come back from filledFields only so they can be reported, and they add no date.
    if (!fields || fields->size() < m_requiredFields)
        return;
    scan->addDate(parseIsoOrUsStamp(fields->at(m_fillTime)).date());
    noteAccount(fieldAt(*fields, m_account));
}

QString TradovateOrdersParser::checkScan(const DateScan &) const
{
    return m_headerLine == 0 ? kNoData : missingColumns();
}

LineOutcome TradovateOrdersParser::readLine(QStringView line, int lineNumber, ParsedRow *row)
{
    const QList<QStringView> *read = filledFields(line, lineNumber);
    if (!read)
        return LineOutcome::nothing();
    const QList<QStringView> &fields = *read;
    // Rows are counted from the header: the line right after it is row 1.
    const int r = lineNumber - m_headerLine;
    if (fields.size() < m_requiredFields)
        return LineOutcome::skip(tooFewFieldsMessage("row", r, m_requiredFields, line));
    if (fields.size() > m_headerFields)
        return LineOutcome::stop(tooManyFieldsMessage(r, fields.size(), m_headerFields));
    const QStringView quantityText = fields.at(m_quantity);
    const auto quantity = readInteger(quantityText);
    // Unreadable quantity text skips the row with a warning. A zero or negative quantity gives
    // nothing at all.
    if (!quantity)
        return LineOutcome::skip(rowMessage(QStringLiteral("Invalid quantity at row "), r, quantityText));
    if (*quantity <= 0)
        return LineOutcome::nothing(); // filled without a contract: nothing happened
    const QStringView side = fields.at(m_side);
    const bool isBuy = side.compare(QLatin1String("Buy"), Qt::CaseInsensitive) == 0;
    if (!isBuy && side.compare(QLatin1String("Sell"), Qt::CaseInsensitive) != 0)
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid B/S at row "), r, side));
    const QDateTime time = parseIsoOrUsStamp(fields.at(m_fillTime));
    if (!time.isValid())
        return LineOutcome::stop(
            rowMessage(QStringLiteral("Invalid fill time at row "), r, fields.at(m_fillTime)));
    // Tradovate prices are always read with '.' as the separator.
    const auto price = readDecimal(fields.at(m_price), u'.');
    if (!price)
        return LineOutcome::stop(
            rowMessage(QStringLiteral("Invalid price format at row "), r, fields.at(m_price)));

    ParsedFill &fill = row->fill;
    fill = ParsedFill();
    fill.row = r;
    fill.account = m_texts.intern(fieldAt(fields, m_account));
    const QStringView contract = fields.at(m_contract);
    const QStringView product = fieldAt(fields, m_product);
    fill.contract = m_texts.intern(contract);
    // The Product column is preferred. Without it, the contract loses its last two characters.
    fill.market = m_texts.intern(product.isEmpty() ? productOf(contract) : product);
    // A file tick size is kept only when it reads as a positive number.
    if (const auto tickSize = readDecimal(fieldAt(fields, m_tickSize), u'.'); tickSize && *tickSize > 0.0)
        fill.fileTickSize = *tickSize;
    const QString orderId = fieldAt(fields, m_orderId).toString();
    // An empty or non-numeric id gives sequence 0.
    fill.sequence = orderId.toLongLong(); // ids grow with time: they order the fills of one second
    fill.fill.time = time;
    fill.date = time.date();
    fill.fill.isBuy = isBuy;
    fill.fill.quantity = *quantity;
    fill.fill.price = *price;
    fill.fill.fillId = orderId;
    fill.fill.orderId = orderId;
    return LineOutcome::fill();
}

// Tradovate Position History ----------------------------------------------------------------------

bool TradovatePositionsParser::readHeader(QStringView line, int lineNumber)
{
    if (m_headerLine > 0 || line.trimmed().isEmpty())
        return false;
    m_headerLine = lineNumber;
    const HeaderColumns columns = splitHeader(line, &m_splitter);
    m_headerFields = columns.size();
    m_account = columns.indexOf(u"Account");
    m_contract = columns.indexOf(u"Contract");
    m_product = columns.indexOf(u"Product");
    m_buyFillId = columns.indexOf(u"Buy Fill ID");
    m_sellFillId = columns.indexOf(u"Sell Fill ID");
    m_quantity = columns.indexOf(u"Paired Qty");
    m_buyPrice = columns.indexOf(u"Buy Price");
    m_sellPrice = columns.indexOf(u"Sell Price");
    m_pnl = columns.indexOf(u"P/L");
    m_bought = columns.indexOf(u"Bought Timestamp");
    m_sold = columns.indexOf(u"Sold Timestamp");
    m_requiredFields =
        fieldsToReach({m_buyFillId, m_sellFillId, m_quantity, m_buyPrice, m_sellPrice, m_bought, m_sold});
    return true;
}

void TradovatePositionsParser::scanLine(QStringView line, int lineNumber, DateScan *scan)
{
    if (readHeader(line, lineNumber) || m_headerLine == 0 || line.trimmed().isEmpty())
        return;
    const QList<QStringView> &fields = m_splitter.split(line, true);
    if (fields.size() < m_requiredFields)
        return;
    // Both stamps go to the scan, so the date range covers exits as well as entries.
    scan->addDate(parseIsoOrUsStamp(fields.at(m_bought)).date());
    scan->addDate(parseIsoOrUsStamp(fields.at(m_sold)).date());
    noteAccount(fieldAt(fields, m_account));
}

QString TradovatePositionsParser::checkScan(const DateScan &) const
{
    if (m_headerLine == 0)
        return kNoData;
    // Either Contract or Product is enough, because each one stands in for the other when the
    // trade is built.
    if (m_contract < 0 && m_product < 0)
        return QStringLiteral("The file has no Contract column.");
    return missingColumn({{m_quantity, "Paired Qty"},
                          {m_buyPrice, "Buy Price"},
                          {m_sellPrice, "Sell Price"},
                          {m_bought, "Bought Timestamp"},
                          {m_sold, "Sold Timestamp"}});
}

LineOutcome TradovatePositionsParser::readLine(QStringView line, int lineNumber, ParsedRow *row)
{
    if (lineNumber <= m_headerLine || line.trimmed().isEmpty())
        return LineOutcome::nothing();
    // Rows are counted from the header, as in the order parser.
    const int r = lineNumber - m_headerLine;
    const QList<QStringView> &fields = m_splitter.split(line, true);
    if (fields.size() < m_requiredFields)
        return LineOutcome::skip(tooFewFieldsMessage("row", r, m_requiredFields, line));
    if (fields.size() > m_headerFields)
        return LineOutcome::stop(tooManyFieldsMessage(r, fields.size(), m_headerFields));
    const QDateTime bought = parseIsoOrUsStamp(fields.at(m_bought));
    const QDateTime sold = parseIsoOrUsStamp(fields.at(m_sold));
    // The message shows the unreadable stamp: the bought stamp when it fails, otherwise the sold
    // one.
    if (!bought.isValid() || !sold.isValid())
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid timestamp at row "), r,
                                            bought.isValid() ? fields.at(m_sold) : fields.at(m_bought)));
    const auto buyPrice = readDecimal(fields.at(m_buyPrice), u'.');
    const auto sellPrice = readDecimal(fields.at(m_sellPrice), u'.');
    if (!buyPrice || !sellPrice)
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid price format at row "), r,
                                            buyPrice ? fields.at(m_sellPrice) : fields.at(m_buyPrice)));
    const auto quantity = readInteger(fields.at(m_quantity));
    if (!quantity || *quantity <= 0)
        return LineOutcome::stop(
            rowMessage(QStringLiteral("Invalid quantity at row "), r, fields.at(m_quantity)));

    ParsedTrade &trade = row->trade;
    trade = ParsedTrade();
    trade.row = r;
    // The earlier side is the entry. Bought at 10:00:01 and sold at 10:00:05 is long, entered at
    // the buy price; the reverse is short. On equal stamps, the fill ids are compared as text, and
    // a greater sell id makes the trade long.
    const bool isLong = sold > bought || (sold == bought && fields.at(m_sellFillId) > fields.at(m_buyFillId));
    trade.isLong = isLong;
    trade.entryTime = isLong ? bought : sold;
    trade.exitTime = isLong ? sold : bought;
    trade.date = trade.entryTime.date();
    trade.account = m_texts.intern(fieldAt(fields, m_account));
    const QStringView contract = fieldAt(fields, m_contract);
    const QStringView product = fieldAt(fields, m_product);
    trade.contract = m_texts.intern(contract.isEmpty() ? product : contract);
    trade.market = m_texts.intern(product.isEmpty() ? productOf(contract) : product);
    trade.quantity = *quantity;
    trade.entryPrice = isLong ? *buyPrice : *sellPrice;
    trade.exitPrice = isLong ? *sellPrice : *buyPrice;
    trade.storesExitPrice = true;
    // A missing or unreadable P/L gives 0.
    trade.profit = readMoney(fieldAt(fields, m_pnl), u'.').value_or(0.0);
    trade.basis = ProfitBasis::Gross; // no fees in the report: the market's cost applies
    const QStringView buyId = fieldAt(fields, m_buyFillId);
    const QStringView sellId = fieldAt(fields, m_sellFillId);
    // Ids are recorded only when both fill ids are present. Otherwise the trade carries no source
    // ids.
    if (!buyId.isEmpty() && !sellId.isEmpty()) {
        trade.sourceIds = buyId.toString() + u'/' + sellId.toString();
        trade.entryFillId = (isLong ? buyId : sellId).toString();
        trade.exitFillId = (isLong ? sellId : buyId).toString();
    }
    return LineOutcome::trade();
}

// R | Trader Pro Order History --------------------------------------------------------------------

const QList<QStringView> *RithmicOrdersParser::filledFields(QStringView line)
{
    if (line.trimmed().isEmpty())
        return nullptr;
    const QList<QStringView> &fields = m_splitter.split(line, true);
    // A title line has a single field, or has every field after the first empty. Only a title
    // starting with "Working" marks the next header as the Working section; any other title clears
    // that mark.
    if (fields.size() == 1 || (fields.size() > 1 && std::all_of(fields.begin() + 1, fields.end(),
                                                                [](QStringView f) { return f.isEmpty(); }))) {
        // A title line: "Working Orders", "Completed Orders".
        m_workingTitle = fields.first().startsWith(QLatin1String("Working"), Qt::CaseInsensitive);
        return nullptr;
    }
    const auto names = [&fields](QLatin1String name) {
        return std::any_of(fields.begin(), fields.end(), [name](QStringView field) {
            return field.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    // The header is recognised by having both a Buy/Sell and a Status field. A Working header
    // changes no column positions, and the rows under it are rejected by the section test below.
    if (names(QLatin1String("Buy/Sell")) && names(QLatin1String("Status"))) {
        const HeaderColumns columns(fields);
        m_section = m_workingTitle ? Section::Working : Section::Completed;
        // The mark is cleared, so a later header with no title before it counts as Completed.
        m_workingTitle = false;
        if (m_section == Section::Working)
            return nullptr;
        m_headerSeen = true;
        m_account = columns.indexOf(u"Account");
        m_status = columns.indexOf(u"Status");
        m_side = columns.indexOf(u"Buy/Sell");
        m_symbol = columns.indexOf(u"Symbol");
        m_price = columns.indexOf(u"Avg Fill Price");
        m_orderNumber = columns.indexOf(u"Order Number");
        m_quantity = columns.indexOf(u"Qty Filled");
        m_commission = columns.indexOf(u"Commission");
        m_commissionRate = columns.indexOf(u"Commission Fill Rate");
        // The time zone is the suffix of the time headers: "Update Time (EDT)".
        m_updateTime = -1;
        // If several columns start with "update time", the last one wins.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns.names().at(i).startsWith(QLatin1String("update time")))
                m_updateTime = int(i);
        }
        m_requiredFields = fieldsToReach({m_status, m_side, m_symbol, m_price, m_quantity, m_updateTime});
        return nullptr;
    }
    // Rows outside the Completed section, and every row while a needed column is missing, are
    // ignored.
    if (m_section != Section::Completed || !missingColumn({{m_side, "Buy/Sell"},
                                                           {m_symbol, "Symbol"},
                                                           {m_price, "Avg Fill Price"},
                                                           {m_quantity, "Qty Filled"},
                                                           {m_updateTime, "Update Time"}})
                                                .isEmpty())
        return nullptr;
    // A short row passes without a status check, so readLine can report it.
    if (fields.size() >= m_requiredFields &&
        fields.at(m_status).compare(QLatin1String("Filled"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return &fields;
}

// Section and title state change line by line inside filledFields, so lines must come in file
// order.
void RithmicOrdersParser::scanLine(QStringView line, int, DateScan *scan)
{
    const QList<QStringView> *fields = filledFields(line);
    if (!fields || fields->size() < m_requiredFields)
        return;
    scan->addDate(parseIsoOrUsStamp(fields->at(m_updateTime)).date());
    noteAccount(fieldAt(*fields, m_account));
}

QString RithmicOrdersParser::missingColumns() const
{
    return missingColumn({{m_side, "Buy/Sell"},
                          {m_symbol, "Symbol"},
                          {m_price, "Avg Fill Price"},
                          {m_quantity, "Qty Filled"},
                          {m_updateTime, "Update Time"}});
}

QString RithmicOrdersParser::checkScan(const DateScan &) const
{
    return m_headerSeen ? missingColumns() : QStringLiteral("The file has no Completed Orders header.");
}

LineOutcome RithmicOrdersParser::readLine(QStringView line, int lineNumber, ParsedRow *row)
{
    // filledFields tracks the section as it goes, so the second pass must begin without the first
    // pass's final section state.
    if (lineNumber == 1) { // a second pass starts as the first did
        m_section = Section::None;
        m_workingTitle = false;
    }
    const QList<QStringView> *read = filledFields(line);
    if (!read)
        return LineOutcome::nothing();
    const QList<QStringView> &fields = *read;
    if (fields.size() < m_requiredFields)
        return LineOutcome::skip(tooFewFieldsMessage("line", lineNumber, m_requiredFields, line));
    const auto quantity = readInteger(fields.at(m_quantity));
    if (!quantity)
        return LineOutcome::skip(
            rowMessage(QStringLiteral("Invalid Qty Filled at line "), lineNumber, fields.at(m_quantity)));
    if (*quantity <= 0)
        return LineOutcome::nothing();
    const QStringView side = fields.at(m_side);
    // "B" or "Buy" marks a buy, and "S" or "Sell" a sell, in any case. Any other text stops the
    // import.
    const bool isBuy = side.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 ||
                       side.compare(QLatin1String("Buy"), Qt::CaseInsensitive) == 0;
    if (!isBuy && side.compare(QLatin1String("S"), Qt::CaseInsensitive) != 0 &&
        side.compare(QLatin1String("Sell"), Qt::CaseInsensitive) != 0)
        return LineOutcome::stop(rowMessage(QStringLiteral("Invalid Buy/Sell at line "), lineNumber, side));
    const QDateTime time = parseIsoOrUsStamp(fields.at(m_updateTime));
    if (!time.isValid())
        return LineOutcome::stop(
            rowMessage(QStringLiteral("Invalid update time at line "), lineNumber, fields.at(m_updateTime)));
    // Thousands grouping is removed with '.' taken as the decimal separator before the price is
    // read.
    const auto price = readDecimal(removeThousandsGrouping(fields.at(m_price), u'.'), u'.');
    if (!price)
        return LineOutcome::stop(
            rowMessage(QStringLiteral("Invalid price format at line "), lineNumber, fields.at(m_price)));
    std::optional<double> fees;
    const QStringView commission = fieldAt(fields, m_commission);
    const QStringView rate = fieldAt(fields, m_commissionRate);
    // The commission is preferred. Without one, the per-contract rate times the quantity is used:
    // 0.62 for 3 contracts gives 1.86. An unreadable commission leaves fees unset without stopping
    // the import.
    if (!commission.isEmpty())
        fees = readMoney(commission, u'.');
    else if (const auto perContract = readMoney(rate, u'.'))
        fees = *perContract * *quantity;

    ParsedFill &fill = row->fill;
    fill = ParsedFill();
    fill.row = lineNumber;
    fill.account = m_texts.intern(fieldAt(fields, m_account));
    const QStringView symbol = fields.at(m_symbol);
    fill.contract = m_texts.intern(symbol);
    fill.market = m_texts.intern(productOf(symbol));
    fill.sequence = -lineNumber; // newest first: of two fills in one second, the lower line is earlier
    fill.fill.time = time;
    fill.date = time.date();
    fill.fill.isBuy = isBuy;
    fill.fill.quantity = *quantity;
    fill.fill.price = *price;
    fill.fill.fees = fees;
    const QString orderNumber = fieldAt(fields, m_orderNumber).toString();
    fill.fill.fillId = orderNumber;
    fill.fill.orderId = orderNumber;
    return LineOutcome::fill();
}

} // namespace tj
