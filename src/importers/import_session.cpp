/*
 * Runs one import of an export file into the journal. ImportRun reads the file twice: first to
 * scan its dates and count its lines, then to parse its rows. Between the two passes it settles
 * the date format and the accounts, backs up the journal, begins the writer and loads the keys of
 * trades already stored for the file's date range. Rows become trades one per row (fileTrade), or
 * are gathered and walked into round trips (gather, fileCompleteRoundTrips, fileRoundTrips).
 * Trades the journal already holds wait in m_duplicates until settleDuplicates asks the trader.
 * ImportRun's results come from end, stop or failBeforeWriting, which set the outcome and record
 * the history entry.
 */
#include "importers/import_session.h"

#include "core/account_selection.h"
#include "core/clock.h"
#include "core/import_line_reader.h"
#include "core/work_reporter.h"
#include "importers/date_scan.h"
#include "importers/import_formats.h"
#include "importers/round_trips.h"
#include "importers/trade_parser.h"
#include "importers/trade_pricing.h"
#include "store/import_accounts.h"
#include "store/import_duplicates.h"
#include "store/import_history.h"
#include "store/import_writer.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"

#include <QDateTime>

#include <future>
#include <memory>

namespace tj {

// Every call names the four main counts; open fills and missing-market rows are added only when
// above zero. For example, 2 open fills append ", fills of positions left open (not filed): 2".
QString ImportCounts::text() const
{
    QString text =
        QStringLiteral("Trades filed: %1, days created: %2, duplicates skipped: %3, rows skipped with "
                       "a warning: %4")
            .arg(tradesFiled)
            .arg(daysCreated)
            .arg(duplicatesSkipped)
            .arg(rowsSkipped);
    if (openFills > 0)
        text += QStringLiteral(", fills of positions left open (not filed): %1").arg(openFills);
    if (missingMarketRows > 0)
        text += QStringLiteral(", rows left out for a market the journal lacks (%1): %2")
                    .arg(missingMarkets.join(QStringLiteral(", ")))
                    .arg(missingMarketRows);
    return text;
}

// Only the first selected account counts, read as a decimal number after trimming. " 12 " gives
// 12; an empty list or "abc" gives 0, which later means no account was chosen.
qint64 importAccountId(const QStringList &selectedAccounts)
{
    if (selectedAccounts.isEmpty())
        return 0;
    bool ok = false;
    const qint64 id = selectedAccounts.first().trimmed().toLongLong(&ok, 10);
    return ok ? id : 0;
}

// A start later than midnight moves entries at or after it to the next date. With a start of
// 18:00, an entry at 18:30 files on the following date and one at 17:59 on its own date; an
// invalid start or 00:00 never shifts a trade.
QDate tradingDayOf(const QDateTime &entry, const QTime &tradingDayStart)
{
    const bool startsEarlier = tradingDayStart.isValid() && tradingDayStart > QTime(0, 0);
    if (startsEarlier && entry.time() >= tradingDayStart)
        return entry.date().addDays(1);
    return entry.date();
}

// Empty exactly when tradingDayOf would shift nothing, so the note appears only for imports whose
// days can move.
QString tradingDayNote(const QTime &tradingDayStart)
{
    if (!tradingDayStart.isValid() || tradingDayStart == QTime(0, 0))
        return QString();
    return QStringLiteral("Trades entered at or after %1 are filed on the next day.")
        .arg(tradingDayStart.toString(QStringLiteral("HH:mm")));
}

// The text the history entry stores as the origin of the import.
QString importOriginText(ImportOrigin origin)
{
    switch (origin) {
    case ImportOrigin::Window:
        return QStringLiteral("window");
    case ImportOrigin::CommandLine:
        return QStringLiteral("command line");
    case ImportOrigin::WatchedFolder:
        return QStringLiteral("watched folder");
    }
    return QString();
}

namespace {

// The row warnings the history keeps of one import; the rest are counted.
constexpr int kWarningsKept = 5;

// The text stored as the history entry's outcome.
QString outcomeText(ImportOutcome outcome)
{
    switch (outcome) {
    case ImportOutcome::Completed:
        return QStringLiteral("Completed");
    case ImportOutcome::Stopped:
        return QStringLiteral("Stopped");
    case ImportOutcome::Cancelled:
        return QStringLiteral("Cancelled");
    case ImportOutcome::Failed:
        return QStringLiteral("Failed");
    }
    return QString();
}

QString databaseFailure(const QString &error)
{
    return QStringLiteral("The import stopped on a database error: ") + error;
}

// One run of an import, from the file's header to the completion message.
class ImportRun
{
public:
    // m_format binds to *request.format, which runImport has checked is not null. The writer is
    // given m_history, so a committing writer writes the entry together with the import.
    ImportRun(JournalDatabase &database, const ImportRequest &request, WorkReporter &reporter)
        : m_database(database), m_request(request), m_format(*request.format), m_reporter(reporter),
          m_writer(database), m_accountId(importAccountId(request.selectedAccounts))
    {
        m_history.startedAt = QDateTime::currentDateTime();
        m_history.filePath = request.file;
        m_history.format = m_format.id;
        m_history.origin = importOriginText(request.origin);
        m_writer.keepHistory(&m_history);
        m_writer.writeInBackground(request.writeInBackground);
    }

    ImportResult run();

private:
    // A trade held back because the journal may already hold it; it carries everything writeTrade
    // needs, so settleDuplicates can write it later unchanged.
    struct Duplicate
    {
        QDate date;
        qint64 accountId = 0;
        ImportedTrade trade;
        TradeSource source;
    };
    // Ended means *ended holds the run's final result and the caller must return it at once.
    enum class Step
    {
        GoOn,
        Skip, // the trade is left out
        Ended
    };

    bool scanDates(ImportResult *ended);
    bool chooseDateFormat(ImportResult *ended);
    bool chooseAccounts(QList<ImportAccountChoice> *choices, ImportResult *ended);
    bool applyAccounts(const QList<ImportAccountChoice> &choices, ImportResult *ended);
    Step checkMarket(const QString &market, int row, std::optional<ImportMarket> *found, ImportResult *ended);
    Step fileTrade(const ParsedTrade &parsed, ImportResult *ended);
    void gather(const ParsedRow &row);
    Step fileRoundTrips(ImportResult *ended);
    Step fileCompleteRoundTrips(ImportResult *ended);
    Step fileTrips(const QList<RoundTrip> &trips, ImportResult *ended);
    Step fileRoundTrip(const RoundTrip &trip, ImportResult *ended);
    Step file(const QDate &date, qint64 accountId, const ImportedTrade &trade, const TradeSource &source,
              bool duplicate, ImportResult *ended);
    bool settleDuplicates(ImportResult *ended);
    // A file account with no mapping, or any trade when the file names no accounts, falls back to
    // the account chosen for the import.
    qint64 accountOf(const QString &fileAccount) const
    {
        return m_accountIds.value(fileAccount, m_accountId);
    }
    // Fills always make round trips; report rows do unless the trader wants one trade per row.
    bool groups() const
    {
        return m_format.grouping == TradeGrouping::Fills ||
               (!m_request.oneTradePerRow && m_format.grouping != TradeGrouping::PerRow);
    }

    ImportResult end(ImportOutcome outcome, const QString &error = QString());
    ImportResult stop(const QString &message);
    ImportResult failBeforeWriting(const QString &error);
    void warnOfRow(const QString &message);
    // The history entry's outcome and message; written with the import, or on its own when
    // nothing of the import stays.
    void settleHistory(bool keptWithImport);
    QString describeAccounts() const;

    JournalDatabase &m_database;
    const ImportRequest &m_request;
    const ImportFormat &m_format;
    WorkReporter &m_reporter;
    ImportWriter m_writer;
    qint64 m_accountId;
    // Filled by applyAccounts; empty when the accounts are not taken from the file.
    QHash<QString, qint64> m_accountIds; // the file's accounts -> journal accounts
    std::unique_ptr<TradeParser> m_parser;
    ImportLineReader m_reader;
    // Dates are judged against today, taken once when the run is made.
    DateScan m_scan{Clock::today()};
    int m_lineCount = 0;
    QString m_dateFormat;
    StoredTradeKeys m_stored;
    // Held until settleDuplicates; m_tradesRead counts them too, so the question can give "x of
    // the y trades".
    QList<Duplicate> m_duplicates; // trades the journal holds already, filed or not once the trader says
    int m_tradesRead = 0;
    // Asked once per run: the first answer applies to every later market the journal lacks.
    enum class MissingMarketAnswer
    {
        NotAsked,
        Ok,
        Cancel
    } m_missingMarketAnswer = MissingMarketAnswer::NotAsked;
    bool m_feesTakenOff = false;
    QList<ParsedFill> m_fills; // gathered for round trips: fills, or the fills of paired rows
    QSet<QString> m_fillKeys;  // the fill ids met, so a fill listed twice counts once
    PairedFills m_pairedFills;
    EntryGrouping m_entryGrouping;
    ImportResult m_result;
    int m_progressMaximum = 0;
    ImportHistoryEntry m_history;
    // Started at the top of run; settleHistory takes its value once, and future::get leaves it
    // invalid afterwards.
    std::future<QString> m_fileHash;
    QStringList m_rowWarnings; // the first of them, for the history
    QString m_stopMessage;
    // Settled in end, or in run when the writer cannot begin; it is kept only when the import
    // changed the journal.
    QString m_backupPath; // the copy made before writing, until the import has ended
    bool m_accountsCreated = false;
};

// Nothing is committed on this path, so the history entry is recorded on its own with nothing
// filed.
ImportResult ImportRun::failBeforeWriting(const QString &error)
{
    m_result.outcome = ImportOutcome::Failed;
    m_result.error = error;
    settleHistory(false);
    return m_result;
}

// Every warning is reported and counted, but only the first kWarningsKept go into the history
// message.
void ImportRun::warnOfRow(const QString &message)
{
    m_reporter.warning(message);
    ++m_result.counts.rowsSkipped;
    if (m_rowWarnings.size() < kWarningsKept)
        m_rowWarnings.append(message);
}

// Can run twice in one end: once with the import and once more on its own when the commit fails.
// The second call reuses the hash and accounts already stored. The message lists the error, the
// stop reason and the kept warnings. With 8 rows skipped and 5 warnings kept, it ends with "… and
// 3 more rows skipped with a warning".
void ImportRun::settleHistory(bool keptWithImport)
{
    if (m_fileHash.valid())
        m_history.fileHash = m_fileHash.get();
    m_history.outcome = outcomeText(m_result.outcome);
    QStringList message;
    for (const QString &reason : {m_result.error, m_stopMessage}) {
        if (!reason.isEmpty())
            message.append(reason);
    }
    message += m_rowWarnings;
    if (m_result.counts.rowsSkipped > m_rowWarnings.size())
        message.append(QStringLiteral("… and %1 more rows skipped with a warning")
                           .arg(m_result.counts.rowsSkipped - m_rowWarnings.size()));
    m_history.message = message.join(u'\n');
    m_history.duplicatesSkipped = m_result.counts.duplicatesSkipped;
    m_history.rowsSkipped = m_result.counts.rowsSkipped;
    if (m_history.accounts.isEmpty())
        m_history.accounts = describeAccounts();
    // The writer's finish writes this entry, so nothing is recorded here.
    if (keptWithImport) {
        m_result.importId = m_history.importId;
        return;
    }
    // Nothing of the import stays: it is recorded on its own, with nothing filed.
    m_history.tradesFiled = 0;
    m_history.daysCreated = 0;
    // Reached when the hash future was no longer valid and no hash was stored, so the hash is
    // computed here.
    if (m_history.fileHash.isEmpty())
        m_history.fileHash = fileContentHash(m_request.file);
    QString error;
    // importId stays 0 when the history cannot be recorded.
    m_result.importId =
        ImportHistory(m_database.connection()).record(&m_history, &error) ? m_history.importId : 0;
}

// "Funded 50K", or "APEX-1 → Funded 50K, APEX-2" for the accounts a file names (an account of the
// file's name stands alone).
QString ImportRun::describeAccounts() const
{
    // A failed account list leaves the vector as it is; names then come from whatever accountName
    // makes of it.
    QVector<Account> accounts;
    QString error;
    AccountRepository(m_database.connection()).list(&accounts, &error);
    const auto nameOf = [&accounts](qint64 id) { return accountName(accounts, id); };
    // Without a file account map, the import's single account is named.
    if (m_accountIds.isEmpty())
        return nameOf(m_accountId);
    QStringList pairs;
    for (auto it = m_accountIds.cbegin(); it != m_accountIds.cend(); ++it) {
        const QString name = nameOf(it.value());
        pairs.append(name == it.key() ? name : QStringLiteral("%1 → %2").arg(it.key(), name));
    }
    // QHash order is arbitrary, so the pairs are sorted to keep the text stable.
    pairs.sort();
    return pairs.join(QStringLiteral(", "));
}

// Duplicates held so far are settled before ending, so the trader decides whether they are written
// along with the trades already filed. A Cancel there ends the import as Cancelled and skips the
// stop message.
ImportResult ImportRun::stop(const QString &message)
{
    ImportResult ended;
    if (m_writer.isActive() && !settleDuplicates(&ended))
        return ended;
    m_reporter.warning(message);
    m_stopMessage = message;
    return end(ImportOutcome::Stopped);
}

// Commits what was written and puts the progress at its maximum. A commit error turns the outcome
// into Failed.
ImportResult ImportRun::end(ImportOutcome outcome, const QString &error)
{
    m_result.outcome = outcome;
    m_result.error = error;
    QString commitError;
    // After a rollback (a Cancel, or a failed applyAccounts), finish is not expected to commit,
    // and its failure must not turn the outcome into Failed.
    const bool rolledBack = m_writer.rolledBack();
    const bool writing = m_writer.isActive() && !rolledBack;
    // This must come before finish, which writes the history entry with the import.
    if (writing)
        settleHistory(true); // finish() writes the entry with the import
    const bool committed = m_writer.finish(&commitError);
    if (!committed && !rolledBack) {
        m_result.outcome = ImportOutcome::Failed;
        m_result.error = commitError;
    }
    // Counts come from the writer after finish, so a rolled-back import reports what the writer
    // gives after the rollback.
    m_result.counts.tradesFiled = m_writer.tradesWritten();
    m_result.counts.daysCreated = m_writer.daysCreated();
    // The backup is kept only for a committed import that filed trades or created accounts.
    m_database.settleBackup(m_backupPath,
                            committed && (m_result.counts.tradesFiled > 0 || m_accountsCreated));
    m_backupPath.clear();
    // Either nothing was written with the import or the commit lost it, so the entry is recorded
    // on its own.
    if (!writing || !committed)
        settleHistory(false);
    m_reporter.setProgress(m_progressMaximum);
    return m_result;
}

// First pass: every line goes to the parser's date scan, and the line count becomes the progress
// maximum. A read error fails before writing; a problem found in the scan stops the import.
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
    // Parsers that need no date format keep m_dateFormat empty.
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
        // No answer, or an index outside the candidates, counts as a cancel.
        if (!chosen || *chosen < 0 || *chosen >= decision.candidates.size()) {
            *ended = end(ImportOutcome::Cancelled);
            return false;
        }
        m_dateFormat = decision.candidates.at(*chosen);
        break;
    }
    case DateFormatDecision::Kind::Undecided:
        // Undecided fails the request itself, and nothing is asked.
        m_result.requestRefused = true;
        *ended = failBeforeWriting(decision.message);
        return false;
    case DateFormatDecision::Kind::Stop:
        // Stop refuses the request only when there were candidates to choose from.
        m_result.requestRefused = !decision.candidates.isEmpty();
        *ended = stop(decision.message);
        return false;
    }
    m_result.dateFormat = m_dateFormat;
    m_parser->setDateFormat(m_dateFormat);
    // The evidence of the chosen format tells ByEntry grouping whether entries come in time order,
    // which lets it file complete trips while reading.
    if (const DateFormatEvidence *evidence = m_scan.evidenceOf(m_dateFormat))
        m_entryGrouping.setEntriesInOrder(evidence->entriesInOrder);
    return true;
}

// Whether the trade's market lets it be filed: a market the journal lacks follows the request's
// rule (and the trader's answer), a zero tick size stops formats that need one.
ImportRun::Step ImportRun::checkMarket(const QString &marketId, int row, std::optional<ImportMarket> *market,
                                       ImportResult *ended)
{
    QString error;
    // A failed lookup is a database error and fails the import.
    if (!m_writer.lookupMarket(marketId, market, &error)) {
        *ended = end(ImportOutcome::Failed, error);
        return Step::Ended;
    }
    if (!*market) {
        switch (m_request.missingMarket) {
        case MissingMarketRule::Ask:
            if (m_missingMarketAnswer == MissingMarketAnswer::NotAsked)
                m_missingMarketAnswer = m_reporter.askOkCancel(m_format.missingMarketQuestion.arg(marketId))
                                            ? MissingMarketAnswer::Ok
                                            : MissingMarketAnswer::Cancel;
            // A Cancel first settles the duplicates held, so the trader's answer on them still
            // applies to what gets committed.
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
                    .arg(row)
                    .arg(marketId));
            return Step::Ended;
        // Skipped rows are counted, and each market is listed once however many rows name it.
        case MissingMarketRule::Skip:
            ++m_result.counts.missingMarketRows;
            if (!m_result.counts.missingMarkets.contains(marketId))
                m_result.counts.missingMarkets.append(marketId);
            return Step::Skip;
        }
    } else if ((*market)->tickSize == 0.0 && m_format.zeroTickSizeStops) {
        *ended = stop(QStringLiteral("Tick value is zero for market: ") + marketId);
        return Step::Ended;
    }
    return Step::GoOn;
}

// Files the trade, or keeps it for the duplicates question when the journal holds it already.
ImportRun::Step ImportRun::file(const QDate &date, qint64 accountId, const ImportedTrade &trade,
                                const TradeSource &source, bool duplicate, ImportResult *ended)
{
    // Duplicates count as read too; this total is the "of the %2 trades" in the duplicates
    // question.
    ++m_tradesRead;
    if (duplicate) {
        m_duplicates.append({date, accountId, trade, source});
        return Step::GoOn;
    }
    QString error;
    if (!m_writer.writeTrade(date, accountId, trade, source, &error)) {
        *ended = end(ImportOutcome::Failed, error);
        return Step::Ended;
    }
    return Step::GoOn;
}

// One row filed as one trade. A Skip from the market check becomes GoOn, so reading goes on
// without this row.
ImportRun::Step ImportRun::fileTrade(const ParsedTrade &parsed, ImportResult *ended)
{
    std::optional<ImportMarket> market;
    const Step marketStep = checkMarket(parsed.market, parsed.row, &market, ended);
    if (marketStep != Step::GoOn)
        return marketStep == Step::Skip ? Step::GoOn : marketStep;

    const PricedTrade priced = priceTrade(parsed, market);
    m_feesTakenOff = m_feesTakenOff || priced.feesTakenOff;
    // The trading-day shift applies only when the row has an entry time; otherwise the row's own
    // date is used.
    const QDate date = parsed.entryTime.isValid() && m_request.tradingDayStart > QTime(0, 0)
                           ? tradingDayOf(parsed.entryTime, m_request.tradingDayStart)
                           : parsed.date;
    const qint64 accountId = accountOf(parsed.account);
    const TradeSource source{m_format.id, tradeSourceKey(parsed)};
    // With no stored keys in range, nothing can be a duplicate, and the claim is not made.
    const bool duplicate =
        !m_stored.isEmpty() &&
        m_stored.claim(source.key, storedTradeFacts(accountId, date, priced.trade.market, parsed.isLong,
                                                    parsed.entryPrice, parsed.quantity));
    return file(date, accountId, priced.trade, source, duplicate, ended);
}

// Keeps what the row holds for the round trips, which are made once every row is read.
void ImportRun::gather(const ParsedRow &row)
{
    // ByEntry keeps each row's entry and exit together with its direction. Pairings splits a row
    // into its two fills. Fills keeps the row's fill.
    switch (m_format.grouping) {
    case TradeGrouping::PerRow:
        break;
    case TradeGrouping::ByEntry:
        m_entryGrouping.add(entryFillOf(row.trade), exitFillOf(row.trade), row.trade.isLong);
        break;
    case TradeGrouping::Pairings:
        m_pairedFills.add(entryFillOf(row.trade));
        m_pairedFills.add(exitFillOf(row.trade));
        break;
    case TradeGrouping::Fills:
        // A fill already met under the same account and id is dropped; fills without an id are
        // always kept.
        if (!row.fill.fill.fillId.isEmpty()) {
            const QString key = fillKey(row.fill.account, row.fill.fill.fillId);
            if (m_fillKeys.contains(key))
                return;
            m_fillKeys.insert(key);
        }
        m_fills.append(row.fill);
        break;
    }
}

// Files the round trips the rows read so far complete: in a file whose rows enter in time order,
// those before the last row's entry; otherwise none until the file has been read.
ImportRun::Step ImportRun::fileCompleteRoundTrips(ImportResult *ended)
{
    // Only ByEntry can tell, while reading, that a trip is complete; other groupings wait for
    // fileRoundTrips.
    if (m_format.grouping != TradeGrouping::ByEntry)
        return Step::GoOn;
    return fileTrips(m_entryGrouping.takeCompleteTrips(), ended);
}

ImportRun::Step ImportRun::fileTrips(const QList<RoundTrip> &trips, ImportResult *ended)
{
    // A Skip from one trip leaves it out, and the remaining trips are still filed.
    for (const RoundTrip &trip : trips) {
        if (fileRoundTrip(trip, ended) == Step::Ended)
            return Step::Ended;
    }
    return Step::GoOn;
}

ImportRun::Step ImportRun::fileRoundTrips(ImportResult *ended)
{
    QList<RoundTrip> trips;
    // Called when reading ends or stops, it takes all trips still held; for other groupings the
    // fills are walked into positions here.
    if (m_format.grouping == TradeGrouping::ByEntry) {
        trips = m_entryGrouping.takeTrips();
    } else {
        if (m_format.grouping == TradeGrouping::Pairings)
            m_fills = m_pairedFills.take();
        RoundTripBuild build = walkPositions(std::move(m_fills));
        m_fills.clear();
        trips = std::move(build.trips);
        m_result.counts.openFills = build.openFills;
        // Positions the file leaves open are reported in a note and their fills counted, but
        // nothing of them is filed.
        if (!build.openPositions.isEmpty())
            m_result.notes.append(QStringLiteral("Positions the file leaves open are not filed: ") +
                                  build.openPositions.join(QStringLiteral("; ")));
    }
    return fileTrips(trips, ended);
}

ImportRun::Step ImportRun::fileRoundTrip(const RoundTrip &trip, ImportResult *ended)
{
    std::optional<ImportMarket> market;
    const Step marketStep = checkMarket(trip.market, trip.firstRow, &market, ended);
    if (marketStep != Step::GoOn)
        return marketStep;
    const PricedTrade priced = priceRoundTrip(trip, market);
    // tradingDayOf shifts nothing for a midnight or invalid start, so no separate check is needed
    // here.
    const QDate date = trip.entryTime().isValid() ? tradingDayOf(trip.entryTime(), m_request.tradingDayStart)
                                                  : trip.entryDate();
    const qint64 accountId = accountOf(trip.account);
    const TradeSource source{m_format.id, roundTripSourceKey(trip, date)};
    bool duplicate = false;
    if (!m_stored.isEmpty()) {
        // A trip is a duplicate when any fill id it holds is already stored for its account, or
        // when its key and facts match a stored trade. Once a fill matches, the key is not
        // claimed.
        for (const QList<ParsedFill> *side : {&trip.entries, &trip.exits}) {
            for (const ParsedFill &fill : *side)
                duplicate = duplicate || (!fill.fill.fillId.isEmpty() &&
                                          m_stored.holdsFill(fillKey(trip.account, fill.fill.fillId)));
        }
        duplicate =
            duplicate || m_stored.claim(source.key, storedTradeFacts(accountId, date, priced.trade.market,
                                                                     trip.isLong, priced.trade.priceEntry,
                                                                     priced.trade.contScalp.value_or(0)));
    }
    return file(date, accountId, priced.trade, source, duplicate, ended);
}

// Asks about the trades the journal already holds; Cancel undoes the import. False when the import
// ended meanwhile, *ended then holding its result.
bool ImportRun::settleDuplicates(ImportResult *ended)
{
    // With nothing held, nothing is asked and the import goes on.
    if (m_duplicates.isEmpty())
        return true;
    // For example, "3 of the 10 trades in this file are already in the journal. Skip them?"; Yes
    // skips the 3, No files them, Cancel rolls back everything.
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
    // No files the held trades in the order they were read, after the other trades.
    for (const Duplicate &duplicate : std::as_const(m_duplicates)) {
        if (!m_writer.writeTrade(duplicate.date, duplicate.accountId, duplicate.trade, duplicate.source,
                                 &error)) {
            m_duplicates.clear();
            *ended = end(ImportOutcome::Failed, error);
            return false;
        }
    }
    m_duplicates.clear();
    return true;
}

// The journal accounts for the accounts the file names, as the trader confirms them. False when
// the import ended (Cancel, or a database error).
bool ImportRun::chooseAccounts(QList<ImportAccountChoice> *choices, ImportResult *ended)
{
    choices->clear();
    // Nothing is chosen when the request does not take accounts from the file or the parser found
    // none; the import's single account then applies.
    if (!m_request.accountsFromFile || m_parser->fileAccounts().isEmpty())
        return true;
    ImportAccountMap map(m_database.connection());
    QVector<Account> accounts;
    QString error;
    if (!map.propose(m_parser->fileAccounts(), choices, &error) || !map.activeAccounts(&accounts, &error)) {
        *ended = failBeforeWriting(databaseFailure(error));
        return false;
    }
    // In the window an account chosen in the main window is the first guess for a file account
    // the journal does not know yet.
    if (m_accountId > 0) {
        for (ImportAccountChoice &choice : *choices) {
            if (choice.idNoAccount == ImportAccountChoice::kNewAccount)
                choice.idNoAccount = m_accountId;
        }
    }
    if (!m_reporter.chooseImportAccounts(choices, accounts)) {
        *ended = end(ImportOutcome::Cancelled);
        return false;
    }
    return true;
}

// Creates the accounts chosen as new and fills m_accountIds. It runs inside the writer's
// transaction, so a failure rolls back before ending.
bool ImportRun::applyAccounts(const QList<ImportAccountChoice> &choices, ImportResult *ended)
{
    QStringList created;
    QString error;
    if (!ImportAccountMap(m_database.connection()).apply(choices, &m_accountIds, &created, &error)) {
        m_writer.rollback();
        *ended = end(ImportOutcome::Failed, databaseFailure(error));
        return false;
    }
    // Created accounts alone are enough for end to keep the backup.
    m_accountsCreated = !created.isEmpty();
    for (const QString &name : std::as_const(created))
        m_result.notes.append(QStringLiteral("New account created for the file's account: %1").arg(name));
    return true;
}

// The order matters. The header is checked before any parser is made. Dates, date format and
// accounts are settled before anything is written. The backup comes before the writer begins, and
// the stored keys are loaded before any trade is checked.
ImportResult ImportRun::run()
{
    ExportRecognition recognition;
    QString error;
    // The history's hash of the file is read on the other core while the import runs.
    m_fileHash = std::async(std::launch::async, [file = m_request.file] { return fileContentHash(file); });
    // An unreadable file fails and a header of another export stops, before any parsing.
    if (!recogniseExport(m_request.file, &recognition, &error))
        return failBeforeWriting(error);
    const QString mismatch = formatMismatch(recognition, m_format);
    if (!mismatch.isEmpty())
        return stop(mismatch);

    m_parser = m_format.makeParser();
    ImportResult ended;
    QList<ImportAccountChoice> accountChoices;
    if (!scanDates(&ended) || !chooseDateFormat(&ended) || !chooseAccounts(&accountChoices, &ended))
        return ended;

    // The copy pushes an older one out only when the import wrote something (see end()).
    if (!m_database.backupJournalPending(QStringLiteral("import"), &error, &m_backupPath))
        return failBeforeWriting(databaseFailure(error));
    // The backup is dropped here because end, which would settle it, is not reached on this path.
    if (!m_writer.begin(&error)) {
        m_database.settleBackup(m_backupPath, false);
        return failBeforeWriting(databaseFailure(error));
    }
    if (!applyAccounts(accountChoices, &ended))
        return ended;
    // The selected account is included even when the file maps to others, since unmapped file
    // accounts fall back to it.
    QList<qint64> accountIds = m_accountIds.values();
    if (!accountIds.contains(m_accountId))
        accountIds.append(m_accountId);
    // A trading day that starts in the evening files trades on the day after their date.
    if (!m_stored.load(m_database, accountIds, m_scan.firstDate(m_dateFormat),
                       m_scan.lastDate(m_dateFormat).addDays(1), &error))
        return end(ImportOutcome::Failed, databaseFailure(error));

    // Second pass over the same reader; progress runs from 0 to the line count found by the first
    // pass.
    m_progressMaximum = m_lineCount;
    m_reporter.setProgressRange(0, m_lineCount);
    m_reporter.setProgress(0);
    if (!m_reader.rewind(&error))
        return end(ImportOutcome::Failed, error);
    QStringView line;
    ParsedRow row;
    const bool grouped = groups();
    while (m_reader.next(&line)) {
        m_reporter.setProgress(m_reader.lineNumber());
        const LineOutcome outcome = m_parser->readLine(line, m_reader.lineNumber(), &row);
        switch (outcome.kind) {
        case LineOutcome::Kind::Nothing:
            break;
        case LineOutcome::Kind::Skip:
            warnOfRow(outcome.message);
            break;
        case LineOutcome::Kind::Stop:
            // The round trips of the rows before the stop are filed, as single rows are.
            if (grouped && fileRoundTrips(&ended) == Step::Ended)
                return ended;
            return stop(outcome.message);
        // The trips of rows read so far are filed and duplicates settled first; end still commits
        // what was written, with the outcome Failed.
        case LineOutcome::Kind::Fail:
            if (grouped && fileRoundTrips(&ended) == Step::Ended)
                return ended;
            if (!settleDuplicates(&ended))
                return ended;
            return end(ImportOutcome::Failed, outcome.message);
        case LineOutcome::Kind::Trade:
            if (!grouped) {
                if (fileTrade(row.trade, &ended) == Step::Ended)
                    return ended;
                break;
            }
            gather(row);
            if (fileCompleteRoundTrips(&ended) == Step::Ended)
                return ended;
            break;
        case LineOutcome::Kind::Fill:
            gather(row);
            break;
        }
    }
    // A read error in the second pass fails the import; end commits what was already filed.
    if (!m_reader.error().isEmpty())
        return end(ImportOutcome::Failed, m_reader.error());
    // Trips still open in the grouping are filed before duplicates are settled, so the duplicates
    // question counts them too.
    if (grouped && fileRoundTrips(&ended) == Step::Ended)
        return ended;
    if (!settleDuplicates(&ended))
        return ended;
    if (const QString note = tradingDayNote(m_request.tradingDayStart); !note.isEmpty())
        m_result.notes.append(note);
    if (m_feesTakenOff)
        m_result.notes.append(QStringLiteral("Results are net of fees."));
    ImportResult result = end(ImportOutcome::Completed);
    // The completion message is shown only when the outcome is still Completed after the commit.
    if (result.completed()) {
        QString text = m_format.completeMessage + u'\n' + result.counts.text();
        for (const QString &note : std::as_const(result.notes))
            text += u'\n' + note;
        m_reporter.information(text);
    }
    return result;
}

} // namespace

// A request without a format is refused without touching the database or the history.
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
