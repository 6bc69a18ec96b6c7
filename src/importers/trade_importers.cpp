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

QString rowText(int row)
{
    return QString::number(row);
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

} // namespace

// --- NinjaTrader 8 -----------------------------------------------------------------------------

ImportResult importNT8(JournalDatabase &database, const QStringList &selectedAccounts,
                       const QString &fileName, const QString &dateFormat, WorkReporter &reporter)
{
    ImportSession session(database, selectedAccounts, reporter);
    QStringList lines;
    ImportResult failed;
    if (!openImport(session, fileName, &lines, &failed))
        return failed;

    const auto stop = [&](const QString &message) {
        reporter.warning(message);
        return session.finishImport(ImportOutcome::Stopped);
    };

    if (lines.size() < 2)
        return stop(QStringLiteral("CSV file is empty or has no data!"));
    QChar delimiter;
    if (lines.first().contains(u';'))
        delimiter = u';';
    else if (lines.first().contains(u','))
        delimiter = u',';
    else
        return stop(QStringLiteral("Unknown CSV delimiter!"));

    session.setUpProgress(int(lines.size()));
    for (int r = 1; r < lines.size(); ++r) {
        session.advanceProgress();
        const QString &line = lines.at(r);
        const QStringList fields = splitDelimitedLine(line, delimiter, false);
        if (fields.size() < 15)
            return stop(QStringLiteral("Invalid CSV line at row ") + rowText(r) + QStringLiteral(": ") +
                        line);

        const QString dateText = firstWord(fields.at(8));
        const QDate date = parseImportDateUnpadded(dateText, dateFormat);
        if (!date.isValid())
            return stop(QStringLiteral("Invalid date format at row ") + rowText(r) + QStringLiteral(": ") +
                        dateText);

        const QString &entryText = fields.at(6);
        const QString &exitText = fields.at(7);
        const QString &profitText = fields.at(12);
        const QString &feesText = fields.at(14);
        const QChar separator = rowSeparator({entryText, exitText, profitText});
        if (separator.isNull())
            return stop(QStringLiteral("Could not locate decimal separator in row ") + rowText(r) +
                        QStringLiteral(": ") + entryText);

        const QString market = firstWord(fields.at(1));
        const auto entry = readNumber(entryText, separator);
        if (!entry)
            return stop(QStringLiteral("Invalid price format at row ") + rowText(r) + QStringLiteral(": ") +
                        entryText);
        const auto exit = readNumber(exitText, separator);
        if (!exit)
            return stop(QStringLiteral("Invalid price format at row ") + rowText(r) + QStringLiteral(": ") +
                        exitText);
        const auto profit = readMoney(profitText, separator);
        if (!profit)
            return stop(QStringLiteral("Invalid profit format at row ") + rowText(r) + QStringLiteral(": ") +
                        profitText);
        if (!readMoney(feesText, separator))
            return stop(QStringLiteral("Invalid fees format at row ") + rowText(r) + QStringLiteral(": ") +
                        feesText);
        if (!readInteger(fields.at(5)))
            return stop(QStringLiteral("Invalid integer in Qty field at row ") + rowText(r) +
                        QStringLiteral(": ") + fields.at(5));
        const bool isLong = fields.at(4).trimmed().toUpper() == QLatin1String("LONG");

        double tickSize = 0.0;
        QString error;
        int ticks = 0;
        switch (session.lookupMarketTickSize(
            market,
            market + QStringLiteral(" was not found. Number of ticks cannot be calculated") +
                kContinueQuestion,
            &tickSize, &error)) {
        case ImportSession::TickSizeLookup::Found:
            if (tickSize == 0.0)
                return stop(QStringLiteral("Tick value is zero for market: ") + market);
            ticks = truncateToInt((*exit - *entry) / tickSize * (isLong ? 1.0 : -1.0));
            break;
        case ImportSession::TickSizeLookup::MissingGoOn:
            break;
        case ImportSession::TickSizeLookup::Cancelled:
            return session.finishImport(ImportOutcome::Cancelled);
        case ImportSession::TickSizeLookup::Failed:
            return session.finishImport(ImportOutcome::Failed, databaseFailure(error));
        }

        ImportedTrade trade;
        trade.market = market;
        trade.priceEntry = *entry;
        trade.sumTotal = *profit;
        trade.longOrShort = isLong;
        trade.ticksScalp = ticks;
        if (!session.appendImportedTrade(date, trade, &error))
            return session.finishImport(ImportOutcome::Failed, databaseFailure(error));
    }
    ImportResult result = session.finishImport(ImportOutcome::Completed);
    if (result.completed())
        reporter.information(kImportComplete);
    return result;
}

// --- Tradovate ---------------------------------------------------------------------------------

ImportResult importTradovate(JournalDatabase &database, const QStringList &selectedAccounts,
                             const QString &fileName, WorkReporter &reporter)
{
    ImportSession session(database, selectedAccounts, reporter);
    QStringList lines;
    ImportResult failed;
    if (!openImport(session, fileName, &lines, &failed))
        return failed;
    if (lines.isEmpty())
        return session.finishImport(ImportOutcome::Failed,
                                    QStringLiteral("CSV file is empty or has no data!"));

    const auto stop = [&](const QString &message) {
        reporter.warning(message);
        return session.finishImport(ImportOutcome::Stopped);
    };
    const QString usDate = QStringLiteral("MM/DD/YYYY");

    session.setUpProgress(int(lines.size()));
    for (int r = 1; r < lines.size(); ++r) {
        session.advanceProgress();
        const QString &line = lines.at(r);
        const QStringList fields = splitDelimitedLine(line, u',', true);
        if (fields.size() < 12) {
            reporter.warning(QStringLiteral("Skipped row ") + rowText(r) +
                             QStringLiteral(", it has fewer than 12 fields: ") + line);
            continue;
        }

        const QString &buyStamp = fields.at(10);
        const QString &sellStamp = fields.at(11);
        const QTime buyTime = parseTimeOfDay(buyStamp);
        const QTime sellTime = parseTimeOfDay(sellStamp);
        if (!buyTime.isValid() || !sellTime.isValid())
            return session.finishImport(
                ImportOutcome::Failed, QStringLiteral("Invalid time of day at row ") + rowText(r) +
                                           QStringLiteral(": ") + (buyTime.isValid() ? sellStamp : buyStamp));

        const QString dateText = firstWord(buyStamp);
        const QDate date = parseImportDateUnpadded(dateText, usDate);
        if (!date.isValid())
            return stop(QStringLiteral("Invalid date format: ") + dateText);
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
            return stop(QStringLiteral("Could not locate decimal separator in row ") + rowText(r) +
                        QStringLiteral(": ") + buyText);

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
        QString error;
        if (!session.appendImportedTrade(date, trade, &error))
            return session.finishImport(ImportOutcome::Failed, databaseFailure(error));
    }
    ImportResult result = session.finishImport(ImportOutcome::Completed);
    if (result.completed())
        reporter.information(kImportComplete);
    return result;
}

// --- Rithmic -----------------------------------------------------------------------------------

ImportResult importRithmic(JournalDatabase &database, const QStringList &selectedAccounts,
                           const QString &fileName, WorkReporter &reporter)
{
    ImportSession session(database, selectedAccounts, reporter);
    QStringList lines;
    ImportResult failed;
    if (!openImport(session, fileName, &lines, &failed))
        return failed;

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

        double tickSize = 0.0;
        QString error;
        switch (
            session.lookupMarketTickSize(currentMarket,
                                         currentMarket +
                                             QStringLiteral(" was not found. Number of ticks for each trade "
                                                            "cannot be calculated") +
                                             kContinueQuestion,
                                         &tickSize, &error)) {
        case ImportSession::TickSizeLookup::Found:
        case ImportSession::TickSizeLookup::MissingGoOn:
            break;
        case ImportSession::TickSizeLookup::Cancelled:
            return session.finishImport(ImportOutcome::Cancelled);
        case ImportSession::TickSizeLookup::Failed:
            return session.finishImport(ImportOutcome::Failed, databaseFailure(error));
        }
        const int ticks =
            tickSize == 0.0 ? 0 : truncateToInt((isBuy ? *exit - *entry : *entry - *exit) / tickSize);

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
        if (!session.appendImportedTrade(date, trade, &error))
            return session.finishImport(ImportOutcome::Failed, databaseFailure(error));
    }
    ImportResult result = session.finishImport(ImportOutcome::Completed);
    if (result.completed())
        reporter.information(QStringLiteral("Rithmic import complete"));
    return result;
}

} // namespace tj
