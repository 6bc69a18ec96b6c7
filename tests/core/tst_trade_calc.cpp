#include "core/amount_format.h"
#include "core/trade_calc.h"

#include <QTest>

using namespace tj;

class TradeCalcTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void calculates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>(
            "counts"); // contracts scalp, contracts runner, ticks scalp, ticks runner
        QTest::addColumn<double>("tickValue");
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("fees");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("feesText");
        QTest::addColumn<QString>("totalText");

        QTest::newRow("two legs") << "en_US" << QStringList{"15", "5", "4", "20"} << 12.5 << 4.5 << 90.0
                                  << 1910.0 << "90.00"
                                  << "1,910.00";
        QTest::newRow("losing scalp")
            << "en_US" << QStringList{"2", "0", "-8", "0"} << 5.0 << 4.24 << 8.48 << -88.48 << "8.48"
            << "-88.48";
        QTest::newRow("fees of a thousand")
            << "en_US" << QStringList{"250", "0", "0", "0"} << 12.5 << 4.0 << 1000.0 << -1000.0 << "1,000.00"
            << "-1,000.00";
        QTest::newRow("all empty") << "en_US" << QStringList{"", " ", "", ""} << 12.5 << 4.5 << 0.0 << 0.0
                                   << "0.00"
                                   << "0.00";
        QTest::newRow("comma decimals")
            << "de_DE" << QStringList{"15", "5", "4", "20"} << 12.5 << 4.5 << 90.0 << 1910.0 << "90,00"
            << "1.910,00";
        QTest::newRow("comma decimals loss")
            << "de_DE" << QStringList{"2", "0", "-8", "0"} << 5.0 << 4.24 << 8.48 << -88.48 << "8,48"
            << "-88,48";
        QTest::newRow("half away from zero")
            << "en_US" << QStringList{"1", "0", "1", "0"} << 1.005 << 0.0 << 0.0 << 1.01 << "0.00"
            << "1.01";
        QTest::newRow("negative half away from zero")
            << "en_US" << QStringList{"1", "0", "-1", "0"} << 2.675 << 0.0 << 0.0 << -2.68 << "0.00"
            << "-2.68";
        QTest::newRow("tiny loss shows no minus")
            << "en_US" << QStringList{"1", "0", "-1", "0"} << 0.004 << 0.0 << 0.0 << 0.0 << "0.00"
            << "0.00";
        QTest::newRow("millions keep their cents") << "en_US" << QStringList{"1", "0", "123456789", "0"}
                                                   << 1.01 << 0.0 << 0.0 << 124691356.89 << "0.00"
                                                   << "124,691,356.89";
        QTest::newRow("signs and blanks")
            << "en_US" << QStringList{" +2 ", "1", "-3", " 007"} << 10.0 << 1.0 << 3.0 << 7.0 << "3.00"
            << "7.00";
        // 65536 * 65536 wraps to 0 in 32 bits; 2^31 - 1 + 1 wraps to -2^31.
        QTest::newRow("product wraps to zero")
            << "en_US" << QStringList{"65536", "0", "65536", "0"} << 1.0 << 0.0 << 0.0 << 0.0 << "0.00"
            << "0.00";
        QTest::newRow("product wraps negative") << "en_US" << QStringList{"50000", "0", "50000", "0"} << 1.0
                                                << 0.0 << 0.0 << -1794967296.0 << "0.00"
                                                << "-1,794,967,296.00";
        QTest::newRow("contract sum wraps") << "en_US" << QStringList{"2147483647", "1", "0", "0"} << 1.0
                                            << 1.0 << -2147483648.0 << 2147483648.0 << "-2,147,483,648.00"
                                            << "2,147,483,648.00";
    }
    void calculates()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, counts);
        QFETCH(double, tickValue);
        QFETCH(double, cost);
        QFETCH(double, fees);
        QFETCH(double, total);
        QFETCH(QString, feesText);
        QFETCH(QString, totalText);

        const QLocale loc(locale);
        const TradeCalcResult result =
            calcTrade({counts[0], counts[1], counts[2], counts[3]}, tickValue, cost, loc);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.fees, fees);
        QCOMPARE(result.total, total);
        QCOMPARE(result.feesText, feesText);
        QCOMPARE(result.totalText, totalText);
        // What is stored is what is shown, separators dropped.
        for (const auto &[text, value] :
             {std::pair{result.feesText, result.fees}, {result.totalText, result.total}}) {
            QString plain = text;
            plain.remove(loc.groupSeparator());
            plain.replace(loc.decimalPoint(), QStringLiteral("."));
            QCOMPARE(plain.toDouble(), value);
        }
    }

    void blankCountsBecomeZero()
    {
        const TradeCalcResult result = calcTrade({"", " 3 ", "  ", ""}, 1.0, 1.0);
        QVERIFY(result.ok);
        QCOMPARE(result.counts.contScalp, QStringLiteral("0"));
        QCOMPARE(result.counts.contRunner, QStringLiteral("3"));
        QCOMPARE(result.counts.ticksScalp, QStringLiteral("0"));
        QCOMPARE(result.counts.ticksRunner, QStringLiteral("0"));
    }

    void rejectsNonIntegers_data()
    {
        QTest::addColumn<QStringList>(
            "counts"); // contracts scalp, contracts runner, ticks scalp, ticks runner
        QTest::addColumn<QString>("error");
        QTest::newRow("lone sign") << QStringList{"1", "", "-", ""} << "'-' is not a valid integer value";
        QTest::newRow("decimal") << QStringList{"1.5", "", "2", ""} << "'1.5' is not a valid integer value";
        QTest::newRow("letters") << QStringList{"x", "", "2", ""} << "'x' is not a valid integer value";
        QTest::newRow("beyond 32 bits")
            << QStringList{"2147483648", "", "1", ""} << "'2147483648' is not a valid integer value";
        QTest::newRow("ticks checked first")
            << QStringList{"a", "", "b", ""} << "'b' is not a valid integer value";
    }
    void rejectsNonIntegers()
    {
        QFETCH(QStringList, counts);
        QFETCH(QString, error);
        const TradeCalcResult result = calcTrade({counts[0], counts[1], counts[2], counts[3]}, 12.5, 4.5);
        QVERIFY(!result.ok);
        QCOMPARE(result.error, error);
        QVERIFY(result.feesText.isEmpty());
        QVERIFY(result.totalText.isEmpty());
        // The blank fields were already set to "0" when the conversion stopped.
        QCOMPARE(result.counts.contRunner, QStringLiteral("0"));
        QCOMPARE(result.counts.ticksRunner, QStringLiteral("0"));
    }

    void parsesLimits()
    {
        qint32 value = 0;
        QVERIFY(parseCount(QStringLiteral("-2147483648"), &value, nullptr));
        QCOMPARE(value, std::numeric_limits<qint32>::min());
        QVERIFY(parseCount(QStringLiteral("2147483647"), &value, nullptr));
        QCOMPARE(value, std::numeric_limits<qint32>::max());
        QVERIFY(!parseCount(QStringLiteral("-2147483649"), &value, nullptr));
        QVERIFY(!parseCount(QString(), &value, nullptr));
    }

    void zeroTicksRule_data()
    {
        QTest::addColumn<QString>("contracts");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("after");
        QTest::newRow("no contracts") << "0"
                                      << "12"
                                      << "0";
        QTest::newRow("double zero is not zero") << "00"
                                                 << "12"
                                                 << "12";
        QTest::newRow("empty contracts") << ""
                                         << "12"
                                         << "12";
        QTest::newRow("contracts") << "3"
                                   << "12"
                                   << "12";
    }
    void zeroTicksRule()
    {
        QFETCH(QString, contracts);
        QFETCH(QString, ticks);
        QFETCH(QString, after);
        QCOMPARE(ticksAfterLeaving(contracts, ticks), after);
    }

    void marketListFollowsTrade()
    {
        const QList<Market> markets{{1, "E-mini", 12.5, 0.25, "ES", 4.5},
                                    {2, "Micro", 1.25, 0.25, "MES", 1.0}};
        QCOMPARE(followMarket(markets, QStringLiteral("MES"), 0), 1);
        QCOMPARE(followMarket(markets, QStringLiteral("ES"), 1), 0);
        QCOMPARE(followMarket(markets, QString(), 1), 1);              // no market chosen: stays
        QCOMPARE(followMarket(markets, QStringLiteral("ZZ"), 1), 1);   // unknown: stays
        QCOMPARE(followMarket(markets, QStringLiteral("es"), -1), -1); // ids compare exactly
        QCOMPARE(marketRates(markets, 1).tickValue, 1.25);
        QCOMPARE(marketRates(markets, 1).cost, 1.0);
        QCOMPARE(marketRates({}, 0).tickValue, 0.0);
        QCOMPARE(marketRates(markets, -1).cost, 0.0);
        // A trade without a market on an empty market list is worth nothing either way.
        const MarketRates none = marketRates({}, followMarket({}, QString(), -1));
        const TradeCalcResult result = calcTrade({"3", "2", "4", "8"}, none.tickValue, none.cost);
        QCOMPARE(result.totalText, QStringLiteral("0.00"));
        QCOMPARE(result.feesText, QStringLiteral("0.00"));
    }
};

QTEST_GUILESS_MAIN(TradeCalcTest)
#include "tst_trade_calc.moc"
