/*
 * Drives DayListHub directly against a fresh journal database. It checks how month and year steps
 * rebuild the list, how the current day is chosen after reloads, sorting, stores and deletes, that
 * edits to the current day reach the Days table, and how a failed read is reported. init gives
 * each test a new fixture and hub. cleanup destroys them in reverse order because the hub was
 * handed the fixture's database.
 */
#include "journal_fixture.h"

#include "ui/main/day_list_hub.h"

#include <QSignalSpy>
#include <QTest>

using namespace tj;
using namespace tj::test;

// The day list's state without a window: the filter, the listed days and the current day.
class DayListHubTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<JournalFixture> m_fixture;
    std::unique_ptr<DayListHub> m_hub;

    // Returns the listed days' ISO dates in model order, so a whole list can be compared in one
    // QCOMPARE.
    QStringList listedDates() const
    {
        QStringList dates;
        for (const Day &day : m_hub->model()->days())
            dates << day.date.toString(Qt::ISODate);
        return dates;
    }
    // Returns the id of the current day, or 0 when there is none, so it can be compared directly
    // with an id returned by addDay.
    qint64 currentId() const { return m_hub->currentDay() ? m_hub->currentDay()->idNoDays : 0; }

private slots:
    void init()
    {
        m_fixture = std::make_unique<JournalFixture>(QDate(2024, 12, 15));
        m_hub = std::make_unique<DayListHub>(&m_fixture->database());
    }
    void cleanup()
    {
        // The hub goes first: it holds the fixture's database and must not outlive it.
        m_hub.reset();
        m_fixture.reset();
    }

    void stepsRebuildTheListOnce_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("years");
        QTest::addColumn<int>("expectedMonth");
        QTest::addColumn<int>("expectedYear");
        // Each row gives a starting month and year, one step of months or years, and where the
        // filter must end; a month step of 0 means the years column is used instead.
        QTest::newRow("next month") << 11 << 2024 << 1 << 0 << 12 << 2024;
        QTest::newRow("December to January") << 12 << 2024 << 1 << 0 << 1 << 2025;
        QTest::newRow("January to December") << 1 << 2025 << -1 << 0 << 12 << 2024;
        // Going one month back from January of year 1 wraps to December but keeps year 1, and
        // going one year back from year 1 also stays in year 1.
        QTest::newRow("never before the year 1") << 1 << 1 << -1 << 0 << 12 << 1;
        QTest::newRow("previous year") << 3 << 2 << 0 << -1 << 3 << 1;
        QTest::newRow("the year 1 stays") << 3 << 1 << 0 << -1 << 3 << 1;
    }
    void stepsRebuildTheListOnce()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, months);
        QFETCH(int, years);
        m_fixture->addDay(QDate(year, month, 1));
        m_hub->resetFilter(); // December 2024
        // The start is reached from the reset filter by a year step and then a month step: for the
        // previous-year row, stepYear(2 - 2024) moves to year 2 with month still 12, and
        // stepMonth(3 - 12) then moves to month 3.
        m_hub->stepYear(year - 2024);
        m_hub->stepMonth(month - 12);
        QCOMPARE(m_hub->filter().month, month);
        QCOMPARE(m_hub->filter().year, year);
        QCOMPARE(listedDates(), QStringList{QDate(year, month, 1).toString(Qt::ISODate)});

        // The spies are created after setup, so they count only the single step below, which must
        // rebuild the list and announce the filter exactly once each.
        QSignalSpy listed(m_hub.get(), &DayListHub::listChanged);
        QSignalSpy filtered(m_hub.get(), &DayListHub::filterChanged);
        if (months)
            m_hub->stepMonth(months);
        else
            m_hub->stepYear(years);
        QTEST(m_hub->filter().month, "expectedMonth");
        QTEST(m_hub->filter().year, "expectedYear");
        QCOMPARE(listed.count(), 1);
        QCOMPARE(filtered.count(), 1);
    }

    void aRebuiltListStartsOnItsFirstDay()
    {
        const qint64 early = m_fixture->addDay(QDate(2024, 12, 2));
        const qint64 late = m_fixture->addDay(QDate(2024, 12, 9));
        m_hub->resetFilter();
        QSignalSpy changed(m_hub.get(), &DayListHub::currentDayChanged);
        QVERIFY(m_hub->reload());
        QCOMPARE(currentId(), late); // newest first
        m_hub->selectDay(early);
        QCOMPARE(currentId(), early);
        // The same list read again shows its first day afresh.
        QVERIFY(m_hub->reload());
        QCOMPARE(currentId(), late);
        // The three changes are the first reload, the selection of the early day, and the second
        // reload moving back to the late day.
        QCOMPARE(changed.count(), 3);
        // Sorting keeps the current day without reading the list again.
        QSignalSpy listed(m_hub.get(), &DayListHub::listChanged);
        m_hub->setOrder(DayListModel::Order::DateAsc);
        QCOMPARE(listedDates(), (QStringList{"2024-12-02", "2024-12-09"}));
        QCOMPARE(currentId(), late);
        // In ascending order the late day moves to row 1 and stays current, while listChanged
        // stays silent because nothing is read again.
        QCOMPARE(m_hub->currentRow(), 1);
        QCOMPARE(listed.count(), 0);
    }

    void storedAndDeletedDaysMoveTheCurrentDay()
    {
        const qint64 first = m_fixture->addDay(QDate(2024, 12, 2));
        const qint64 third = m_fixture->addDay(QDate(2024, 12, 9));
        m_hub->resetFilter();
        QVERIFY(m_hub->reload());

        Day day;
        day.date = QDate(2024, 12, 5);
        // The stored day becomes current and is listed by its date between the two existing days,
        // newest first.
        QVERIFY(m_hub->storeDay(&day, true, {}));
        QCOMPARE(currentId(), day.idNoDays);
        QCOMPARE(listedDates(), (QStringList{"2024-12-09", "2024-12-05", "2024-12-02"}));
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), 3);

        // The following day becomes current, or the preceding one when the last went.
        QVERIFY(m_hub->deleteDay(day.idNoDays));
        // Deleting the middle day makes the following row, the earliest day, current; deleting
        // that last row falls back to the latest day, and deleting the only remaining day leaves
        // none.
        QCOMPARE(currentId(), first);
        QVERIFY(m_hub->deleteDay(first));
        QCOMPARE(currentId(), third);
        QVERIFY(m_hub->deleteDay(third));
        QVERIFY(!m_hub->currentDay());
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), 0);
    }

    void theCurrentDaysTotalAndTagsAreStored()
    {
        const qint64 id = m_fixture->addDay(QDate(2024, 12, 2));
        m_fixture->addTrade(id, 12.5);
        m_fixture->addTrade(id, -2.25);
        m_hub->resetFilter();
        QVERIFY(m_hub->reload());
        QSignalSpy edited(m_hub.get(), &DayListHub::currentDayEdited);
        // The total is recomputed from the day's trades, 12.5 plus -2.25 giving 10.25, and each of
        // the two edits emits currentDayEdited once.
        QVERIFY(m_hub->recomputeCurrentDayTotal());
        QVERIFY(m_hub->setCurrentDayTags(QStringLiteral("Calm")));
        QCOMPARE(edited.count(), 2);
        QCOMPARE(m_hub->currentDay()->sumTrades, 10.25);
        QCOMPARE(m_hub->currentDay()->tags, QStringLiteral("Calm"));
        // SQLite's || joins both columns, so one read shows that the total and the tags both
        // reached the Days table.
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT SumTrades || '|' || Tags FROM Days")).toString(),
                 QStringLiteral("10.25|Calm"));
    }

    void failuresAreReportedAndLeaveAnEmptyList()
    {
        m_fixture->addDay(QDate(2024, 12, 2));
        m_hub->resetFilter();
        QVERIFY(m_hub->reload());
        // With Trades dropped and Days renamed, the next read cannot find its tables and must
        // fail.
        m_fixture->exec(QStringLiteral("DROP TABLE Trades"));
        m_fixture->exec(QStringLiteral("ALTER TABLE Days RENAME TO Gone"));
        QSignalSpy failed(m_hub.get(), &DayListHub::failed);
        // The failing reload returns false and emits failed once with a non-empty message. It
        // leaves the model with no rows and no current day.
        QVERIFY(!m_hub->reload());
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
        QCOMPARE(m_hub->model()->rowCount(), 0);
        QVERIFY(!m_hub->currentDay());
    }
};

QTEST_MAIN(DayListHubTest)
#include "tst_day_list_hub.moc"
