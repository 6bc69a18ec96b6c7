#include "importers/import_session.h"

#include "core/clock.h"
#include "core/import_line_reader.h"
#include "core/work_reporter.h"
#include "importers/date_scan.h"
#include "importers/import_formats.h"
#include "importers/trade_parser.h"
#include "importers/trade_pricing.h"
#include "store/import_duplicates.h"
#include "store/import_writer.h"
#include "store/journal_database.h"

#include <memory>

namespace tj {

QString ImportCounts::text() const
{
    QString text =
        QStringLiteral("Trades filed: %1, days created: %2, duplicates skipped: %3, rows skipped with "
                       "a warning: %4")
            .arg(tradesFiled)
            .arg(daysCreated)
            .arg(duplicatesSkipped)
            .arg(rowsSkipped);
    if (missingMarketRows > 0)
        text += QStringLiteral(", rows left out for a market the journal lacks (%1): %2")
                    .arg(missingMarkets.join(QStringLiteral(", ")))
                    .arg(missingMarketRows);
    return text;
}

qint64 importAccountId(const QStringList &selectedAccounts)
{
    if (selectedAccounts.isEmpty())
        return 0;
    bool ok = false;
    const qint64 id = selectedAccounts.first().trimmed().toLongLong(&ok, 10);
    return ok ? id : 0;
}

namespace {

QString databaseFailure(const QString &error)
{
    return QStringLiteral("The import stopped on a database error: ") + error;
}

// One run of an import, from the file's header to the completion message.
class ImportRun
{
public:
    ImportRun(JournalDatabase &database, const ImportRequest &request, WorkReporter &reporter)
        : m_database(database), m_request(request), m_format(*request.format), m_reporter(reporter),
          m_writer(database), m_accountId(importAccountId(request.selectedAccounts))
    {
    }

    ImportResult run();

private:
    struct Duplicate
    {
        QDate date;
        ImportedTrade trade;
        TradeSource source;
    };
    enum class Step
    {
        GoOn,
        Ended
    };

    bool scanDates(ImportResult *ended);
    bool chooseDateFormat(ImportResult *ended);
    Step fileTrade(const ParsedTrade &parsed, ImportResult *ended);
    bool settleDuplicates(ImportResult *ended);

    ImportResult end(ImportOutcome outcome, const QString &error = QString());
    ImportResult stop(const QString &message);
    ImportResult failBeforeWriting(const QString &error);

    JournalDatabase &m_database;
    const ImportRequest &m_request;
    const ImportFormat &m_format;
    WorkReporter &m_reporter;
    ImportWriter m_writer;
    qint64 m_accountId;
    std::unique_ptr<TradeParser> m_parser;
    ImportLineReader m_reader;
    DateScan m_scan{Clock::today()};
    int m_lineCount = 0;
    QString m_dateFormat;
    StoredTradeKeys m_stored;
    QList<Duplicate> m_duplicates; // trades the journal holds already, filed or not once the trader says
    int m_tradesRead = 0;
    enum class MissingMarketAnswer
    {
        NotAsked,
        Ok,
        Cancel
    } m_missingMarketAnswer = MissingMarketAnswer::NotAsked;
    bool m_feesTakenOff = false;
    ImportResult m_result;
    int m_progressMaximum = 0;
};

ImportResult ImportRun::failBeforeWriting(const QString &error)
{
    m_result.outcome = ImportOutcome::Failed;
    m_result.error = error;
    return m_result;
}

ImportResult ImportRun::stop(const QString &message)
{
    ImportResult ended;
    if (m_writer.isActive() && !settleDuplicates(&ended))
        return ended;
    m_reporter.warning(message);
    return end(ImportOutcome::Stopped);
}

// Commits what was written and puts the progress at its maximum. A commit error turns the outcome
// into Failed.
ImportResult ImportRun::end(ImportOutcome outcome, const QString &error)
{
    m_result.outcome = outcome;
    m_result.error = error;
    QString commitError;
    const bool rolledBack = m_writer.rolledBack();
    if (!m_writer.finish(&commitError) && !rolledBack) {
        m_result.outcome = ImportOutcome::Failed;
        m_result.error = commitError;
    }
    m_result.counts.tradesFiled = m_writer.tradesWritten();
    m_result.counts.daysCreated = m_writer.daysCreated();
    m_reporter.setProgress(m_progressMaximum);
    return m_result;
}

bool ImportRun::scanDates(ImportResult *ended)
{
    QString error;
    if (!m_reader.open(m_request.file, &error)) {
        *ended = failBeforeWriting(error);
        return false;
    }
    QStringView line;
    while (m_reader.next(&line))
        m_parser->scanLine(line, m_reader.lineNumber(), &m_scan);
    if (!m_reader.error().isEmpty()) {
        *ended = failBeforeWriting(m_reader.error());
        return false;
    }
    m_lineCount = m_reader.lineNumber();
    const QString problem = m_parser->checkScan(m_scan);
    if (!problem.isEmpty()) {
        *ended = stop(problem);
        return false;
    }
    return true;
}

bool ImportRun::chooseDateFormat(ImportResult *ended)
{
    if (!m_parser->needsDateFormat())
        return true;
    const DateFormatDecision decision =
        decideDateFormat(m_scan, m_request.dateFormat, m_request.dateFormatGiven, m_request.canAsk);
    switch (decision.kind) {
    case DateFormatDecision::Kind::Use:
        m_dateFormat = decision.format;
        if (!decision.note.isEmpty())
            m_result.notes.append(decision.note);
        break;
    case DateFormatDecision::Kind::Ask: {
        const std::optional<int> chosen = m_reporter.askChoice(decision.message, decision.candidates);
        if (!chosen || *chosen < 0 || *chosen >= decision.candidates.size()) {
            *ended = end(ImportOutcome::Cancelled);
            return false;
        }
        m_dateFormat = decision.candidates.at(*chosen);
        break;
    }
    case DateFormatDecision::Kind::Undecided:
        m_result.requestRefused = true;
        *ended = failBeforeWriting(decision.message);
        return false;
    case DateFormatDecision::Kind::Stop:
        m_result.requestRefused = !decision.candidates.isEmpty();
        *ended = stop(decision.message);
        return false;
    }
    m_result.dateFormat = m_dateFormat;
    m_parser->setDateFormat(m_dateFormat);
    return true;
}

ImportRun::Step ImportRun::fileTrade(const ParsedTrade &parsed, ImportResult *ended)
{
    QString error;
    std::optional<ImportMarket> market;
    if (!m_writer.lookupMarket(parsed.market, &market, &error)) {
        *ended = end(ImportOutcome::Failed, error);
        return Step::Ended;
    }
    if (!market) {
        switch (m_request.missingMarket) {
        case MissingMarketRule::Ask:
            if (m_missingMarketAnswer == MissingMarketAnswer::NotAsked)
                m_missingMarketAnswer =
                    m_reporter.askOkCancel(m_format.missingMarketQuestion.arg(parsed.market))
                        ? MissingMarketAnswer::Ok
                        : MissingMarketAnswer::Cancel;
            if (m_missingMarketAnswer == MissingMarketAnswer::Cancel) {
                ImportResult settled;
                *ended = settleDuplicates(&settled) ? end(ImportOutcome::Cancelled) : settled;
                return Step::Ended;
            }
            break;
        case MissingMarketRule::Stop:
            *ended = stop(
                QStringLiteral("Row %1: the market %2 is not in the journal's markets. Add it in "
                               "Settings, Markets, or give --missing-market skip to leave such rows out.")
                    .arg(parsed.row)
                    .arg(parsed.market));
            return Step::Ended;
        case MissingMarketRule::Skip:
            ++m_result.counts.missingMarketRows;
            if (!m_result.counts.missingMarkets.contains(parsed.market))
                m_result.counts.missingMarkets.append(parsed.market);
            return Step::GoOn;
        }
    } else if (market->tickSize == 0.0 && m_format.zeroTickSizeStops) {
        *ended = stop(QStringLiteral("Tick value is zero for market: ") + parsed.market);
        return Step::Ended;
    }

    const PricedTrade priced = priceTrade(parsed, market);
    m_feesTakenOff = m_feesTakenOff || priced.feesTakenOff;
    ++m_tradesRead;
    const TradeSource source{m_format.id, tradeSourceKey(parsed)};
    if (!m_stored.isEmpty() &&
        m_stored.claim(source.key, storedTradeFacts(parsed.date, priced.trade.market, parsed.isLong,
                                                    parsed.entryPrice, parsed.quantity))) {
        m_duplicates.append({parsed.date, priced.trade, source});
        return Step::GoOn;
    }
    if (!m_writer.writeTrade(parsed.date, m_accountId, priced.trade, source, &error)) {
        *ended = end(ImportOutcome::Failed, error);
        return Step::Ended;
    }
    return Step::GoOn;
}

// Asks about the trades the journal already holds; Cancel undoes the import. False when the import
// ended meanwhile, *ended then holding its result.
bool ImportRun::settleDuplicates(ImportResult *ended)
{
    if (m_duplicates.isEmpty())
        return true;
    const QString question =
        QStringLiteral("%1 of the %2 trades in this file are already in the journal. Skip them?")
            .arg(m_duplicates.size())
            .arg(m_tradesRead);
    const YesNoCancel answer = m_reporter.askYesNoCancel(question);
    if (answer == YesNoCancel::Cancel) {
        m_duplicates.clear();
        m_writer.rollback();
        *ended = end(ImportOutcome::Cancelled);
        return false;
    }
    if (answer == YesNoCancel::Yes) {
        m_result.counts.duplicatesSkipped = int(m_duplicates.size());
        m_duplicates.clear();
        return true;
    }
    QString error;
    for (const Duplicate &duplicate : std::as_const(m_duplicates)) {
        if (!m_writer.writeTrade(duplicate.date, m_accountId, duplicate.trade, duplicate.source, &error)) {
            m_duplicates.clear();
            *ended = end(ImportOutcome::Failed, error);
            return false;
        }
    }
    m_duplicates.clear();
    return true;
}

ImportResult ImportRun::run()
{
    ExportRecognition recognition;
    QString error;
    if (!recogniseExport(m_request.file, &recognition, &error))
        return failBeforeWriting(error);
    const QString mismatch = formatMismatch(recognition, m_format);
    if (!mismatch.isEmpty())
        return stop(mismatch);

    m_parser = m_format.makeParser();
    ImportResult ended;
    if (!scanDates(&ended) || !chooseDateFormat(&ended))
        return ended;

    if (!m_database.backupJournal(QStringLiteral("import"), &error) || !m_writer.begin(&error))
        return failBeforeWriting(databaseFailure(error));
    if (!m_stored.load(m_database, m_accountId, m_scan.firstDate(m_dateFormat), m_scan.lastDate(m_dateFormat),
                       &error))
        return end(ImportOutcome::Failed, databaseFailure(error));

    m_progressMaximum = m_lineCount;
    m_reporter.setProgressRange(0, m_lineCount);
    m_reporter.setProgress(0);
    if (!m_reader.rewind(&error))
        return end(ImportOutcome::Failed, error);
    QStringView line;
    ParsedTrade parsed;
    while (m_reader.next(&line)) {
        m_reporter.setProgress(m_reader.lineNumber());
        const LineOutcome outcome = m_parser->readLine(line, m_reader.lineNumber(), &parsed);
        switch (outcome.kind) {
        case LineOutcome::Kind::Nothing:
            break;
        case LineOutcome::Kind::Skip:
            m_reporter.warning(outcome.message);
            ++m_result.counts.rowsSkipped;
            break;
        case LineOutcome::Kind::Stop:
            return stop(outcome.message);
        case LineOutcome::Kind::Fail:
            if (!settleDuplicates(&ended))
                return ended;
            return end(ImportOutcome::Failed, outcome.message);
        case LineOutcome::Kind::Trade:
            if (fileTrade(parsed, &ended) == Step::Ended)
                return ended;
            break;
        }
    }
    if (!m_reader.error().isEmpty())
        return end(ImportOutcome::Failed, m_reader.error());
    if (!settleDuplicates(&ended))
        return ended;
    if (m_feesTakenOff)
        m_result.notes.append(QStringLiteral("Results are net of fees."));
    ImportResult result = end(ImportOutcome::Completed);
    if (result.completed()) {
        QString text = m_format.completeMessage + u'\n' + result.counts.text();
        for (const QString &note : std::as_const(result.notes))
            text += u'\n' + note;
        m_reporter.information(text);
    }
    return result;
}

} // namespace

ImportResult runImport(JournalDatabase &database, const ImportRequest &request, WorkReporter &reporter)
{
    if (!request.format) {
        ImportResult result;
        result.requestRefused = true;
        result.error = QStringLiteral("No import format was given.");
        return result;
    }
    return ImportRun(database, request, reporter).run();
}

} // namespace tj
