#include "core/line_decimator.h"

#include <QHash>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace tj;

namespace {

QList<QPointF> line(const QList<double> &values)
{
    QList<QPointF> points;
    for (qsizetype i = 0; i < values.size(); ++i)
        points.append(QPointF(double(i), values[i]));
    return points;
}

// A wandering line of `count` points, the same on every run.
QList<QPointF> wanderingLine(int count)
{
    QList<QPointF> points;
    double value = 0.0;
    for (int i = 0; i < count; ++i) {
        value += std::sin(i * 0.37) * 40.0 + std::cos(i * 0.011) * 25.0 - ((i * 7919) % 13) + 6.0;
        points.append(QPointF(double(i), value));
    }
    return points;
}

} // namespace

class TestLineDecimator : public QObject
{
    Q_OBJECT

private slots:
    void thin_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<double>("pixels"); // the x range 0..points-1 spread over this many pixels
        QTest::addColumn<QList<QPointF>>("expected");
        QTest::newRow("empty") << QList<QPointF>() << 100.0 << QList<QPointF>();
        QTest::newRow("one point") << line({5}) << 100.0 << line({5});
        // Fewer points than columns: nothing to thin.
        const QList<QPointF> few = line({0, 10, -5, 20, 3, 8});
        QTest::newRow("short line") << few << 100.0 << few;
        // All in one column: first, lowest, highest, last, in their order.
        QTest::newRow("one column, low before high")
            << line({1, 4, -9, 2, 12, 3, 5}) << 0.5 << QList<QPointF>{{0, 1}, {2, -9}, {4, 12}, {6, 5}};
        QTest::newRow("one column, high before low")
            << line({1, 30, 2, 2, -7, 3, 5}) << 0.5 << QList<QPointF>{{0, 1}, {1, 30}, {4, -7}, {6, 5}};
        // The ends are the extremes: only they remain.
        QTest::newRow("one column, rising")
            << line({1, 2, 3, 4, 5, 6}) << 0.5 << QList<QPointF>{{0, 1}, {5, 6}};
        // Four points in a column are kept as they are.
        QTest::newRow("four per column")
            << line({0, 9, -9, 1, 2, 8, -8, 3}) << 1.9 << line({0, 9, -9, 1, 2, 8, -8, 3});
        // Two columns of five: each thinned on its own.
        QTest::newRow("two columns") << line({0, 5, 1, 2, 3, 3, 1, 1, -4, 2}) << 1.9
                                     << QList<QPointF>{{0, 0}, {1, 5}, {4, 3}, {5, 3}, {8, -4}, {9, 2}};
        // A thinned line keeps only the ends of a level stretch; a short one keeps it whole.
        QTest::newRow("level stretch over columns")
            << line({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}) << 2.9
            << QList<QPointF>{{0, 2}, {1, 0}, {11, 0}, {15, 1}};
        const QList<QPointF> level = line({3, 3, 3, 3, 3, 3});
        QTest::newRow("short level line") << level << 100.0 << level;
        // An empty pixel span thins nothing.
        const QList<QPointF> flat = line({1, 4, -9, 2, 12, 3, 5});
        QTest::newRow("no width") << flat << 0.0 << flat;
    }
    void thin()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(double, pixels);
        QFETCH(QList<QPointF>, expected);
        const double lastX = std::max(1.0, double(points.size() - 1));
        QCOMPARE(LineDecimator(0.0, lastX, 0.0, pixels).thin(points), expected);
    }

    // Ten thousand days over 800 pixels: at most four points per column remain, the ends and every
    // column's extremes among them, in the line's order.
    void longLineKeepsEachColumnsShape()
    {
        const QList<QPointF> points = wanderingLine(10000);
        const double left = 61.5;
        const double width = 800.0;
        const LineDecimator decimator(0.0, 9999.0, left, left + width);
        const QList<QPointF> kept = decimator.thin(points);
        QVERIFY(kept.size() <= 4 * 801);
        QVERIFY(kept.size() > 2 * 800);
        QCOMPARE(kept.first(), points.first());
        QCOMPARE(kept.last(), points.last());
        QVERIFY(std::is_sorted(kept.begin(), kept.end(),
                               [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); }));
        const auto column = [&](const QPointF &p) { return int(std::floor(left + p.x() * width / 9999.0)); };
        QHash<int, std::pair<double, double>> range; // column → lowest, highest of the whole line
        for (const QPointF &p : points) {
            auto it = range.find(column(p));
            if (it == range.end())
                range.insert(column(p), {p.y(), p.y()});
            else
                *it = {std::min(it->first, p.y()), std::max(it->second, p.y())};
        }
        QHash<int, std::pair<double, double>> keptRange;
        for (const QPointF &p : kept) {
            QVERIFY(points.contains(p));
            auto it = keptRange.find(column(p));
            if (it == keptRange.end())
                keptRange.insert(column(p), {p.y(), p.y()});
            else
                *it = {std::min(it->first, p.y()), std::max(it->second, p.y())};
        }
        QCOMPARE(keptRange, range);
    }
};

QTEST_GUILESS_MAIN(TestLineDecimator)
#include "tst_line_decimator.moc"
