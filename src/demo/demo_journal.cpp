/*
 * Builds a demo journal: six months of random trading days, trades, tags, notes, chart pictures
 * and rules for a funded account, written to a new journal database. The generator is seeded from
 * the last day, so the same last day gives the same random choices. DemoWriter runs its steps in a
 * fixed order and records the first repository error, which stops the rest. writeDemoFolder runs
 * that work in a single transaction. createDemoJournal builds everything in a hidden temporary
 * folder beside the target and renames it into place only when complete.
 */
#include "demo/demo_journal.h"

#include "core/app_settings.h"
#include "core/file_io.h"
#include "core/tag_text.h"
#include "core/trade_calc.h"
#include "demo/demo_chart_picture.h"
#include "rtf/rtf_codec.h"
#include "store/account_rules_repository.h"
#include "store/chart_repository.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/trade_repository.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

// Round-trip costs per contract, commissions and exchange fees, as a discount broker charges.
const QHash<QString, double> kRoundTripCosts = {
    {QStringLiteral("ES"), 4.50},  {QStringLiteral("NQ"), 4.50},  {QStringLiteral("YM"), 4.50},
    {QStringLiteral("RTY"), 4.50}, {QStringLiteral("CL"), 4.80},  {QStringLiteral("GC"), 4.80},
    {QStringLiteral("6E"), 5.00},  {QStringLiteral("MES"), 1.24}, {QStringLiteral("MNQ"), 1.24},
    {QStringLiteral("MYM"), 1.24}, {QStringLiteral("M2K"), 1.24}, {QStringLiteral("MCL"), 1.50},
    {QStringLiteral("MGC"), 1.50},
};

struct DemoSetup
{
    const char *name;
    const char *shortName;
    const char *description;
    double winRate; // this setup's edge on an ordinary day
};

// Each winRate is combined with the day's edge in addTrade to set the chance of a winning trade.
const DemoSetup kSetups[] = {
    {"Opening range breakout", "ORB", "Break of the first 15-minute range with volume", 0.58},
    {"Pullback to VWAP", "VWAP pullback", "First pullback to VWAP in a trending session", 0.55},
    {"Failed breakout", "Failed breakout", "Fade of a breakout that falls back into the range", 0.47},
    {"Trend continuation", "Continuation", "Flag after a strong leg, entry on the break", 0.52},
};

// These three lists are also written as vocabulary files with a hard-coded count of 4, so each
// must keep four entries.
const char *const kPositiveTags[] = {"Followed plan", "Patient", "Good risk", "Calm"};
const char *const kNeutralTags[] = {"News day", "FOMC", "Low volume", "Gap open"};
const char *const kNegativeTags[] = {"FOMO", "Revenge trade", "Late entry", "Overtraded"};

// Descriptions are chosen by the sign of the day's result: green, red or flat.
const char *const kGreenDays[] = {"Trend day, stayed with the plan", "Clean ORB, let the runner work",
                                  "Good reads at the open, done by 11", "Patient entries, no chasing",
                                  "Two A+ setups, sized up on the second"};
const char *const kRedDays[] = {"Choppy open, stopped out twice", "Fought the trend after lunch",
                                "Took trades outside the plan", "Range day, breakouts kept failing",
                                "Gave back the morning after a late entry"};
const char *const kFlatDays[] = {"Quiet session, small size", "Waited for the dust to settle after the data"};

struct DemoMarket
{
    const char *tickId;
    double basePrice;
    int weight; // share of the trades in this market
    int maxScalp;
    int maxRunner;
};

// The weights add up to 100, the range of the roll in addTrade. The first two entries are also the
// markets of the chart pictures.
const DemoMarket kMarkets[] = {
    {"ES", 6050.0, 30, 2, 1},
    {"NQ", 21500.0, 20, 2, 1},
    {"MES", 6050.0, 25, 6, 3},
    {"MNQ", 21500.0, 25, 6, 3},
};

// Picks one item of a fixed list.
template <typename T, std::size_t N> const T &pick(QRandomGenerator &random, const T (&items)[N])
{
    // Uniform over the N entries, since bounded(N) gives 0 to N − 1.
    return items[random.bounded(int(N))];
}

bool chance(QRandomGenerator &random, double probability)
{
    return random.generateDouble() < probability;
}

// The journal being filled, with the first error that stopped it.
class DemoWriter
{
public:
    // Seeding the generator makes the whole sequence of choices repeatable.
    DemoWriter(QSqlDatabase db, quint32 seed) : m_db(std::move(db)), m_random(seed) {}

    bool write(const QDate &lastDay, QString *error);

private:
    bool setCosts();
    bool addAccounts();
    bool addSetups();
    bool addFundedRules();
    bool addDay(const QDate &date, double winRate);
    bool addTrade(qint64 idNoDays, double winRate, QStringList *noteLines);
    QByteArray notes(const QString &plan, const QStringList &tradeLines, const QString &review);

    QSqlDatabase m_db;
    QRandomGenerator m_random;
    // Stored markets by TickId, with costs already set; they supply tick value, cost and tick
    // size.
    QHash<QString, Market> m_markets;
    qint64 m_fundedAccount = 0;
    qint64 m_simAccount = 0;
    // Last entry price per TickId, carried from trade to trade and day to day; it is also where
    // chart pictures start.
    QHash<QString, double> m_lastPrice;
    // Counts the trading days written, to space out the chart pictures.
    int m_dayIndex = 0;
    QString m_error;
};

bool DemoWriter::write(const QDate &lastDay, QString *error)
{
    // The chain stops at the first step that fails. The funded rules come last because they are
    // fitted to the history written before them.
    const bool ok = setCosts() && addAccounts() && addSetups() && [&] {
        // Starts the day after the same date six months before lastDay.
        const QDate firstDay = lastDay.addMonths(-6).addDays(1);
        const int span = firstDay.daysTo(lastDay);
        for (QDate date = firstDay; date <= lastDay; date = date.addDays(1)) {
            // Skips Saturdays and Sundays (day 6 and 7) and about 15 % of weekdays.
            if (date.dayOfWeek() > 5 || chance(m_random, 0.15))
                continue; // weekends, and the days the trader sat out
            // A rough patch two thirds of the way through gives the journal its drawdown.
            const double share = double(firstDay.daysTo(date)) / span;
            // Between 55 % and 72 % of the span, every setup's win rate drops by 14 points: the
            // opening range breakout falls from 0.58 to 0.44.
            const double edge = (share > 0.55 && share < 0.72) ? -0.14 : 0.0;
            if (!addDay(date, edge))
                return false;
        }
        return true;
    }() && addFundedRules();
    if (!ok && error)
        *error = m_error;
    return ok;
}

bool DemoWriter::setCosts()
{
    MarketRepository markets(m_db);
    QVector<Market> list;
    // Every market in the store is updated and cached; a market missing from the cost table keeps
    // its own cost.
    if (!markets.list(&list, &m_error))
        return false;
    for (Market market : list) {
        market.cost = kRoundTripCosts.value(market.tickId, market.cost);
        if (!markets.update(market, &m_error))
            return false;
        m_markets.insert(market.tickId, market);
    }
    return true;
}

bool DemoWriter::addAccounts()
{
    AccountRepository accounts(m_db);
    Account funded{0, QStringLiteral("Funded 50K"), QStringLiteral("Funded"), true};
    Account simulation{0, QStringLiteral("Simulation"), QStringLiteral("Sim"), true};
    // insert fills in each account's idNoAccount, which the days written later refer to.
    if (!accounts.insert(&funded, true, &m_error) || !accounts.insert(&simulation, true, &m_error))
        return false;
    m_fundedAccount = funded.idNoAccount;
    m_simAccount = simulation.idNoAccount;
    return true;
}

// The funded account gets the rules of a 50K evaluation, fitted to its trading: the daily loss
// limit is broken by its worst day and the trailing floor comes within reach in the rough patch
// without breaking, so the calendar marks a day and the guard and the balance curve show the floor.
bool DemoWriter::addFundedRules()
{
    AccountRulesRepository repository(m_db);
    QList<RuleDay> days;
    QList<RuleTrade> trades;
    if (!repository.loadHistory(m_fundedAccount, &days, &trades, &m_error))
        return false;
    AccountRules rules;
    rules.startingBalance = 50000;
    // Evaluates the written history under rules that set only the starting balance, to read its
    // balance curve.
    const AccountStanding plain = evaluateAccount(rules, days, trades, {});
    Cents worstDay = 0;
    Cents peak = plain.startingBalance;
    Cents deepest = 0;
    Cents previous = plain.startingBalance;
    // Collects, in cents, the largest drop between consecutive curve points and the deepest fall
    // below the running peak.
    for (const BalancePoint &point : plain.curve) {
        worstDay = std::min(worstDay, point.balance - previous);
        previous = point.balance;
        peak = std::max(peak, point.balance);
        deepest = std::max(deepest, peak - point.balance);
    }
    const auto hundreds = [](double amount, bool up) {
        return (up ? std::ceil(amount / 100.0) : std::floor(amount / 100.0)) * 100.0;
    };
    // Example: a worst step of -700.00 gives 630, rounded down to 600, so that day breaks the
    // limit. A deepest fall of 700.00 below the line gives 770, rounded up to 800, so the floor
    // comes within 100 without being broken.
    rules.dailyLossLimit = std::max(100.0, hundreds(-fromCents(worstDay) * 0.9, false));
    rules.trailingDrawdown = std::max(500.0, hundreds(fromCents(deepest) * 1.1, true));
    rules.trailingStopsAt = 50100;
    rules.profitTarget = 3000;
    rules.maxContracts = 10;
    rules.minTradingDays = 5;
    rules.consistencyPercent = 50;
    return repository.save(m_fundedAccount, rules, &m_error);
}

bool DemoWriter::addSetups()
{
    SetupRepository setups(m_db);
    // Only names and descriptions are stored; each trade names its setup by full name.
    for (const DemoSetup &setup : kSetups)
        if (!setups.insert({QString::fromLatin1(setup.name), QString::fromLatin1(setup.description)},
                           &m_error))
            return false;
    return true;
}

bool DemoWriter::addDay(const QDate &date, double edge)
{
    Day day;
    day.date = date;
    // About three days in four go to the funded account, the rest to the simulation account.
    day.idNoAccount = chance(m_random, 0.75) ? m_fundedAccount : m_simAccount;
    DayRepository days(m_db);
    // The day is stored first so its trades can refer to its idNoDays.
    if (!days.insert(&day, {}, &m_error))
        return false;

    QStringList tradeLines;
    // Each day gets one to six trades.
    const int tradeCount = 1 + m_random.bounded(6);
    for (int i = 0; i < tradeCount; ++i)
        if (!addTrade(day.idNoDays, edge, &tradeLines))
            return false;
    double sum = 0.0;
    // Recomputes the day's total from its stored trades and returns it in sum.
    if (!days.updateTotalSum(day.idNoDays, &sum, &m_error))
        return false;
    day.sumTrades = sum;

    // The sign is judged in whole cents, so a residue such as 1e-13 from summing fees counts as a
    // flat day.
    const bool green = std::round(sum * 100) > 0;
    const bool red = std::round(sum * 100) < 0;
    day.description = QString::fromLatin1(green ? pick(m_random, kGreenDays)
                                          : red ? pick(m_random, kRedDays)
                                                : pick(m_random, kFlatDays));
    if (chance(m_random, 0.85)) {
        // The first tag is positive on green days and negative on red or flat days.
        QStringList tags{
            QString::fromLatin1(green ? pick(m_random, kPositiveTags) : pick(m_random, kNegativeTags))};
        if (chance(m_random, 0.35))
            tags.append(QString::fromLatin1(pick(m_random, kNeutralTags)));
        // An extra positive tag is drawn on each such day but kept only on green days, and only
        // when it is not already present.
        if (chance(m_random, 0.2)) {
            const QString extra = QString::fromLatin1(pick(m_random, kPositiveTags));
            if (green && !tags.contains(extra))
                tags.append(extra);
        }
        day.tags = joinTagText(tags);
    }
    if (!days.update(day, &m_error))
        return false;

    // About 30 % of days get notes, which list the trade lines collected by addTrade.
    if (chance(m_random, 0.3)) {
        const QString plan =
            green ? QStringLiteral("Trade the open only with a clear range; two losers and I stop.")
                  : QStringLiteral("Wait for the first pullback, half size until the trend shows.");
        const QString review =
            QString::fromLatin1(green ? "Stayed patient and let the winners run."
                                      : "Cut the losers fast, but took one trade too many.");
        if (!days.setNotes(day.idNoDays, notes(plan, tradeLines, review), &m_error))
            return false;
    }

    // Every tenth trading day keeps a picture or two of its charts.
    if (m_dayIndex++ % 10 == 4) {
        ChartRepository charts(m_db);
        const int count = 1 + m_random.bounded(2);
        for (int i = 0; i < count; ++i) {
            // The first picture is of the first market in kMarkets, a second one of the next.
            const DemoMarket &market = kMarkets[i == 0 ? 0 : 1];
            DayChart chart;
            chart.idNoDays = day.idNoDays;
            chart.description = QStringLiteral("%1 5 min").arg(QLatin1String(market.tickId));
            chart.picture = paintDemoChart(
                m_random, m_lastPrice.value(QString::fromLatin1(market.tickId), market.basePrice),
                m_markets.value(QString::fromLatin1(market.tickId)).tickSize);
            if (!charts.insert(&chart, &m_error))
                return false;
        }
    }
    return true;
}

bool DemoWriter::addTrade(qint64 idNoDays, double edge, QStringList *noteLines)
{
    // The roll walks the cumulative weights: 45 is not below 30, leaves 15, which is below 20, and
    // picks the second market. The first market is kept if nothing matches.
    int roll = m_random.bounded(100);
    const DemoMarket *market = &kMarkets[0];
    for (const DemoMarket &candidate : kMarkets) {
        if (roll < candidate.weight) {
            market = &candidate;
            break;
        }
        roll -= candidate.weight;
    }
    const QString tickId = QString::fromLatin1(market->tickId);
    const Market &rates = m_markets.value(tickId);
    const DemoSetup &setup = pick(m_random, kSetups);

    // Scalp contracts range from 1 to maxScalp; runner contracts range from 0 to maxRunner.
    const int contScalp = 1 + m_random.bounded(market->maxScalp);
    const int contRunner = m_random.bounded(market->maxRunner + 1);
    int ticksScalp = 0;
    int ticksRunner = 0;
    // 6 % of trades are even, with zero ticks. The rest win with probability winRate + edge: for
    // 0.58 and no edge, outcomes below 0.6052 win.
    const double outcome = m_random.generateDouble();
    if (outcome < 0.06) {
        // Break-even: stopped at entry after the first target failed to fill.
    } else if (outcome < 0.06 + (setup.winRate + edge) * 0.94) {
        // A winner takes 4 to 10 scalp ticks; its runner gets the same plus 0 to 24 more, or 0
        // without runner contracts.
        ticksScalp = 4 + m_random.bounded(7);
        ticksRunner = contRunner > 0 ? ticksScalp + m_random.bounded(25) : 0;
    } else {
        // A loser loses 4 to 11 ticks, and its runner is stopped at the same tick count.
        ticksScalp = -(4 + m_random.bounded(8));
        ticksRunner = contRunner > 0 ? ticksScalp : 0;
    }

    // The counts go through calcTrade as texts, so the stored fees and total are its rounded
    // values, and an error stops the run.
    const TradeCalcResult calc = calcTrade({QString::number(contScalp), QString::number(contRunner),
                                            QString::number(ticksScalp), QString::number(ticksRunner)},
                                           rates.tickValue, rates.cost);
    if (!calc.ok) {
        m_error = calc.error;
        return false;
    }

    // Prices wander from day to day on the market's tick grid.
    double &price = m_lastPrice[tickId];
    // operator[] inserts 0 for a market not yet traded, which stands for no price so far.
    if (price == 0.0)
        price = market->basePrice;
    price += (m_random.generateDouble() - 0.5) * 80 * rates.tickSize;
    // The price wanders by up to ±40 ticks and is then snapped to a whole number of ticks.
    price = std::round(price / rates.tickSize) * rates.tickSize;

    Trade trade;
    trade.idNoDays = idNoDays;
    trade.contScalp = contScalp;
    trade.contRunner = contRunner;
    trade.ticksScalp = ticksScalp;
    trade.ticksRunner = ticksRunner;
    trade.sumFees = calc.fees;
    trade.sumTotal = calc.total;
    // About 55 % of trades are long.
    trade.longOrShort = chance(m_random, 0.55);
    trade.market = tickId;
    trade.tradeSetup = QString::fromLatin1(setup.name);
    trade.priceEntry = price;
    const double direction = trade.longOrShort ? 1.0 : -1.0;
    // The scalp target lies |ticksScalp| ticks from entry in the trade's direction; an even trade
    // uses 4 ticks.
    trade.priceTargetScalp = price + direction * std::abs(ticksScalp == 0 ? 4 : ticksScalp) * rates.tickSize;
    trade.description =
        QStringLiteral("%1 %2").arg(trade.longOrShort ? QStringLiteral("Long") : QStringLiteral("Short"),
                                    QString::fromLatin1(setup.shortName));
    TradeRepository trades(m_db);
    if (!trades.insert(&trade, &m_error))
        return false;
    // Writes a line such as "Long ORB ES at 6050.25: 1,910.00" for the day's notes.
    noteLines->append(QStringLiteral("%1 %2 at %3: %4")
                          .arg(trade.description, tickId, QString::number(price, 'f', 2), calc.totalText));
    return true;
}

// A day's notes in the shape of the starter template: a bold heading for each part of the day.
QByteArray DemoWriter::notes(const QString &plan, const QStringList &tradeLines, const QString &review)
{
    QTextDocument document;
    document.setDefaultFont(notesFont());
    QTextCursor cursor(&document);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    const QTextCharFormat body;
    // Each heading after the first begins a new block. The text after a heading goes into a fresh
    // block in body format.
    const auto section = [&](const QString &title, bool first) {
        if (!first)
            cursor.insertBlock();
        cursor.insertText(title, heading);
        cursor.insertBlock();
        cursor.setCharFormat(body);
    };
    section(QStringLiteral("Pre-market plan"), true);
    cursor.insertText(plan, body);
    section(QStringLiteral("Trades"), false);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // Turns the current block into a bulleted list; the blocks inserted after it continue the
    // list.
    cursor.createList(bullets);
    for (int i = 0; i < tradeLines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(tradeLines.at(i), body);
    }
    // A block with a default block format belongs to no list, which ends the bullets; the Review
    // section then needs no extra block of its own.
    cursor.insertBlock(QTextBlockFormat());
    section(QStringLiteral("Review"), true);
    QTextCharFormat emphasis;
    emphasis.setFontItalic(true);
    cursor.insertText(review, emphasis);
    // The notes are stored as the RTF produced by rtf::write.
    return rtf::write(&document);
}

QByteArray vocabularyFile(const char *const *tags, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray(tags[i]) + "\r\n";
    return bytes;
}

} // namespace

namespace {

// Writes the demo journal's files into `folder`, which does not exist yet.
bool writeDemoFolder(const QString &folder, const QDate &lastDay, QString *error)
{
    const QDir dir(folder);
    // Creates the folder and the empty journal database before the other files are written.
    if (!JournalDatabase::createJournal(folder, error))
        return false;
    const bool filesWritten =
        writeFileBytes(dir.filePath(QString::fromLatin1(kDefaultFileTemplate)), starterTemplateRtf(),
                       error) &&
        writeFileBytes(dir.filePath(QStringLiteral("pos.tag")), vocabularyFile(kPositiveTags, 4), error) &&
        writeFileBytes(dir.filePath(QStringLiteral("neu.tag")), vocabularyFile(kNeutralTags, 4), error) &&
        writeFileBytes(dir.filePath(QStringLiteral("neg.tag")), vocabularyFile(kNegativeTags, 4), error);
    if (!filesWritten)
        return false;

    JournalDatabase journal(journalFilePath(dir.path()));
    if (!journal.open(error))
        return false;
    QSqlDatabase db = journal.connection();
    db.transaction();
    // The seed is the last day's Julian day number, so one date gives one journal.
    DemoWriter writer(db, quint32(lastDay.toJulianDay()));
    bool filled = writer.write(lastDay, error);
    // A failed commit reports the database's error text instead of the writer's.
    if (filled && !db.commit()) {
        if (error)
            *error = db.lastError().text();
        filled = false;
    }
    // Any failure rolls back the whole fill, so no half-filled journal stays in the database.
    if (!filled)
        db.rollback();
    journal.close();
    return filled;
}

// The folders beside `folder` in which earlier runs built their demo: a run that was stopped
// (killed, a power cut) leaves one behind.
QString buildFolderPattern(const QString &folder)
{
    // Example: a folder named "Demo" gives ".Demo.demo-". The leading dot makes the folder hidden
    // on Unix-like systems.
    return QStringLiteral(".") + QFileInfo(folder).fileName() + QStringLiteral(".demo-");
}

} // namespace

bool createDemoJournal(const QString &folder, const QDate &lastDay, QString *error)
{
    const QDir dir(folder);
    // Refuses when a journal file already exists or the folder holds anything.
    if (QFileInfo::exists(journalFilePath(dir.path())) || (dir.exists() && !dir.isEmpty())) {
        if (error)
            *error =
                QStringLiteral("The folder %1 is not empty; the demo journal needs a new or empty folder.")
                    .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // The demo is built in a folder beside its own and takes its name only when complete, so a run
    // that is stopped halfway never leaves a folder that a second run would refuse.
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    const QString parent = QFileInfo(absolute).absolutePath();
    if (!QDir().mkpath(parent)) {
        if (error)
            *error = QStringLiteral("Unable to create the folder ") + QDir::toNativeSeparators(parent);
        return false;
    }
    const QString pattern = buildFolderPattern(absolute);
    // Removes the leftovers of earlier stopped runs with the same name before building again.
    for (const QString &stale : QDir(parent).entryList({pattern + QLatin1Char('*')},
                                                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(QDir(parent).filePath(stale)).removeRecursively();
    // QTemporaryDir replaces the XXXXXX with random characters and removes the folder when it goes
    // out of scope, so a failed build leaves nothing behind.
    QTemporaryDir building(QDir(parent).filePath(pattern + QStringLiteral("XXXXXX")));
    if (!building.isValid()) {
        if (error)
            *error =
                QStringLiteral("Unable to create the folder ") + QDir::toNativeSeparators(building.path());
        return false;
    }
    // The journal is built in a subfolder, so the rename moves it out and the temporary folder
    // that is removed afterwards is empty.
    const QString built = building.filePath(QStringLiteral("journal"));
    if (!writeDemoFolder(built, lastDay, error))
        return false;
    // An empty folder of that name gives way, its permissions kept; anything put in it meanwhile
    // stops the rename. A new folder gets the permissions of the folder it is made in.
    const QFileDevice::Permissions permissions =
        dir.exists() ? QFileInfo(absolute).permissions() : QFileInfo(parent).permissions();
    if (dir.exists())
        QDir().rmdir(absolute);
    if (!QDir().rename(built, absolute)) {
        if (error)
            *error = QStringLiteral("Unable to create the folder ") + QDir::toNativeSeparators(folder);
        return false;
    }
    // Gives the moved folder the permissions captured above, since the temporary folder's own
    // permissions came with it.
    QFile::setPermissions(absolute, permissions);
    return true;
}

} // namespace tj
