/*
 * Tests stableSortByRuns against std::stable_sort. Every key is paired with its starting position,
 * so any change in the order of equal keys shows up as a different pair. Each data row is sorted
 * with both a rising and a falling comparator. A second test counts comparator calls on input made
 * of long ordered runs and requires fewer than two calls per element.
 */
#include "core/run_sort.h"

#include <QList>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <utility>

using namespace tj;

namespace {

// A key and where it stood: the place shows whether equal keys kept their order.
using Item = std::pair<int, int>;

// Pairs each key with its index, for example {5, 4} becomes {5,0},{4,1}.
QList<Item> numbered(const QList<int> &keys)
{
    QList<Item> items;
    for (int i = 0; i < keys.size(); ++i)
        items.append({keys[i], i});
    return items;
}

// Months newest first, each month's days oldest first, as the day list reads them.
QList<int> monthsNewestFirst()
{
    // Gives 30 months of 20 days each, 600 keys, where month 30 day 1 is 3001. Under a falling
    // comparator the months come in order, but each month's days rise against it.
    QList<int> keys;
    for (int month = 30; month > 0; --month)
        for (int day = 1; day <= 20; ++day)
            keys.append(month * 100 + day);
    return keys;
}

QList<int> seededKeys(int count, int distinct)
{
    // The fixed seed 7 gives the same keys on every run. bounded(distinct) yields 0..distinct-1,
    // so 500 keys over 40 values give many ties and short runs.
    QRandomGenerator random(7);
    QList<int> keys;
    for (int i = 0; i < count; ++i)
        keys.append(int(random.bounded(distinct)));
    return keys;
}

} // namespace

class TestRunSort : public QObject
{
    Q_OBJECT

private slots:
    void sortsAsStableSortDoes_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("empty") << QList<int>{};
        QTest::newRow("one") << QList<int>{4};
        QTest::newRow("in order, with ties") << QList<int>{1, 2, 2, 3, 3, 3};
        QTest::newRow("strictly against the order") << QList<int>{5, 4, 3, 2, 1};
        QTest::newRow("falling with ties") << QList<int>{3, 3, 2, 2, 1, 1};
        QTest::newRow("a fall ending on a tie") << QList<int>{4, 2, 2, 5, 1};
        QTest::newRow("three runs") << QList<int>{1, 4, 7, 2, 5, 8, 3, 6, 9};
        QTest::newRow("runs already in order") << QList<int>{1, 2, 3, 3, 4, 5};
        QTest::newRow("months newest first") << monthsNewestFirst();
        QTest::newRow("many short runs") << seededKeys(500, 40);
        QTest::newRow("few runs, many ties") << [] {
            // Five copies of i/7 for i = 0..49, giving keys 0..7 in rising runs of 50 with blocks
            // of seven equal keys.
            QList<int> keys;
            for (int run = 0; run < 5; ++run)
                for (int i = 0; i < 50; ++i)
                    keys.append(i / 7);
            return keys;
        }();
    }
    void sortsAsStableSortDoes()
    {
        QFETCH(QList<int>, keys);
        const auto byKey = [](const Item &a, const Item &b) { return a.first < b.first; };
        const auto byKeyFalling = [](const Item &a, const Item &b) { return b.first < a.first; };
        for (const bool falling : {false, true}) {
            QList<Item> expected = numbered(keys);
            QList<Item> sorted = expected;
            if (falling) {
                std::stable_sort(expected.begin(), expected.end(), byKeyFalling);
                stableSortByRuns(sorted.begin(), sorted.end(), byKeyFalling);
            } else {
                std::stable_sort(expected.begin(), expected.end(), byKey);
                stableSortByRuns(sorted.begin(), sorted.end(), byKey);
            }
            // The pairs are equal only if the tied keys kept their original positions.
            QCOMPARE(sorted, expected);
        }
    }

    void inputOfLongRunsTakesAboutOneComparisonEach()
    {
        QList<int> keys = monthsNewestFirst();
        int comparisons = 0;
        stableSortByRuns(keys.begin(), keys.end(), [&comparisons](int a, int b) {
            ++comparisons;
            return b < a;
        });
        QVERIFY(std::is_sorted(keys.begin(), keys.end(), std::greater<int>()));
        // With 600 keys the limit is 1200 comparisons. On failure the count is printed.
        QVERIFY2(comparisons < 2 * keys.size(), qPrintable(QString::number(comparisons)));
    }
};

QTEST_GUILESS_MAIN(TestRunSort)
#include "tst_run_sort.moc"
