#include "importers/trade_importers.h"

#include "core/import_parsing.h"
#include "core/work_reporter.h"

#include <QDateTime>

#include <initializer_list>

namespace tj {

namespace {

const QString kImportComplete = QStringLiteral("Import complete");
const QString kContinueQuestion = QStringLiteral("\r\nDo you want to continue import?");

std::optional<double> readNumber(const QString &field, QChar separator)
{
    return readDecimal(cleanNumberText(field, separator), separator);
}

// Profit, fees and pnl may carry thousands grouping ("$1,125.00", "1.125,00").
std::optional<double> readMoney(const QString &field, QChar separator)
{
    return readDecimal(cleanNumberText(removeThousandsGrouping(field, separator), separator), separator);
}

// The first field that shows exactly one of '.' and ',' names the row's separator; whole-number
// prices (39500) show neither, so the next field is asked.
QChar rowSeparator(std::initializer_list<QString> fields)
{
    for (const QString &field : fields) {
        const QChar separator = detectDecimalSeparator(field);
        if (!separator.isNull())
            return separator;
    }
    return {};
}

std::optional<int> readInteger(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "<lead><row>: <text>", the shape of every message about one row's field.
QString rowMessage(const QString &lead, int row, const QString &text)
{
    return lead + QString::number(row) + QStringLiteral(": ") + text;
}

QString databaseFailure(const QString &error)
{
    return QStringLiteral("The import stopped on a database error: ") + error;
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
        *result = session.finishImport(ImportOutcome::Failed, databaseFailure(error));
        return false;
    }
    return true;
}

// Shows why the import stops at this row and ends it; the rows before stay.
ImportResult stopImport(ImportSession &session, const QString &message)
{
    session.reporter().warning(message);
    return session.finishImport(ImportOutcome::Stopped);
}

// The market's tick size, asking `question` once per import when the market is missing: OK leaves
// *tickSize empty. Cancel or a database error: false, and *ended holds the finished import.
bool lookUpTickSize(ImportSession &session, const QString &market, const QString &question,
                    std::optional<double> *tickSize, ImportResult *ended)
{
    double found = 0.0;
    QString error;
    const ImportSession::TickSizeLookup lookup =
        session.lookupMarketTickSize(market, question, &found, &error);
    if (lookup == ImportSession::TickSizeLookup::Cancelled) {
        *ended = session.finishImport(ImportOutcome::Cancelled);
        return false;
    }
    if (lookup == ImportSession::TickSizeLookup::Failed) {
        *ended = session.finishImport(ImportOutcome::Failed, databaseFailure(error));
        return false;
    }
    *tickSize = lookup == ImportSession::TickSizeLookup::Found ? std::optional<double>(found) : std::nullopt;
    return true;
}

// Files one row's trade; on a database error false, and *ended holds the finished import.
bool fileTrade(ImportSession &session, const QDate &date, const ImportedTrade &trade, ImportResult *ended)
{
    QString error;
    if (session.appendImportedTrade(date, trade, &error))
        return true;
    *ended = session.finishImport(ImportOutcome::Failed, databaseFailure(error));
    return false;
}

// Commits the import and, when that worked, says so with `message`.
ImportResult completeImport(ImportSession &session, const QString &message)
{
    ImportResult result = session.finishImport(ImportOutcome::Completed);
    if (result.completed())
        session.reporter().information(message);
    return result;
}

} // namespace

// --- NinjaTrader 8 -----------------------------------------------------------------------------

ImportResult importNT8(JournalDatabase &database, const QStringList &selectedAccounts,
                       const QString &fileName, const QString &dateFormat, WorkReporter &reporter)
{
    ImportSession session(database, selectedAccounts, reporter);
    QStringList lines;
    ImportResult ended;
    if (!openImport(session, fileName, &lines, &ended))
        return ended;

    if (lines.size() < 2)
        return stopImport(session, QStringLiteral("CSV file is empty or has no data!"));
    QChar delimiter;
    if (lines.first().contains(u';'))
        delimiter = u';';
    else if (lines.first().contains(u','))
        delimiter = u',';
    else
        return stopImport(session, QStringLiteral("Unknown CSV delimiter!"));

    session.setUpProgress(int(lines.size()));
    for (int r = 1; r < lines.size(); ++r) {
        session.advanceProgress();
        const QString &line = lines.at(r);
        const QStringList fields = splitDelimitedLine(line, delimiter, false);
        if (fields.size() < 15)
            return stopImport(session, rowMessage(QStringLiteral("Invalid CSV line at row "), r, line));

        const QString dateText = firstWord(fields.at(8));
        const QDate date = parseImportDateUnpadded(dateText, dateFormat);
        if (!date.isValid())
            return stopImport(session,
                              rowMessage(QStringLiteral("Invalid date format at row "), r, dateText));

        const QString &entryText = fields.at(6);
        const QString &exitText = fields.at(7);
        const QString &profitText = fields.at(12);
        const QString &feesText = fields.at(14);
        const QChar separator = rowSeparator({entryText, exitText, profitText});
        if (separator.isNull())
            return stopImport(
                session,
                rowMessage(QStringLiteral("Could not locate decimal separator in row "), r, entryText));

        const QString market = firstWord(fields.at(1));
        const auto entry = readNumber(entryText, separator);
        if (!entry)
            return stopImport(session,
                              rowMessage(QStringLiteral("Invalid price format at row "), r, entryText));
        const auto exit = readNumber(exitText, separator);
        if (!exit)
            return stopImport(session,
                              rowMessage(QStringLiteral("Invalid price format at row "), r, exitText));
        const auto profit = readMoney(profitText, separator);
        if (!profit)
            return stopImport(session,
                              rowMessage(QStringLiteral("Invalid profit format at row "), r, profitText));
        if (!readMoney(feesText, separator))
            return stopImport(session,
                              rowMessage(QStringLiteral("Invalid fees format at row "), r, feesText));
        if (!readInteger(fields.at(5)))
            return stopImport(
                session, rowMessage(QStringLiteral("Invalid integer in Qty field at row "), r, fields.at(5)));
        const bool isLong = fields.at(4).trimmed().toUpper() == QLatin1String("LONG");

        std::optional<double> tickSize;
        if (!lookUpTickSize(session, market,
                            market + QStringLiteral(" was not found. Number of ticks cannot be calculated") +
                                kContinueQuestion,
                            &tickSize, &ended))
            return ended;
        int ticks = 0;
        if (tickSize) {
            if (*tickSize == 0.0)
                return stopImport(session, QStringLiteral("Tick value is zero for market: ") + market);
            ticks = truncateToInt((*exit - *entry) / *tickSize * (isLong ? 1.0 : -1.0));
        }

        ImportedTrade trade;
        trade.market = market;
        trade.priceEntry = *entry;
        trade.sumTotal = *profit;
        trade.longOrShort = isLong;
        trade.ticksScalp = ticks;
        if (!fileTrade(session, date, trade, &ended))
            return ended;
    }
    return completeImport(session, kImportComplete);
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
        return session.finishImport(ImportOutcome::Failed,
                                    QStringLiteral("CSV file is empty or has no data!"));
    const QString usDate = QStringLiteral("MM/DD/YYYY");

    session.setUpProgress(int(lines.size()));
    for (int r = 1; r < lines.size(); ++r) {
        session.advanceProgress();
        const QString &line = lines.at(r);
        const QStringList fields = splitDelimitedLine(line, u',', true);
        if (fields.size() < 12) {
            reporter.warning(QStringLiteral("Skipped row ") + QString::number(r) +
                             QStringLiteral(", it has fewer than 12 fields: ") + line);
            continue;
        }

        const QString &buyStamp = fields.at(10);
        const QString &sellStamp = fields.at(11);
        const QTime buyTime = parseTimeOfDay(buyStamp);
        const QTime sellTime = parseTimeOfDay(sellStamp);
        if (!buyTime.isValid() || !sellTime.isValid())
            return session.finishImport(ImportOutcome::Failed,
                                        rowMessage(QStringLiteral("Invalid time of day at row "), r,
                                                   buyTime.isValid() ? sellStamp : buyStamp));

        const QString dateText = firstWord(buyStamp);
        const QDate date = parseImportDateUnpadded(dateText, usDate);
        if (!date.isValid())
            return stopImport(session, QStringLiteral("Invalid date format: ") + dateText);
        // Evening sessions cross midnight: compare the whole stamps, not the times of day.
        QDate sellDate = parseImportDateUnpadded(firstWord(sellStamp), usDate);
        if (!sellDate.isValid())
            sellDate = date;
        const bool isLong = QDateTime(sellDate, sellTime) > QDateTime(date, buyTime);

        const QString &buyText = fields.at(7);
        const QString &sellText = fields.at(8);
        const QString &pnlText = fields.at(9);
        const QChar separator = rowSeparator({buyText, sellText, pnlText});
        if (separator.isNull())
            return stopImport(
                session,
                rowMessage(QStringLiteral("Could not locate decimal separator in row "), r, buyText));

        const QString &symbol = fields.at(0);
        const QString market = symbol.left(qMax(0, int(symbol.size()) - 2));
        const double buyPrice = readNumber(buyText, separator).value_or(0.0);
        const double sellPrice = readNumber(sellText, separator).value_or(0.0);
        const double pnl = readMoney(pnlText, separator).value_or(0.0);
        const int quantity = readInteger(fields.at(6)).value_or(0);
        const double tickSize = readNumber(fields.at(3), separator).value_or(1.0);
        const int ticks = tickSize == 0.0 ? 0 : truncateToInt((sellPrice - buyPrice) / tickSize);

        ImportedTrade trade;
        trade.market = market;
        trade.priceEntry = isLong ? buyPrice : sellPrice;
        trade.priceTargetScalp = isLong ? sellPrice : buyPrice;
        trade.contScalp = quantity;
        trade.sumTotal = pnl;
        trade.ticksScalp = ticks;
        trade.longOrShort = isLong;
        if (!fileTrade(session, date, trade, &ended))
            return ended;
    }
    return completeImport(session, kImportComplete);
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
            reporter.warning(QStringLiteral("Invalid trade date: ") + first);
            continue;
        }
        if (fields.size() < 9) {
            reporter.warning(QStringLiteral("Skipped line ") + QString::number(i + 1) +
                             QStringLiteral(", a trade line needs at least 9 fields: ") + line);
            continue;
        }
        const bool isBuy = fields.at(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0;
        const auto entry = readDecimal(fields.at(4), dot);
        if (!entry) {
            reporter.warning(priceError(fields.at(4)));
            continue;
        }
        const auto exit = readDecimal(fields.at(8), dot);
        if (!exit) {
            reporter.warning(priceError(fields.at(8)));
            continue;
        }

        std::optional<double> tickSize;
        if (!lookUpTickSize(
                session, currentMarket,
                currentMarket +
                    QStringLiteral(" was not found. Number of ticks for each trade cannot be calculated") +
                    kContinueQuestion,
                &tickSize, &ended))
            return ended;
        const int ticks = tickSize.value_or(0.0) == 0.0
                              ? 0
                              : truncateToInt((isBuy ? *exit - *entry : *entry - *exit) / *tickSize);

        double profit = 0.0;
        double fees = 0.0;
        if (fields.size() >= 14) {
            const auto readProfit = readDecimal(removeThousandsGrouping(fields.at(13), dot), dot);
            const auto readFees = readDecimal(removeThousandsGrouping(fields.at(12), dot), dot);
            if (readProfit && readFees) {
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
        if (!fileTrade(session, date, trade, &ended))
            return ended;
    }
    return completeImport(session, QStringLiteral("Rithmic import complete"));
}

} // namespace tj
