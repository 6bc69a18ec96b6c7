// Fills cut into round trips, the legs of a round trip, and its money to the cent.
#include "importers/round_trips.h"
#include "importers/trade_pricing.h"

#include <QTest>

using namespace tj;

namespace {

const QDate kDay(2025, 1, 28);

// "B 2 17700 09:30:00 order" with optional fees per fill and an account.
ParsedFill fill(const char *side, int quantity, double price, const char *time,
                const QString &order = QString(), std::optional<double> fees = std::nullopt,
                const QString &account = QStringLiteral("A1"))
{
    static int row = 0;
    ParsedFill f;
    f.row = ++row;
    f.sequence = row;
    f.account = account;
    f.market = QStringLiteral("MNQ");
    f.contract = QStringLiteral("MNQH5");
    f.fill.time = QDateTime(kDay, QTime::fromString(QLatin1String(time), QStringLiteral("HH:mm:ss")));
    f.fill.isBuy = QLatin1String(side) == QLatin1String("B");
    f.fill.quantity = quantity;
    f.fill.price = price;
    f.fill.fees = fees;
    f.fill.orderId = order;
    f.fill.fillId = QString::number(row);
    return f;
}

const ImportMarket kMnq{0.25, 1.02, 0.5}; // $2 a point, 1.02 the round trip per contract

// Quantities and sides of a trip's fills: "B2 B1 | S1 S2".
QString shape(const RoundTrip &trip)
{
    QStringList entries, exits;
    for (const ParsedFill &f : trip.entries)
        entries.append((f.fill.isBuy ? u'B' : u'S') + QString::number(f.fill.quantity));
    for (const ParsedFill &f : trip.exits)
        exits.append((f.fill.isBuy ? u'B' : u'S') + QString::number(f.fill.quantity));
    return entries.join(u' ') + QStringLiteral(" | ") + exits.join(u' ');
}

} // namespace

class RoundTripsTest : public QObject
{
    Q_OBJECT

private slots:
    // The key a round trip is kept under, which later imports compare with what journals hold: its
    // fills' ids; else its day, market, side, size and average prices. An entry without an id
    // leaves the exits' ids alone to tell it (so the keys already stored were made).
    void sourceKeyStaysAsStored_data()
    {
        QTest::addColumn<QStringList>("entryIds");
        QTest::addColumn<QStringList>("exitIds");
        QTest::addColumn<QString>("key");
        QTest::newRow("every fill has an id")
            << QStringList{"11", "12"} << QStringList{"13", "13"} << "A1|ids|11,12,13";
        QTest::newRow("an entry without one")
            << QStringList{"11", ""} << QStringList{"13", "14"} << "A1|ids|13,14";
        QTest::newRow("an exit without one") << QStringList{"11", "12"} << QStringList{"", "14"}
                                             << "A1|2025-01-28|MNQ|L|3|17700166667|17708333333";
    }
    void sourceKeyStaysAsStored()
    {
        QFETCH(QStringList, entryIds);
        QFETCH(QStringList, exitIds);
        QFETCH(QString, key);
        RoundTrip trip;
        trip.account = QStringLiteral("A1");
        trip.market = QStringLiteral("MNQ");
        trip.isLong = true;
        trip.entries = {fill("B", 2, 17700.00, "09:30:00", QStringLiteral("o1")),
                        fill("B", 1, 17700.50, "09:31:00", QStringLiteral("o2"))};
        trip.exits = {fill("S", 1, 17705.00, "09:35:00", QStringLiteral("o3")),
                      fill("S", 2, 17710.00, "09:41:00", QStringLiteral("o4"))};
        for (int i = 0; i < 2; ++i) {
            trip.entries[i].fill.fillId = entryIds.at(i);
            trip.exits[i].fill.fillId = exitIds.at(i);
        }
        QCOMPARE(roundTripSourceKey(trip, kDay), key);
    }

    // Buy 2 at 17700.00 and 1 at 17700.50, sell 1 at 17705.00, then 2 at 17710.00, fees 0.51 per
    // contract per side: the money comes from the fills, not from the rounded ticks.
    void scaleInAndOutIsOneTradeWithExactMoney()
    {
        const RoundTripBuild build = walkPositions({
            fill("S", 2, 17710.00, "09:41:00", QStringLiteral("o3"), 1.02),
            fill("B", 2, 17700.00, "09:30:00", QStringLiteral("o1"), 1.02),
            fill("S", 1, 17705.00, "09:35:00", QStringLiteral("o2"), 0.51),
            fill("B", 1, 17700.50, "09:31:00", QStringLiteral("o1b"), 0.51),
        });
        QCOMPARE(build.trips.size(), 1);
        QCOMPARE(build.openFills, 0);
        const RoundTrip &trip = build.trips.first();
        QCOMPARE(shape(trip), QStringLiteral("B2 B1 | S1 S2"));
        QCOMPARE(trip.entryTime().time(), QTime(9, 30));
        QCOMPARE(trip.exitTime().time(), QTime(9, 41));

        const ImportedTrade trade = priceRoundTrip(trip, kMnq).trade;
        QVERIFY(qAbs(trade.priceEntry - 17700.1666667) < 1e-6);
        QCOMPARE(trade.contScalp, std::optional<int>(1));
        QCOMPARE(trade.ticksScalp, 19);
        QCOMPARE(trade.priceTargetScalp, std::optional<double>(17705.0));
        QCOMPARE(trade.contRunner, std::optional<int>(2));
        QCOMPARE(trade.ticksRunner, 39);
        QCOMPARE(trade.priceTargetRunner, std::optional<double>(17710.0));
        QCOMPARE(trade.sumFees, std::optional<double>(3.06));
        QCOMPARE(trade.sumTotal, 45.94);
        QVERIFY(trade.longOrShort);
        QCOMPARE(trade.timing.fills.size(), 4);
        QCOMPARE(trade.timing.fills.first().time.time(), QTime(9, 30)); // kept in time order
    }

    // Without fees in the file the market's round-trip cost per contract applies.
    void marketCostWhenTheFileHasNoFees()
    {
        const RoundTripBuild build =
            walkPositions({fill("S", 3, 17700.00, "10:00:00"), fill("B", 3, 17690.00, "10:05:00")});
        QCOMPARE(build.trips.size(), 1);
        const ImportedTrade trade = priceRoundTrip(build.trips.first(), kMnq).trade;
        QVERIFY(!trade.longOrShort);
        QCOMPARE(trade.ticksScalp, 40);
        QVERIFY(!trade.contRunner); // one exit order: no runner leg
        QCOMPARE(trade.sumFees, std::optional<double>(3.06));
        QCOMPARE(trade.sumTotal, 56.94);
    }

    // A fill that crosses 0 ends one round trip and opens the next with the rest, its fees shared.
    void reversalIsSplit()
    {
        const RoundTripBuild build = walkPositions({
            fill("B", 1, 100.00, "09:30:00", QString(), 2.0),
            fill("S", 3, 101.00, "09:31:00", QString(), 6.0),
            fill("B", 2, 100.50, "09:32:00", QString(), 4.0),
        });
        QCOMPARE(build.trips.size(), 2);
        QCOMPARE(shape(build.trips.at(0)), QStringLiteral("B1 | S1"));
        QCOMPARE(shape(build.trips.at(1)), QStringLiteral("S2 | B2"));
        const ImportedTrade first = priceRoundTrip(build.trips.at(0), kMnq).trade;
        const ImportedTrade second = priceRoundTrip(build.trips.at(1), kMnq).trade;
        QCOMPARE(first.sumFees, std::optional<double>(4.0));  // 2 + a third of 6
        QCOMPARE(second.sumFees, std::optional<double>(8.0)); // two thirds of 6 + 4
        QCOMPARE(first.sumTotal, 2.0 - 4.0);
        QCOMPARE(second.sumTotal, 2.0 - 8.0);
    }

    // The scalp is the first exit order: every fill of it, wherever it lies.
    void scalpIsTheFirstExitOrder()
    {
        const RoundTripBuild build = walkPositions({
            fill("B", 4, 100.00, "09:30:00", QStringLiteral("e")),
            fill("S", 1, 101.00, "09:31:00", QStringLiteral("t1")),
            fill("S", 1, 102.00, "09:32:00", QStringLiteral("t2")),
            fill("S", 1, 101.50, "09:33:00", QStringLiteral("t1")), // the rest of the first target
            fill("S", 1, 103.00, "09:34:00", QStringLiteral("t2")),
        });
        const RoundTripLegs legs = legsOf(build.trips.first());
        QCOMPARE(legs.scalpQuantity, 2);
        QCOMPARE(legs.scalpPrice, 101.25);
        QCOMPARE(legs.runnerQuantity, 2);
        QCOMPARE(legs.runnerPrice, 102.5);
    }

    // Accounts and contracts walk apart; a position still open at the end is not a trade; fills of
    // one second keep their sequence.
    void accountsWalkApartAndOpenPositionsStayOut()
    {
        const RoundTripBuild build = walkPositions({
            fill("B", 1, 100.00, "09:30:00", QString(), {}, QStringLiteral("A1")),
            fill("B", 1, 100.00, "09:30:00", QString(), {}, QStringLiteral("A2")),
            fill("S", 1, 101.00, "09:30:00", QString(), {}, QStringLiteral("A1")),
            fill("B", 2, 99.00, "09:40:00", QString(), {}, QStringLiteral("A1")),
            fill("S", 1, 99.50, "09:45:00", QString(), {}, QStringLiteral("A1")),
        });
        QCOMPARE(build.trips.size(), 1);
        QCOMPARE(build.trips.first().account, QStringLiteral("A1"));
        QCOMPARE(shape(build.trips.first()), QStringLiteral("B1 | S1"));
        QCOMPARE(build.openFills, 3);
        QCOMPARE(build.openPositions,
                 QStringList({QStringLiteral("MNQH5 in A1: 1 long"), QStringLiteral("MNQH5 in A2: 1 long")}));
    }

    // Rows that each pair one entry with one exit: same account, contract, direction and entry
    // time make one round trip; a pairing's fill met in several rows is one fill.
    void pairedRowsGroup()
    {
        EntryGrouping grouping;
        ParsedFill entry = fill("B", 1, 100.00, "09:30:00");
        grouping.add(entry, fill("S", 1, 101.00, "09:35:00"), true);
        grouping.add(entry, fill("S", 1, 102.00, "09:36:00"), true);
        grouping.add(fill("B", 1, 100.00, "09:50:00"), fill("S", 1, 99.00, "09:55:00"), true);
        // Rows whose entry time could not be read are never taken for one entry.
        ParsedFill unreadable = fill("B", 1, 100.00, "09:50:00");
        unreadable.fill.time = QDateTime();
        grouping.add(unreadable, fill("S", 1, 99.00, "09:55:00"), true);
        unreadable.row += 100;
        grouping.add(unreadable, fill("S", 1, 99.00, "09:56:00"), true);
        QStringList shapes;
        for (const RoundTrip &trip : grouping.takeTrips())
            shapes.append(shape(trip));
        QCOMPARE(shapes, (QStringList{"B1 | S1", "B1 | S1", "B1 B1 | S1 S1", "B1 | S1"}));

        PairedFills paired;
        const ParsedFill buy = fill("B", 1, 100.00, "09:30:00");
        paired.add(buy);
        paired.add(fill("S", 1, 101.00, "09:31:00"));
        paired.add(buy);
        paired.add(fill("S", 1, 102.00, "09:32:00"));
        const RoundTripBuild build = walkPositions(paired.take());
        QCOMPARE(build.trips.size(), 1);
        QCOMPARE(shape(build.trips.first()), QStringLiteral("B2 | S1 S1"));
    }

    // Rows known to enter in time order hand out each round trip once a row enters later; rows
    // that break the order after all keep every round trip until the end, in entry order.
    void roundTripsInEntryOrderAreHandedOutWhenComplete()
    {
        EntryGrouping grouping;
        grouping.setEntriesInOrder(true);
        const auto shapes = [](const QList<RoundTrip> &trips) {
            QStringList texts;
            for (const RoundTrip &trip : trips)
                texts.append(shape(trip) + u' ' + trip.entryTime().time().toString(QStringLiteral("HH:mm")));
            return texts;
        };
        const ParsedFill first = fill("B", 1, 100.00, "09:30:00");
        grouping.add(first, fill("S", 1, 101.00, "09:35:00"), true);
        grouping.add(first, fill("S", 1, 102.00, "09:36:00"), true);
        QVERIFY(grouping.takeCompleteTrips().isEmpty());
        grouping.add(fill("S", 2, 100.00, "09:40:00"), fill("B", 2, 99.00, "09:45:00"), false);
        QCOMPARE(shapes(grouping.takeCompleteTrips()), QStringList{"B1 B1 | S1 S1 09:30"});
        grouping.add(fill("B", 1, 100.00, "09:50:00"), fill("S", 1, 99.00, "09:55:00"), true);
        grouping.add(fill("B", 3, 100.00, "09:20:00"), fill("S", 3, 99.00, "09:55:00"), true);
        QCOMPARE(shapes(grouping.takeCompleteTrips()), QStringList{"S2 | B2 09:40"});
        grouping.add(fill("B", 1, 100.00, "10:00:00"), fill("S", 1, 99.00, "10:05:00"), true);
        // A later exit of a round trip held from before the order broke still joins it.
        grouping.add(fill("B", 1, 100.00, "09:50:00"), fill("S", 1, 98.00, "09:58:00"), true);
        QVERIFY(grouping.takeCompleteTrips().isEmpty());
        QCOMPARE(shapes(grouping.takeTrips()),
                 (QStringList{"B3 | S3 09:20", "B1 B1 | S1 S1 09:50", "B1 | S1 10:00"}));
    }
};

QTEST_GUILESS_MAIN(RoundTripsTest)
#include "tst_round_trips.moc"
