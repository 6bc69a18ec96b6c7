/*
 * Tests the day list's tag filter against a real SQLite journal. init makes a fresh journal in a
 * temporary directory and inserts one day, all under account 5, for each entry of everyDay plus
 * one with an empty Tags string. listed runs both the ordered and the unordered listing with the
 * tag filter on and returns the sorted Tags of the matched days, or a one-item marker naming an
 * error or a mismatch. Each filter_data row pairs filter text with the Tags it must find.
 */
#include "core/tag_text.h"
#include "store/day_repository.h"
#include "store/journal_database.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace tj;

// The tag filter of the day list, run against SQLite.
class TagFilterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<JournalDatabase> m_journal;

    void addDay(const QVariant &tags)
    {
        QSqlQuery query(m_journal->connection());
        // Every row shares the date and account, so only Tags can set one day apart from another.
        query.prepare(QStringLiteral("INSERT INTO Days (Date, DayNo, MonthNo, YearNo, IdNoAccount, Tags)"
                                     " VALUES ('2024-03-04', 4, 3, 2024, 5, :Tags)"));
        // A null QVariant binds SQL NULL, which stays distinct from the empty string added at the
        // end of init.
        query.bindValue(QStringLiteral(":Tags"), tags);
        if (!query.exec())
            qFatal("cannot add a day");
    }

    // The Tags of the listed days, sorted.
    QStringList listed(const QString &filterText)
    {
        DayListFilter filter;
        filter.range = DisplayRange::All;
        filter.selectedAccounts = {QStringLiteral("5")};
        filter.tagFilterOn = true;
        filter.tagFilterText = filterText;
        const DayRepository repository(m_journal->connection());
        QVector<Day> days, unordered;
        QString error;
        // A failure in either statement comes back as a single "error:" item, so the test's
        // compare fails and shows the message.
        if (!repository.listDays(filter, &days, &error) ||
            !repository.listDaysUnordered(filter, &unordered, &error))
            return {QStringLiteral("error: ") + error};
        QStringList tags, unorderedTags;
        for (const Day &day : days)
            tags << day.tags;
        for (const Day &day : unordered)
            unorderedTags << day.tags;
        std::sort(tags.begin(), tags.end());
        std::sort(unorderedTags.begin(), unorderedTags.end());
        if (unorderedTags != tags) // the statement for readers that sort the days lists the same
            return {QStringLiteral("unordered: ") + unorderedTags.join(u'|')};
        return tags;
    }

    static QStringList everyDay()
    {
        // The two null strings give two days with NULL Tags; null QStrings sort equal to empty
        // ones and come first.
        QStringList all{QString(),
                        QString(),
                        QStringLiteral("100%,a_b,x;y"),
                        QStringLiteral("Calm,\"Late entry\""),
                        QStringLiteral("Lateness"),
                        QStringLiteral("O'Neil"),
                        QStringLiteral("axb,100x"),
                        joinTagText({QStringLiteral("Said \"no\" twice"), QStringLiteral("O\"Neil")})};
        std::sort(all.begin(), all.end());
        return all;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QString error;
        QVERIFY2(JournalDatabase::createJournal(m_dir->path(), &error), qPrintable(error));
        m_journal = std::make_unique<JournalDatabase>(journalFilePath(m_dir->path()));
        QVERIFY2(m_journal->open(&error), qPrintable(error));
        for (const QString &tags : everyDay())
            addDay(tags.isNull() ? QVariant() : QVariant(tags));
        addDay(QStringLiteral("")); // stored empty, besides the null ones
    }
    void cleanup()
    {
        // The journal goes first so its connection is closed before the temporary directory
        // deletes the file.
        m_journal.reset();
        m_dir.reset();
    }

    void filter_data()
    {
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("substring") << "Late" << QStringList{"Calm,\"Late entry\"", "Lateness"};
        // The stored tag is "Calm" with a capital C, so the lower-case text must find nothing.
        QTest::newRow("case significant") << "calm" << QStringList{};
        QTest::newRow("every tag must be held")
            << joinTagText({"Calm", "Late entry"}) << QStringList{"Calm,\"Late entry\""};
        QTest::newRow("single quote") << "O'Neil" << QStringList{"O'Neil"};
        // Stored with the quotes doubled, found by the tag as the trader picks it.
        const QString quoted = joinTagText({"Said \"no\" twice", "O\"Neil"});
        QTest::newRow("double quote") << joinTagText({"O\"Neil"}) << QStringList{quoted};
        QTest::newRow("double quotes, both tags") << quoted << QStringList{quoted};
        // In SQL LIKE, % and _ match any text; each of these rows expects only the day holding the
        // literal character.
        QTest::newRow("percent is no wildcard") << "%" << QStringList{"100%,a_b,x;y"};
        QTest::newRow("underscore is no wildcard") << "a_b" << QStringList{"100%,a_b,x;y"};
        QTest::newRow("semicolon") << "x;y" << QStringList{"100%,a_b,x;y"};
        // Expects no rows: the quoted text must be taken as one tag, not as part of the statement.
        QTest::newRow("statement breaker") << "\"x') OR 1=1 --\"" << QStringList{};
        // With no usable tag, every day is expected, the NULL and empty ones included, nine in
        // all.
        QTest::newRow("only control characters") << "\x01\x02" << everyDay() + QStringList{""};
        // Expected to find O'Neil, so the NUL counts for nothing inside the tag rather than ending
        // it.
        QTest::newRow("nul inside a quoted tag")
            << QStringLiteral("\"O'") + QChar(0) + QStringLiteral("Neil\"") << QStringList{"O'Neil"};
    }
    void filter()
    {
        QFETCH(QString, filterText);
        QFETCH(QStringList, tags);
        std::sort(tags.begin(), tags.end());
        QCOMPARE(listed(filterText), tags);
    }

    // Far more tags than SQLite allows terms in one expression.
    void thousandsOfTags()
    {
        const QString held = QStringLiteral("Calm,\"Late entry\"");
        QStringList pieces;
        // Every substring of the 17-character stored text becomes a piece, 153 in all, so the one
        // day is still expected to match.
        for (qsizetype from = 0; from < held.size(); ++from)
            for (qsizetype length = 1; from + length <= held.size(); ++length)
                pieces << held.mid(from, length);
        QCOMPARE(listed(joinTagText(pieces)), QStringList{held});
        // None of these tags is held by any day, so the expected empty list shows that each added
        // tag is still required.
        for (int i = 0; i < 3000; ++i)
            pieces << QStringLiteral("T%1").arg(i);
        QCOMPARE(listed(joinTagText(pieces)), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TagFilterTest)
#include "tst_tag_filter.moc"
