#include "importers/trade_importers.h"

#include "core/amount_format.h"
#include "core/import_parsing.h"
#include "core/work_reporter.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <cmath>
#include <initializer_list>

namespace tj {

namespace {

const QString kImportComplete = QStringLiteral("Import complete");
const QString kContinueQuestion = QStringLiteral("\r\nDo you want to continue import?");

// Digits, signs and the separator alone: nothing for cleanNumberText or removeThousandsGrouping to
// change, so the field reads as it stands (most prices: no copy of the text).
bool isPlainNumber(QStringView field, QChar separator)
{
    return std::all_of(field.begin(), field.end(), [separator](QChar c) {
        return (c >= u'0' && c <= u'9') || c == separator || c == u'-' || c == u'+';
    });
}

std::optional<double> readNumber(QStringView field, QChar separator)
{
    if (isPlainNumber(field, separator))
        return readDecimal(field, separator);
    return readDecimal(cleanNumberText(field, separator), separator);
}

// Profit, fees and pnl may carry thousands grouping ("$1,125.00", "1.125,00").
std::optional<double> readMoney(QStringView field, QChar separator)
{
    if (isPlainNumber(field, separator))
        return readDecimal(field, separator);
    return readDecimal(cleanNumberText(removeThousandsGrouping(field, separator), separator), separator);
}

// The row's decimal separator: the first price or money field that shows one beyond doubt decides
// (whole-point prices such as 39500 show none, "$1,250.00" shows '.'). When no field holds a '.' or
// ',' at all, every number is whole and reads the same with either. Null: the row cannot be read.
QChar rowSeparator(std::initializer_list<QStringView> fields)
{
    bool anySeparator = false;
    for (const QStringView field : fields) {
        const QChar separator = detectDecimalSeparator(field);
        if (!separator.isNull())
            return separator;
        anySeparator = anySeparator || field.contains(u'.') || field.contains(u',');
    }
    return anySeparator ? QChar() : QChar(u'.');
}

std::optional<int> readInteger(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "<lead><row>: <text>", the shape of every message about one row's field.
QString rowMessage(const QString &lead, int row, QStringView text)
{
    return lead + QString::number(row) + QStringLiteral(": ") + text.toString();
}

// Reads the file and opens the transaction; on failure *result holds the finished import.
bool openImport(ImportSession &session, const QString &fileName, QStringList *lines, ImportResult *result)
{
    QString error;
    if (!readImportLines(fileName, lines, &error)) {
        *result = session.finishImport(ImportOutcome::Failed, error);
        return false;
    }
    if (!session.start(&error)) {
        *result = session.finishImport(ImportOutcome::Failed, ImportSession::databaseFailure(error));
        return false;
    }
    return true;
}

// The market of a row, asking `question` once per import when it is missing: OK leaves *market
// empty. Cancel or a database error: false, and *ended holds the finished import.
bool lookUpMarket(ImportSession &session, const QString &tickId, const QString &question,
                  std::optional<ImportMarket> *market, ImportResult *ended)
{
    QString error;
    switch (session.lookupMarket(tickId, question, market, &error)) {
    case ImportSession::MarketLookup::Found:
    case ImportSession::MarketLookup::MissingGoOn:
        return true;
    case ImportSession::MarketLookup::Cancelled:
        *ended = session.cancel();
        return false;
    case ImportSession::MarketLookup::Failed:
        break;
    }
    *ended = session.fail(ImportSession::databaseFailure(error));
    return false;
}

// A trade whose file gives no costs pays the market's round-trip cost per contract: the fees are
// cost x contracts and the result is what remains of the gross amount.
void chargeMarketCost(ImportedTrade *trade, const std::optional<ImportMarket> &market, int contracts)
{
    if (!market || !(market->cost > 0.0))
        return;
    const double fees = roundAmount(market->cost * contracts).value;
    trade->sumFees = fees;
    trade->sumTotal = roundAmount(trade->sumTotal - fees).value;
}

// Each distinct text of a file once, with a value made from it. The keys view owned copies, so they
// outlive the line they were read from.
template <typename T> class DistinctTexts
{
public:
    template <typename Make> const T &valueOf(QStringView text, const Make &make)
    {
        auto found = m_values.constFind(text);
        if (found == m_values.cend()) {
            m_texts.append(text.toString());
            found = m_values.insert(QStringView(m_texts.constLast()), make(m_texts.constLast()));
        }
        return *found;
    }
    const QStringList &texts() const { return m_texts; }

private:
    QStringList m_texts;
    QHash<QStringView, T> m_values;
};

// --- NinjaTrader 8 helpers -----------------------------------------------------------------------

// ";" when the header holds one, else ",", else none.
QChar nt8Delimiter(const QString &header)
{
    if (header.contains(u';'))
        return u';';
    if (header.contains(u','))
        return u',';
    return {};
}

constexpr int kNt8Fields = 15;

QStringView nt8DateText(const QList<QStringView> &fields)
{
    return firstWord(fields.at(8));
}

// One data row as read, before the market lookup: either the message that stops the import at it,
// or its values.
struct Nt8Row
{
    QString stop;
    QDate date;
    QString market;
    bool isLong = true;
    int quantity = 0;
    double entry = 0.0;
    double exit = 0.0;
    double profit = 0.0;
    double fees = 0.0;
};

// Reads the fields of a row whose date is known; false with row->stop set when one is unreadable.
bool readNt8Row(const QList<QStringView> &fields, int r, Nt8Row *row)
{
    const QStringView entryText = fields.at(6);
    const QStringView exitText = fields.at(7);
    const QStringView profitText = fields.at(12);
    const QStringView feesText = fields.at(14);
    const QChar separator = rowSeparator({entryText, exitText, profitText, feesText});
    if (separator.isNull()) {
        row->stop = rowMessage(QStringLiteral("Could not locate decimal separator in row "), r, entryText);
        return false;
    }
    const auto entry = readNumber(entryText, separator);
    const auto exit = entry ? readNumber(exitText, separator) : std::nullopt;
    if (!entry || !exit) {
        row->stop =
            rowMessage(QStringLiteral("Invalid price format at row "), r, entry ? exitText : entryText);
        return false;
    }
    const auto profit = readMoney(profitText, separator);
    if (!profit) {
        row->stop = rowMessage(QStringLiteral("Invalid profit format at row "), r, profitText);
        return false;
    }
    const auto fees = readMoney(feesText, separator);
    if (!fees) {
        row->stop = rowMessage(QStringLiteral("Invalid fees format at row "), r, feesText);
        return false;
    }
    const auto quantity = readInteger(fields.at(5));
    if (!quantity) {
        row->stop = rowMessage(QStringLiteral("Invalid integer in Qty field at row "), r, fields.at(5));
        return false;
    }
    row->entry = *entry;
    row->exit = *exit;
    row->profit = *profit;
    row->fees = *fees;
    row->quantity = *quantity;
    row->isLong = fields.at(4).trimmed().compare(QLatin1String("LONG"), Qt::CaseInsensitive) == 0;
    return true;
}

} // namespace

// --- NinjaTrader 8 -----------------------------------------------------------------------------

QStringList nt8DateFormatsOfFile(const QString &fileName)
{
    QStringList lines;
    QString error;
    if (!readImportLines(fileName, &lines, &error) || lines.size() < 2)
        return {};
    const QChar delimiter = nt8Delimiter(lines.first());
    if (delimiter.isNull())
        return {};
    QSet<QString> dateTexts;
    QList<QStringView> fields;
    QStringList storage;
    for (qsizetype r = 1; r < lines.size(); ++r) {
        splitDelimitedViews(lines.at(r), delimiter, &fields, &storage);
        if (fields.size() >= kNt8Fields)
            dateTexts.insert(nt8DateText(fields).toString());
    }
    return dateTexts.isEmpty() ? QStringList() : fittingDateFormats(dateTexts.values());
}

ImportResult importNT8(JournalDatabase &database, const QStringList &selectedAccounts,
                       const QString &fileName, const QString &dateFormat, WorkReporter &reporter)
{
    ImportSession session(database, selectedAccounts, reporter);
    QStringList lines;
    ImportResult ended;
    if (!openImport(session, fileName, &lines, &ended))
        return ended;

    if (lines.size() < 2)
        return session.stop(QStringLiteral("CSV file is empty or has no data!"));
    const QChar delimiter = nt8Delimiter(lines.first());
    if (delimiter.isNull())
        return session.stop(QStringLiteral("Unknown CSV delimiter!"));

    // Every row is read before anything is filed, since the dates of the whole file must read in the
    // chosen format: a US file read day-first would otherwise misfile its first rows.
    QList<Nt8Row> rows(lines.size() - 1);
    DistinctTexts<QDate> dates;     // each date text read once
    DistinctTexts<QString> markets; // one shared copy of each market name
    const auto readDate = [&dateFormat](const QString &text) { return parseImportDate(text, dateFormat); };
    const auto copy = [](const QString &text) { return text; };
    QList<QStringView> fields;
    QStringList storage;
    QString firstDateError;
    bool stopped = false; // rows after a stop are only read for their dates
    for (int r = 1; r < lines.size(); ++r) {
        Nt8Row &row = rows[r - 1];
        const QString &line = lines.at(r);
        splitDelimitedViews(line, delimiter, &fields, &storage);
        if (fields.size() < kNt8Fields) {
            if (!stopped)
                row.stop = rowMessage(QStringLiteral("Invalid CSV line at row "), r, line);
            stopped = true;
            continue;
        }
        const QStringView dateText = nt8DateText(fields);
        const QDate &date = dates.valueOf(dateText, readDate);
        if (!date.isValid() && firstDateError.isEmpty())
            firstDateError = rowMessage(QStringLiteral("Invalid date format at row "), r, dateText);
        if (stopped)
            continue;
        row.date = date;
        row.market = markets.valueOf(firstWord(fields.at(1)), copy);
        stopped = !readNt8Row(fields, r, &row);
    }
    if (!firstDateError.isEmpty()) {
        const QStringList fitting = fittingDateFormats(dates.texts());
        return session.stop(fitting.isEmpty() ? firstDateError
                                              : QStringLiteral("The dates of this file read as %1, not as %2")
                                                    .arg(fitting.join(QStringLiteral(" or ")), dateFormat));
    }

    session.setUpProgress(int(lines.size()));
    for (const Nt8Row &row : std::as_const(rows)) {
        session.advanceProgress();
        if (!row.stop.isEmpty())
            return session.stop(row.stop);

        std::optional<ImportMarket> market;
        if (!lookUpMarket(session, row.market,
                          row.market +
                              QStringLiteral(" was not found. Number of ticks cannot be calculated") +
                              kContinueQuestion,
                          &market, &ended))
            return ended;
        int ticks = 0;
        if (market) {
            if (market->tickSize == 0.0)
                return session.stop(QStringLiteral("Tick value is zero for market: ") + row.market);
            ticks = roundToInt((row.exit - row.entry) / market->tickSize * (row.isLong ? 1.0 : -1.0));
        }

        ImportedTrade trade;
        trade.market = row.market;
        trade.priceEntry = row.entry;
        trade.contScalp = row.quantity;
        trade.sumTotal = row.profit;
        trade.sumFees = row.fees;
        trade.longOrShort = row.isLong;
        trade.ticksScalp = ticks;
        session.queueTrade(row.date, trade);
    }
    return session.complete(kImportComplete);
}

// --- Tradovate ---------------------------------------------------------------------------------

ImportResult importTradovate(JournalDatabase &database, const QStringList &selectedAccounts,
                             const QString &fileName, WorkReporter &reporter)
{
    ImportSession session(database, selectedAccounts, reporter);
    QStringList lines;
    ImportResult ended;
    if (!openImport(session, fileName, &lines, &ended))
        return ended;
    if (lines.isEmpty())
        return session.fail(QStringLiteral("CSV file is empty or has no data!"));
    const QString usDate = QStringLiteral("MM/DD/YYYY");

    session.setUpProgress(int(lines.size()));
    for (int r = 1; r < lines.size(); ++r) {
        session.advanceProgress();
        const QString &line = lines.at(r);
        const QStringList fields = splitDelimitedLine(line, u',', true);
        if (fields.size() < 12) {
            session.skipRow(QStringLiteral("Skipped row ") + QString::number(r) +
                            QStringLiteral(", it has fewer than 12 fields: ") + line);
            continue;
        }

        const QString &buyStamp = fields.at(10);
        const QString &sellStamp = fields.at(11);
        const QTime buyTime = parseTimeOfDay(buyStamp);
        const QTime sellTime = parseTimeOfDay(sellStamp);
        if (!buyTime.isValid() || !sellTime.isValid())
            return session.fail(rowMessage(QStringLiteral("Invalid time of day at row "), r,
                                           buyTime.isValid() ? sellStamp : buyStamp));

        const QString dateText = firstWord(buyStamp);
        const QDate date = parseImportDate(dateText, usDate);
        if (!date.isValid())
            return session.stop(QStringLiteral("Invalid date format: ") + dateText);
        // Evening sessions cross midnight: compare the whole stamps, not the times of day.
        QDate sellDate = parseImportDate(firstWord(sellStamp), usDate);
        if (!sellDate.isValid())
            sellDate = date;
        const bool isLong = QDateTime(sellDate, sellTime) > QDateTime(date, buyTime);

        const QString &tickSizeText = fields.at(3);
        const QString &buyText = fields.at(7);
        const QString &sellText = fields.at(8);
        const QString &pnlText = fields.at(9);
        const QChar separator = rowSeparator({buyText, sellText, pnlText, tickSizeText});
        if (separator.isNull())
            return session.stop(
                rowMessage(QStringLiteral("Could not locate decimal separator in row "), r, buyText));

        const QString &symbol = fields.at(0);
        const QString market = symbol.left(qMax(0, int(symbol.size()) - 2));
        const double buyPrice = readNumber(buyText, separator).value_or(0.0);
        const double sellPrice = readNumber(sellText, separator).value_or(0.0);
        const double pnl = readMoney(pnlText, separator).value_or(0.0);
        const int quantity = readInteger(fields.at(6)).value_or(0);
        const std::optional<double> tickSize = readNumber(tickSizeText, separator);
        int ticks = 0;
        if (!tickSize) // no tick size: the price difference itself, cut to a whole number
            ticks = truncateToInt(std::round((sellPrice - buyPrice) * 1e6) / 1e6);
        else if (*tickSize != 0.0)
            ticks = roundToInt((sellPrice - buyPrice) / *tickSize);

        std::optional<ImportMarket> costs;
        QString error;
        if (!session.findMarket(market, &costs, &error))
            return session.fail(ImportSession::databaseFailure(error));

        ImportedTrade trade;
        trade.market = market;
        trade.priceEntry = isLong ? buyPrice : sellPrice;
        trade.priceTargetScalp = isLong ? sellPrice : buyPrice;
        trade.contScalp = quantity;
        trade.sumTotal = pnl; // gross: the export carries no fees
        trade.ticksScalp = ticks;
        trade.longOrShort = isLong;
        chargeMarketCost(&trade, costs, quantity);
        session.queueTrade(date, trade);
    }
    return session.complete(kImportComplete);
}

// --- Rithmic -----------------------------------------------------------------------------------

ImportResult importRithmic(JournalDatabase &database, const QStringList &selectedAccounts,
                           const QString &fileName, WorkReporter &reporter)
{
    ImportSession session(database, selectedAccounts, reporter);
    QStringList lines;
    ImportResult ended;
    if (!openImport(session, fileName, &lines, &ended))
        return ended;

    const QChar dot(u'.');
    const auto priceError = [](const QString &text) {
        return QStringLiteral("Error parsing prices: ") +
               QStringLiteral("'%s' is not a valid floating point value").replace(QLatin1String("%s"), text);
    };
    bool headerSeen = false;
    QString currentMarket;

    session.setUpProgress(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        session.advanceProgress();
        const QString &line = lines.at(i);
        const QStringList fields = splitDelimitedLine(line, u',', true);
        if (fields.isEmpty())
            continue;
        const QString &first = fields.first();
        if (first.compare(QLatin1String("Trade Date"), Qt::CaseInsensitive) == 0) {
            headerSeen = true;
            continue;
        }
        if (first.size() >= 4 && first.size() <= 7) {
            currentMarket = first.left(first.size() - 2);
            continue;
        }
        if (!headerSeen || first.size() < 8)
            continue;
        const QStringView digits = QStringView(first).left(8);
        if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;

        const QDate date(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
        if (!date.isValid()) {
            session.skipRow(QStringLiteral("Invalid trade date: ") + first);
            continue;
        }
        if (fields.size() < 9) {
            session.skipRow(QStringLiteral("Skipped line ") + QString::number(i + 1) +
                            QStringLiteral(", a trade line needs at least 9 fields: ") + line);
            continue;
        }
        const bool isBuy = fields.at(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
        const auto entry = readDecimal(fields.at(4), dot);
        if (!entry) {
            session.skipRow(priceError(fields.at(4)));
            continue;
        }
        const auto exit = readDecimal(fields.at(8), dot);
        if (!exit) {
            session.skipRow(priceError(fields.at(8)));
            continue;
        }

        std::optional<ImportMarket> market;
        if (!lookUpMarket(
                session, currentMarket,
                currentMarket +
                    QStringLiteral(" was not found. Number of ticks for each trade cannot be calculated") +
                    kContinueQuestion,
                &market, &ended))
            return ended;
        const double tickSize = market ? market->tickSize : 0.0;
        const int ticks =
            tickSize == 0.0 ? 0 : roundToInt((isBuy ? *exit - *entry : *entry - *exit) / tickSize);

        double profit = 0.0;
        double fees = 0.0;
        bool amountsRead = false;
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
        const int quantity = fields.size() >= 11 ? readInteger(fields.at(10)).value_or(1) : 1;
        if (currentMarket.isEmpty())
            currentMarket = QStringLiteral("Rithmic");

        ImportedTrade trade;
        trade.market = currentMarket;
        trade.priceEntry = *entry;
        trade.priceTargetScalp = *exit;
        trade.sumTotal = profit;
        trade.contScalp = quantity;
        trade.ticksScalp = ticks;
        trade.longOrShort = isBuy;
        trade.sumFees = fees;
        if (amountsRead && fees == 0.0) // the report left the costs out
            chargeMarketCost(&trade, market, quantity);
        session.queueTrade(date, trade);
    }
    return session.complete(QStringLiteral("Rithmic import complete"));
}

} // namespace tj
