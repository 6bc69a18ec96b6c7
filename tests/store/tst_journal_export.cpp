#include "csv_parse_support.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/journal_export.h"
#include "store/trade_repository.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tj;

class JournalExportTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<JournalDatabase> m_journal;
    QVector<Day> m_days;

    QSqlDatabase db() const { return m_journal->connection(); }

    void exec(const QString &sql)
    {
        QSqlQuery query(db());
        if (!query.exec(sql))
            qFatal("%s", qPrintable(sql));
    }

    qint64 addDay(const QDate &date, qint64 account, const QString &tags, const QString &description)
    {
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

    QList<QStringList> exported(bool trades)
    {
        QByteArray csv;
        QString error;
        const bool ok =
            trades ? exportTradesCsv(db(), m_days, &csv, &error) : exportDaysCsv(db(), m_days, &csv, &error);
        if (!ok)
            qFatal("%s", qPrintable(error));
        return parseCsv(QString::fromUtf8(csv));
    }

private slots:
    void init()
    {
        m_days.clear();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(JournalDatabase::createJournal(m_dir->path(), nullptr));
        m_journal = std::make_unique<JournalDatabase>(journalFilePath(m_dir->path()));
        QVERIFY(m_journal->open(nullptr));
        exec(QStringLiteral("INSERT INTO Accounts (IdNoAccount, Description) VALUES (7, 'Funded, \"A\"')"));
        const qint64 later =
            addDay(QDate(2026, 3, 4), 7, QStringLiteral("\"Late entry\",FOMO"), QStringLiteral("Late"));
        const qint64 earlier =
            addDay(QDate(2026, 3, 2), 0, QString(), QStringLiteral("Gap, \"fade\"\nthen chop"));
        addDay(QDate(2026, 3, 3), 0, QString(), QStringLiteral("No trades"));
        addTrade(later, -12.5, QStringLiteral("Short"));
        addTrade(earlier, 112.25, QStringLiteral("Long, runner"));
        addTrade(earlier, 0.1, QStringLiteral("Scratch"));
        // An older journal's note in the system code page: "Café" in Windows-1252.
        exec(QStringLiteral("UPDATE Trades SET TradeNote = X'436166E9' WHERE Description = 'Scratch'"));
    }

    void cleanup()
    {
        m_journal.reset();
        m_dir.reset();
    }

    void tradesComeOutPerDayWithEveryColumn()
    {
        const QList<QStringList> rows = exported(true);
        QCOMPARE(rows.size(), 4);
        const QStringList header = rows.first();
        QCOMPARE(header.mid(0, 5),
                 (QStringList{"Date", "Account", "DayTags", "DayDescription", "IdNoTrade"}));
        for (const char *column : {"SumTotal", "SumFees", "TradeNote", "PriceEntry", "Market", "TradeSetup"})
            QVERIFY2(header.contains(QString::fromLatin1(column)), column);
        for (const QStringList &row : rows)
            QCOMPARE(row.size(), header.size());

        const auto field = [&](int row, const char *name) {
            return rows.at(row).at(header.indexOf(QString::fromLatin1(name)));
        };
        QCOMPARE(field(1, "Date"), QStringLiteral("2026-03-02"));
        QCOMPARE(field(1, "DayDescription"), QStringLiteral("Gap, \"fade\"\nthen chop"));
        QCOMPARE(field(1, "Description"), QStringLiteral("Long, runner"));
        QCOMPARE(field(1, "SumTotal"), QStringLiteral("112.25"));
        QCOMPARE(field(2, "SumTotal"), QStringLiteral("0.1"));
        QCOMPARE(field(2, "TradeNote"), QStringLiteral("Café"));
        QCOMPARE(field(3, "Date"), QStringLiteral("2026-03-04"));
        QCOMPARE(field(3, "Account"), QStringLiteral("Funded, \"A\""));
        QCOMPARE(field(3, "DayTags"), QStringLiteral("\"Late entry\",FOMO"));
        QCOMPARE(field(3, "SumTotal"), QStringLiteral("-12.5"));
    }

    void daysComeOutInDateOrderWithoutNotes()
    {
        const QList<QStringList> rows = exported(false);
        QCOMPARE(rows.size(), 4);
        const QStringList header = rows.first();
        QCOMPARE(header.mid(0, 3), (QStringList{"Date", "Account", "Trades"}));
        QVERIFY(!header.contains(QStringLiteral("Notes")));
        QVERIFY(header.contains(QStringLiteral("SumTrades")));
        QCOMPARE(rows.at(1).mid(0, 3), (QStringList{"2026-03-02", "All", "2"}));
        QCOMPARE(rows.at(2).mid(0, 3), (QStringList{"2026-03-03", "All", "0"}));
        QCOMPARE(rows.at(3).mid(0, 3), (QStringList{"2026-03-04", "Funded, \"A\"", "1"}));
        QCOMPARE(rows.at(1).at(header.indexOf(QStringLiteral("Description"))),
                 QStringLiteral("Gap, \"fade\"\nthen chop"));
    }

    // A spreadsheet opening the export runs no formula from a trader's or a file's text; numbers,
    // negative ones too, stay numbers.
    void formulaLikeTextComesOutAsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("sum") << "=2+5*7"
                             << "'=2+5*7";
        QTest::newRow("link") << "=HYPERLINK(\"http://x\",\"y\")"
                              << "'=HYPERLINK(\"http://x\",\"y\")";
        QTest::newRow("plus") << "+1+cmd"
                              << "'+1+cmd";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1"
                             << "'\t=1";
        QTest::newRow("carriage return") << "\r=1"
                                         << "'\r=1";
        QTest::newRow("negative number") << "-12.5"
                                         << "-12.5";
        QTest::newRow("plain text") << "Fade the open"
                                    << "Fade the open";
    }
    void formulaLikeTextComesOutAsText()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        exec(QStringLiteral("UPDATE Accounts SET Description = '%1' WHERE IdNoAccount = 7").arg(text));
        QSqlQuery query(db());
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
        for (const char *column : {"Account", "DayTags", "DayDescription", "Description", "TradeSetup"})
            QCOMPARE(row.at(header.indexOf(QString::fromLatin1(column))), field);
        QCOMPARE(row.at(header.indexOf(QStringLiteral("SumTotal"))), QStringLiteral("-12.5"));
        const QList<QStringList> days = exported(false);
        QCOMPARE(days.last().at(1), field);
        QCOMPARE(days.last().at(days.first().indexOf(QStringLiteral("Description"))), field);
    }

    void noDaysGiveTheHeaderAlone()
    {
        m_days.clear();
        QCOMPARE(exported(true).size(), 1);
        QCOMPARE(exported(false).size(), 1);
    }
};

QTEST_GUILESS_MAIN(JournalExportTest)
#include "tst_journal_export.moc"
