/*
 * Qt Test suite for the journal's CSV exports of trades and days. Each test gets a fresh journal
 * in a temporary folder from init, holding three days out of date order (one on account 7) and
 * three trades, and cleanup drops the journal before its folder. Most tests build the export in
 * memory through exported, parse it back with parseCsv and compare fields by header name. The
 * chunked file tests export to a file, then compare its bytes with the in-memory export and, for
 * trades, with a record-by-record rebuild. m_days is the day list handed to every export, so a
 * test that edits Days rows must edit m_days the same way.
 */
#include "core/csv_text.h"
#include "core/file_io.h"
#include "core/tag_text.h"
#include "csv_parse_support.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/journal_export.h"
#include "store/sql_util.h"
#include "store/statistics_queries.h"
#include "store/trade_repository.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace tj;

class JournalExportTest : public QObject
{
    Q_OBJECT

private:
    // Owns the folder holding the journal and any export file; a new one per test keeps an earlier
    // test's export.csv out of the folder listings checked below.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<JournalDatabase> m_journal;
    // The days passed to the exports, in insertion order rather than date order; addDay appends
    // each one after the repository has set its id.
    QVector<Day> m_days;

    QSqlDatabase db() const { return m_journal->connection(); }

    // Aborts the whole run on failure, because a setup statement that did not apply would make
    // every later comparison meaningless.
    void exec(const QString &sql)
    {
        QSqlQuery query(db());
        if (!query.exec(sql))
            qFatal("%s", qPrintable(sql));
    }

    qint64 addDay(const QDate &date, qint64 account, const QString &tags, const QString &description)
    {
        // Id 0 before the insert; the repository fills idNoDays, which is returned and also kept
        // in the copy appended to m_days.
        Day day{0, date, tags, description, 0.0, account};
        DayRepository days(db());
        if (!days.insert(&day, {}, nullptr))
            qFatal("day");
        m_days.append(day);
        return day.idNoDays;
    }

    void addTrade(qint64 day, double total, const QString &description)
    {
        Trade trade;
        trade.idNoDays = day;
        trade.sumTotal = total;
        trade.description = description;
        trade.market = QStringLiteral("ES");
        TradeRepository trades(db());
        if (!trades.insert(&trade, nullptr))
            qFatal("trade");
    }

    // Stands in for the RTF reader, which the store does not link: the notes' bytes, marked.
    static QString markedNotes(const QByteArray &notes)
    {
        return QStringLiteral("text of ") + QString::fromUtf8(notes);
    }

    // Header first, then one list per record; true asks for the trade export, false for the day
    // export with notes through markedNotes, and any export failure aborts with its message.
    QList<QStringList> exported(bool trades)
    {
        QByteArray csv;
        QString error;
        const bool ok = trades ? exportTradesCsv(db(), m_days, &csv, &error)
                               : exportDaysCsv(db(), m_days, markedNotes, &csv, &error);
        if (!ok)
            qFatal("%s", qPrintable(error));
        return parseCsv(QString::fromUtf8(csv));
    }

    // 60 more days over two accounts, most with trades of every kind of stored value.
    void addManyTrades()
    {
        QVERIFY(db().transaction()); // one commit, not one per row
        QSqlQuery insert(db());
        QVERIFY(insert.prepare(QStringLiteral(
            "INSERT INTO Trades (IdNoDays, ContScalp, TicksScalp, SumFees, SumTotal, LongOrShort, "
            "Description,"
            " TradeNote, PriceEntry, Market, TradeSetup) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        // Six texts: a comma with quotes, a formula start, outer blanks, non-Latin script and a
        // null string; each column picks one by an index mod 6, so all of them reach every text
        // column.
        const QStringList texts{
            QStringLiteral("Fade"),     QStringLiteral("Fade, \"again\""), QStringLiteral("=1+2"),
            QStringLiteral(" padded "), QStringLiteral("Ελληνικά 日本語"), QString()};
        for (int i = 0; i < 60; ++i) {
            // i / 2 puts two days on each date, and i % 2 alternates accounts 0 and 7 between
            // them; e.g. i = 3 gives 2025-01-02, account 7, tags "A+,Late", description " padded
            // ".
            const qint64 day = addDay(QDate(2025, 1, 1).addDays(i / 2), i % 2 ? 7 : 0,
                                      i % 3 ? QStringLiteral("A+,Late") : QString(), texts.at(i % 6));
            // Days with i a multiple of 7 (0, 7, …, 56: nine of them) get no trades; the other 51
            // get 12 each, 612 trades in all.
            for (int t = 0; t < (i % 7 == 0 ? 0 : 12); ++t) {
                insert.addBindValue(day);
                insert.addBindValue(t % 4);
                insert.addBindValue(t - 6);
                // Null fees when t is a multiple of 5 (t = 0, 5, 10), otherwise 4.12 * t, whose
                // float products exercise rounding to the cent.
                insert.addBindValue(t % 5 ? QVariant(4.12 * t) : QVariant(QMetaType(QMetaType::Double)));
                // Spans losses and gains: t = 0, i = 0 gives -101.25; t = 11, i = 59 gives 412.5 -
                // 101.25 + 19.67 ≈ 330.92.
                insert.addBindValue(t * 37.5 - 101.25 + i / 3.0);
                // The direction is stored either as the integer 1 or as the text "False" (t a
                // multiple of 3), so both stored forms reach the export.
                insert.addBindValue(t % 3 ? QVariant(1) : QVariant(QStringLiteral("False")));
                insert.addBindValue(texts.at((i + t) % 6));
                // When t % 6 == 1 the note is raw bytes in the single-byte form used in init
                // rather than UTF-8 text; otherwise it cycles through the texts.
                insert.addBindValue(t % 6 == 1 ? QVariant(QByteArray("Caf\xe9")) : QVariant(texts.at(t % 6)));
                // Only odd t get an entry price; even t leave it null so empty fields are
                // exercised too.
                insert.addBindValue(t % 2 ? QVariant(21500.25 + t) : QVariant(QMetaType(QMetaType::Double)));
                insert.addBindValue(t % 2 ? QStringLiteral("NQ") : QStringLiteral("ES"));
                insert.addBindValue(texts.at((i * t) % 6));
                QVERIFY(insert.exec());
            }
        }
        QVERIFY(db().commit());
    }

    // The trade export made the plain way: each listed day's trades read through Qt's driver and
    // every record made from the list of its values.
    QByteArray tradeRecordsOneByOne()
    {
        // Sorted by dayOrderLess and kept stable, so days sharing a sort key stay in insertion
        // order and the records line up with the export's.
        QVector<Day> days = m_days;
        std::stable_sort(days.begin(), days.end(), dayOrderLess);
        QSqlQuery query(db());
        // WHERE 0 yields no rows but still gives the record layout, so the header follows the
        // table's own column order.
        query.exec(QStringLiteral("SELECT * FROM Trades WHERE 0"));
        QStringList header{"Date", "Account", "DayTags", "DayDescription"};
        for (int i = 0; i < query.record().count(); ++i)
            header.append(query.record().fieldName(i));
        QByteArray csv = csvRecord(header);
        AccountNames accounts;
        if (!accountNames(db(), &accounts, nullptr))
            qFatal("account names");
        // Only these columns go through csvMoney; LongOrShort becomes a word and every other
        // column goes through csvValue.
        const QStringList money{"SumFees", "SumScalp", "SumRunner", "SumTotal"};
        for (const Day &day : std::as_const(days)) {
            query.prepare(QStringLiteral("SELECT * FROM Trades WHERE IdNoDays = ? ORDER BY IdNoTrade"));
            query.addBindValue(day.idNoDays);
            query.exec();
            while (query.next()) {
                // Every record starts with the day's four fields: the ISO date, the account name,
                // the tags as plain text and the description.
                QStringList fields{day.date.toString(Qt::ISODate), csvText(accounts.value(day.idNoAccount)),
                                   csvText(plainTagText(day.tags)), csvText(day.description)};
                for (int i = 0; i < query.record().count(); ++i) {
                    const QString name = query.record().fieldName(i);
                    const QVariant value = query.value(i);
                    // Null is checked before any formatting, so a null SumFees stays empty instead
                    // of becoming 0.00.
                    if (value.isNull())
                        fields.append(QString());
                    else if (money.contains(name))
                        fields.append(csvMoney(value.toDouble()));
                    else if (name == QLatin1String("LongOrShort"))
                        fields.append(readStoredBool(value) ? QStringLiteral("Long")
                                                            : QStringLiteral("Short"));
                    else
                        fields.append(csvValue(value));
                }
                csv += csvRecord(fields);
            }
        }
        return csv;
    }

    // Leaves a known file at the export path so a test can check that a successful export replaces
    // it and a failed one leaves it byte for byte; returns those bytes.
    QByteArray writeOld(const QString &path)
    {
        const QByteArray old = "an export made before\r\n";
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size())
            qFatal("old export");
        return old;
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A missing or unreadable file reads as empty, which makes the comparisons fail instead of
        // aborting.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_days.clear();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(JournalDatabase::createJournal(m_dir->path(), nullptr));
        m_journal = std::make_unique<JournalDatabase>(journalFilePath(m_dir->path()));
        QVERIFY(m_journal->open(nullptr));
        // The comma and quotes in account 7's name force CSV quoting; the checks below expect
        // account 0 to come out as "All" in the day export.
        exec(QStringLiteral("INSERT INTO Accounts (IdNoAccount, Description) VALUES (7, 'Funded, \"A\"')"));
        // Inserted as Mar 4, Mar 2, Mar 3, so the date order seen in the exports comes from the
        // export, not from insertion.
        const qint64 later =
            addDay(QDate(2026, 3, 4), 7, QStringLiteral("\"Late entry\",FOMO"), QStringLiteral("Late"));
        const qint64 earlier =
            addDay(QDate(2026, 3, 2), 0, QString(), QStringLiteral("Gap, \"fade\"\nthen chop"));
        // A day without trades: listed with 0 trades in the day export, but it adds no record to
        // the trade export.
        addDay(QDate(2026, 3, 3), 0, QString(), QStringLiteral("No trades"));
        addTrade(later, -12.5, QStringLiteral("Short"));
        addTrade(earlier, 112.25, QStringLiteral("Long, runner"));
        // 0.1 checks that cents keep their trailing zero: 0.10.
        addTrade(earlier, 0.1, QStringLiteral("Scratch"));
        // An older journal's note in the system code page: "Café" in Windows-1252.
        exec(QStringLiteral("UPDATE Trades SET TradeNote = X'436166E9' WHERE Description = 'Scratch'"));
    }

    void cleanup()
    {
        // The journal goes first so its file is released before the temporary folder is removed.
        m_journal.reset();
        m_dir.reset();
    }

    void tradesComeOutPerDayWithEveryColumn()
    {
        const QList<QStringList> rows = exported(true);
        // Header plus three trades; the Mar 3 day gives no record.
        QCOMPARE(rows.size(), 4);
        const QStringList header = rows.first();
        QCOMPARE(header.mid(0, 5),
                 (QStringList{"Date", "Account", "DayTags", "DayDescription", "IdNoTrade"}));
        for (const char *column : {"SumTotal", "SumFees", "TradeNote", "PriceEntry", "Market", "TradeSetup"})
            QVERIFY2(header.contains(QString::fromLatin1(column)), column);
        for (const QStringList &row : rows)
            QCOMPARE(row.size(), header.size());

        // Looks fields up by header name, so only the first five columns depend on position. Rows
        // 1 and 2 are the Mar 2 trades in insertion order; row 3 is the Mar 4 trade.
        const auto field = [&](int row, const char *name) {
            return rows.at(row).at(header.indexOf(QString::fromLatin1(name)));
        };
        QCOMPARE(field(1, "Date"), QStringLiteral("2026-03-02"));
        QCOMPARE(field(1, "DayDescription"), QStringLiteral("Gap, \"fade\"\nthen chop"));
        QCOMPARE(field(1, "Description"), QStringLiteral("Long, runner"));
        QCOMPARE(field(1, "SumTotal"), QStringLiteral("112.25"));
        QCOMPARE(field(1, "LongOrShort"), QStringLiteral("Long"));
        QCOMPARE(field(2, "SumTotal"), QStringLiteral("0.10"));
        QCOMPARE(field(2, "TradeNote"), QStringLiteral("Café"));
        QCOMPARE(field(3, "Date"), QStringLiteral("2026-03-04"));
        QCOMPARE(field(3, "Account"), QStringLiteral("Funded, \"A\""));
        // Stored as "\"Late entry\",FOMO": the quotes are dropped and the tags are joined with a
        // comma and a blank.
        QCOMPARE(field(3, "DayTags"), QStringLiteral("Late entry, FOMO"));
        QCOMPARE(field(3, "SumTotal"), QStringLiteral("-12.50"));
    }

    // One Date column, the day's own; the notes last, through the notes reader, one day at a time.
    void daysComeOutInDateOrderWithNotesAsText()
    {
        exec(QStringLiteral(
            "UPDATE Days SET Notes = CAST('{\\rtf1 Plan' AS BLOB) WHERE Description = 'Late'"));
        // Float noise in the stored total is printed to the cent: 112.35.
        exec(QStringLiteral("UPDATE Days SET SumTrades = 112.35000000000001 WHERE Description LIKE 'Gap%'"));
        const QList<QStringList> rows = exported(false);
        QCOMPARE(rows.size(), 4);
        const QStringList header = rows.first();
        QCOMPARE(header.mid(0, 3), (QStringList{"Date", "Account", "Trades"}));
        QCOMPARE(header.count(QStringLiteral("Date")), 1);
        QCOMPARE(header.last(), QStringLiteral("Notes"));
        QVERIFY(header.contains(QStringLiteral("SumTrades")));
        // Date order, account 0 as "All", and the third column counts each day's trades: 2, 0, 1.
        QCOMPARE(rows.at(1).mid(0, 3), (QStringList{"2026-03-02", "All", "2"}));
        QCOMPARE(rows.at(2).mid(0, 3), (QStringList{"2026-03-03", "All", "0"}));
        QCOMPARE(rows.at(3).mid(0, 3), (QStringList{"2026-03-04", "Funded, \"A\"", "1"}));
        QCOMPARE(rows.at(1).at(header.indexOf(QStringLiteral("Description"))),
                 QStringLiteral("Gap, \"fade\"\nthen chop"));
        QCOMPARE(rows.at(1).at(header.indexOf(QStringLiteral("SumTrades"))), QStringLiteral("112.35"));
        QCOMPARE(rows.at(3).at(header.indexOf(QStringLiteral("Tags"))), QStringLiteral("Late entry, FOMO"));
        // The Mar 2 day has no notes, so its Notes field is empty.
        QCOMPARE(rows.at(1).last(), QString());
        QCOMPARE(rows.at(3).last(), QStringLiteral("text of {\\rtf1 Plan"));
    }

    // What a spreadsheet shows of stored values: money to the cent, the direction in words; a
    // price keeps its digits and a direction that is no truth value stays as written.
    void tradeFieldsForSpreadsheets_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("field");
        // 462.6599… rounds to 462.66; in the row below, -0.001 rounds to 0.00 with no minus sign.
        QTest::newRow("sum of floats") << "SumTotal" << QVariant(462.65999999999997) << "462.66";
        QTest::newRow("one decimal") << "SumTotal" << QVariant(-12.5) << "-12.50";
        QTest::newRow("a hair below zero") << "SumTotal" << QVariant(-0.001) << "0.00";
        QTest::newRow("whole amount") << "SumTotal" << QVariant(1042) << "1042.00";
        QTest::newRow("fees") << "SumFees" << QVariant(4.1199999999999992) << "4.12";
        QTest::newRow("no fees") << "SumFees" << QVariant(QMetaType(QMetaType::Double)) << "";
        QTest::newRow("price") << "PriceEntry" << QVariant(1.08345) << "1.08345";
        QTest::newRow("long") << "LongOrShort" << QVariant(1) << "Long";
        QTest::newRow("short") << "LongOrShort" << QVariant(0) << "Short";
        QTest::newRow("older long") << "LongOrShort" << QVariant("True") << "Long";
        QTest::newRow("older short") << "LongOrShort" << QVariant("false") << "Short";
        QTest::newRow("no direction") << "LongOrShort" << QVariant(QMetaType(QMetaType::Int)) << "";
        // Text that is not a truth value passes through unchanged instead of being forced to Long
        // or Short.
        QTest::newRow("not a direction") << "LongOrShort" << QVariant("sideways") << "sideways";
    }
    void tradeFieldsForSpreadsheets()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QSqlQuery query(db());
        QVERIFY(query.prepare(
            QStringLiteral("UPDATE Trades SET %1 = :value WHERE Description = 'Short'").arg(column)));
        query.bindValue(QStringLiteral(":value"), stored);
        QVERIFY(query.exec());
        const QList<QStringList> rows = exported(true);
        QTEST(rows.last().at(rows.first().indexOf(column)), "field");
    }

    // Tags as the trader reads them, without the quotes the tag list keeps, in both exports.
    void tagsComeOutAsPlainText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("field");
        // joinTagText gives the stored form of the tag list; field is what both exports should
        // show.
        QTest::newRow("a tag with a blank") << joinTagText({"Followed plan"}) << "Followed plan";
        QTest::newRow("several") << joinTagText({"Followed plan", "FOMO", "A+"}) << "Followed plan, FOMO, A+";
        QTest::newRow("inner quotes") << joinTagText({"Say \"hi\""}) << "Say \"hi\"";
        QTest::newRow("older unquoted blank") << "Followed plan,FOMO"
                                              << "Followed plan, FOMO";
        QTest::newRow("empty tags left out") << "FOMO,,"
                                             << "FOMO";
        QTest::newRow("none") << ""
                              << "";
    }
    void tagsComeOutAsPlainText()
    {
        QFETCH(QString, stored);
        QSqlQuery query(db());
        QVERIFY(query.prepare(QStringLiteral("UPDATE Days SET Tags = :tags WHERE Description = 'Late'")));
        query.bindValue(QStringLiteral(":tags"), stored);
        QVERIFY(query.exec());
        // The exports take each day's tags from the Day values passed in, so m_days has to match
        // the updated row.
        for (Day &day : m_days)
            if (day.description == QLatin1String("Late"))
                day.tags = stored;
        const QList<QStringList> trades = exported(true);
        // The Mar 4 day sorts last, so its fields are in the last record of both exports.
        QTEST(trades.last().at(trades.first().indexOf(QStringLiteral("DayTags"))), "field");
        const QList<QStringList> days = exported(false);
        QTEST(days.last().at(days.first().indexOf(QStringLiteral("Tags"))), "field");
    }

    // A spreadsheet opening the export runs no formula from a trader's or a file's text; numbers,
    // negative ones too, stay numbers.
    void formulaLikeTextComesOutAsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // The day's tags as plain text: the same but where the text reads as several tags.
        QTest::addColumn<QString>("tagsField");
        QTest::newRow("sum") << "=2+5*7"
                             << "'=2+5*7"
                             << "'=2+5*7";
        // When read as a tag list, the comma splits the text into two tags, so the second part
        // loses its quotes and the two are joined with ", ".
        QTest::newRow("link") << "=HYPERLINK(\"http://x\",\"y\")"
                              << "'=HYPERLINK(\"http://x\",\"y\")"
                              << "'=HYPERLINK(\"http://x\", y)";
        QTest::newRow("plus") << "+1+cmd"
                              << "'+1+cmd"
                              << "'+1+cmd";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1"
                             << "'\t=1"
                             << "'\t=1";
        QTest::newRow("carriage return") << "\r=1"
                                         << "'\r=1"
                                         << "'\r=1";
        // A plain negative number gets no apostrophe, so a spreadsheet still reads it as a number.
        QTest::newRow("negative number") << "-12.5"
                                         << "-12.5"
                                         << "-12.5";
        QTest::newRow("plain text") << "Fade the open"
                                    << "Fade the open"
                                    << "Fade the open";
    }
    void formulaLikeTextComesOutAsText()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        // The text goes into a quoted SQL literal; none of these texts holds a single quote, which
        // would end it.
        exec(QStringLiteral("UPDATE Accounts SET Description = '%1' WHERE IdNoAccount = 7").arg(text));
        QSqlQuery query(db());
        // No WHERE clause: every trade and, below, every day gets the text.
        QVERIFY(query.prepare(QStringLiteral("UPDATE Trades SET Description = :text, TradeSetup = :text")));
        query.bindValue(QStringLiteral(":text"), text);
        QVERIFY(query.exec());
        QVERIFY(query.prepare(QStringLiteral("UPDATE Days SET Tags = :text, Description = :text")));
        query.bindValue(QStringLiteral(":text"), text);
        QVERIFY(query.exec());
        for (Day &day : m_days)
            day.tags = day.description = text;

        const QList<QStringList> trades = exported(true);
        const QStringList header = trades.first();
        const QStringList row = trades.last(); // the day of account 7
        for (const char *column : {"Account", "DayDescription", "Description", "TradeSetup"})
            QCOMPARE(row.at(header.indexOf(QString::fromLatin1(column))), field);
        QTEST(row.at(header.indexOf(QStringLiteral("DayTags"))), "tagsField");
        // The stored money value is still -12.50 with no apostrophe, even though other fields in
        // the record were prefixed.
        QCOMPARE(row.at(header.indexOf(QStringLiteral("SumTotal"))), QStringLiteral("-12.50"));
        const QList<QStringList> days = exported(false);
        // Column 1 of the day export is Account, which shows account 7's name.
        QCOMPARE(days.last().at(1), field);
        QCOMPARE(days.last().at(days.first().indexOf(QStringLiteral("Description"))), field);
    }

    void noDaysGiveTheHeaderAlone()
    {
        // With no days the exports still succeed and write just the header.
        m_days.clear();
        QCOMPARE(exported(true).size(), 1);
        QCOMPARE(exported(false).size(), 1);
    }

    // A journal whose export fills many chunks: the file holds exactly the records made one by one
    // from the stored values, and the export in memory is the same bytes.
    void fileExportSpanningChunksHoldsEveryRecord_data()
    {
        QTest::addColumn<bool>("trades");
        QTest::newRow("trades") << true;
        QTest::newRow("days") << false;
    }
    void fileExportSpanningChunksHoldsEveryRecord()
    {
        QFETCH(bool, trades);
        addManyTrades();
        const QString path = m_dir->filePath(QStringLiteral("export.csv"));
        // An existing file at the path makes the export replace it rather than create it.
        writeOld(path);
        QString error;
        // Small chunk sizes; the size check below (more than 30 chunks) confirms the export is
        // written in many pieces.
        const qsizetype chunk = trades ? 1000 : 100;
        QVERIFY2(trades ? exportTradesCsvFile(db(), m_days, path, &error, chunk)
                        : exportDaysCsvFile(db(), m_days, markedNotes, path, &error, chunk),
                 qPrintable(error));
        const QByteArray file = readAll(path);
        QVERIFY(file.size() > 30 * chunk);
        QByteArray inMemory;
        QVERIFY(trades ? exportTradesCsv(db(), m_days, &inMemory, &error)
                       : exportDaysCsv(db(), m_days, markedNotes, &inMemory, &error));
        // The chunked file must hold exactly the bytes of the in-memory export.
        QCOMPARE(file, inMemory);
        if (trades)
            QCOMPARE(file, tradeRecordsOneByOne());
        // Only export.csv remains, so nothing used during the write is left beside it.
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("export*")}, QDir::Files),
                 QStringList(QStringLiteral("export.csv")));
    }

    // A write that fails in the middle (here a disk full after several chunks) leaves the old file
    // as it was and nothing beside it, and says which file could not be written.
    void failedFileExportKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("trades");
        QTest::addColumn<qint64>("bytesBeforeFull");
        // 0 makes the first write fail; the other rows fail only after several 1000-byte chunks.
        QTest::newRow("trades, at once") << true << qint64(0);
        QTest::newRow("trades, after chunks") << true << qint64(5500);
        QTest::newRow("days, after chunks") << false << qint64(2500);
    }
    void failedFileExportKeepsTheOldFile()
    {
        QFETCH(bool, trades);
        QFETCH(qint64, bytesBeforeFull);
        addManyTrades();
        const QString path = m_dir->filePath(QStringLiteral("export.csv"));
        const QByteArray old = writeOld(path);
        QString error;
        {
            // Scoped to this block so the simulated full disk ends before the file is read back
            // below.
            const SimulatedFullDisk fullDisk(bytesBeforeFull);
            QVERIFY(trades ? !exportTradesCsvFile(db(), m_days, path, &error, 1000)
                           : !exportDaysCsvFile(db(), m_days, markedNotes, path, &error, 1000));
        }
        // The message names the target path with the platform's native separators.
        QCOMPARE(error, QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(path));
        QCOMPARE(readAll(path), old);
        // Hidden is included so a dot-named leftover beside the export would also show up.
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("export*")}, QDir::Files | QDir::Hidden),
                 QStringList(QStringLiteral("export.csv")));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(JournalExportTest)
#include "tst_journal_export.moc"
