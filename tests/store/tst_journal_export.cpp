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
        QCOMPARE(rows.at(1).mid(0, 3), (QStringList{"2026-03-02", "Default account", "2"}));
        QCOMPARE(rows.at(2).mid(0, 3), (QStringList{"2026-03-03", "Default account", "0"}));
        QCOMPARE(rows.at(3).mid(0, 3), (QStringList{"2026-03-04", "Funded, \"A\"", "1"}));
        QCOMPARE(rows.at(1).at(header.indexOf(QStringLiteral("Description"))),
                 QStringLiteral("Gap, \"fade\"\nthen chop"));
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
