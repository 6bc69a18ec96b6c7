/*
 * Checks the trade calculator and the amount parsing around it. calcTrade takes four count texts,
 * contracts and ticks for a scalp and a runner leg. It computes fees as total contracts times the
 * cost, and the total as contracts times ticks times the tick value over both legs less the fees,
 * both rounded to cents and formatted in a locale. It also writes back the trimmed counts, blanks
 * as "0", and fails with an error text when a count is not a 32-bit integer. parseAmount reads a
 * typed amount in a locale, sameCounts compares counts by value, ticksAfterLeaving applies the
 * zero-contracts rule, and followMarket and marketRates pick a market's tick value and cost.
 */
#include "core/amount_format.h"
#include "core/trade_calc.h"

#include <QTest>

using namespace tj;

class TradeCalcTest : public QObject
{
    Q_OBJECT

private slots:
    // Set before every test function, so a default changed by one test does not carry into the
    // next.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Puts back the C locale once all tests have run.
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

        // Fees are (15 + 5) × 4.5 = 90, and the total is (15 × 4 + 5 × 20) × 12.5 − 90 = 1910.
        QTest::newRow("two legs") << "en_US" << QStringList{"15", "5", "4", "20"} << 12.5 << 4.5 << 90.0
                                  << 1910.0 << "90.00"
                                  << "1,910.00";
        // 2 × −8 × 5 = −80, less fees of 2 × 4.24 = 8.48, gives −88.48.
        QTest::newRow("losing scalp")
            << "en_US" << QStringList{"2", "0", "-8", "0"} << 5.0 << 4.24 << 8.48 << -88.48 << "8.48"
            << "-88.48";
        QTest::newRow("fees of a thousand")
            << "en_US" << QStringList{"250", "0", "0", "0"} << 12.5 << 4.0 << 1000.0 << -1000.0 << "1,000.00"
            << "-1,000.00";
        // Empty and all-blank counts count as zero.
        QTest::newRow("all empty") << "en_US" << QStringList{"", " ", "", ""} << 12.5 << 4.5 << 0.0 << 0.0
                                   << "0.00"
                                   << "0.00";
        // These are the numbers of the first row, with only the separators following the German
        // locale.
        QTest::newRow("comma decimals")
            << "de_DE" << QStringList{"15", "5", "4", "20"} << 12.5 << 4.5 << 90.0 << 1910.0 << "90,00"
            << "1.910,00";
        QTest::newRow("comma decimals loss")
            << "de_DE" << QStringList{"2", "0", "-8", "0"} << 5.0 << 4.24 << 8.48 << -88.48 << "8,48"
            << "-88,48";
        // The double nearest 1.005 lies just below it, yet the row expects 1.01.
        QTest::newRow("half away from zero")
            << "en_US" << QStringList{"1", "0", "1", "0"} << 1.005 << 0.0 << 0.0 << 1.01 << "0.00"
            << "1.01";
        // 2.675 is likewise stored just below itself, and the loss still rounds to −2.68.
        QTest::newRow("negative half away from zero")
            << "en_US" << QStringList{"1", "0", "-1", "0"} << 2.675 << 0.0 << 0.0 << -2.68 << "0.00"
            << "-2.68";
        // −0.004 rounds to zero and is shown without a minus sign.
        QTest::newRow("tiny loss shows no minus")
            << "en_US" << QStringList{"1", "0", "-1", "0"} << 0.004 << 0.0 << 0.0 << 0.0 << "0.00"
            << "0.00";
        // 123456789 × 1.01 = 124691356.89, and the cents are kept even at this size.
        QTest::newRow("millions keep their cents") << "en_US" << QStringList{"1", "0", "123456789", "0"}
                                                   << 1.01 << 0.0 << 0.0 << 124691356.89 << "0.00"
                                                   << "124,691,356.89";
        // Signs, leading zeros and outer blanks are accepted. Fees are 3 × 1, and the total is (2
        // × −3 + 1 × 7) × 10 − 3 = 7.
        QTest::newRow("signs and blanks")
            << "en_US" << QStringList{" +2 ", "1", "-3", " 007"} << 10.0 << 1.0 << 3.0 << 7.0 << "3.00"
            << "7.00";
        // Products and sums of 32-bit counts beyond 32 bits keep their true values.
        QTest::newRow("product beyond 32 bits") << "en_US" << QStringList{"65536", "0", "65536", "0"} << 1.0
                                                << 0.0 << 0.0 << 4294967296.0 << "0.00"
                                                << "4,294,967,296.00";
        // 50000 × 50000 exceeds 2147483647, the largest 32-bit signed value.
        QTest::newRow("big product stays positive") << "en_US" << QStringList{"50000", "0", "50000", "0"}
                                                    << 1.0 << 0.0 << 0.0 << 2500000000.0 << "0.00"
                                                    << "2,500,000,000.00";
        // 2147483647 + 1 contracts at a cost of 1 give fees of 2147483648.
        QTest::newRow("contract sum beyond 32 bits")
            << "en_US" << QStringList{"2147483647", "1", "0", "0"} << 1.0 << 1.0 << 2147483648.0
            << -2147483648.0 << "2,147,483,648.00"
            << "-2,147,483,648.00";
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
            // Dropping the group separators and turning the decimal sign into a point must give
            // exactly the stored double, so the stored values carry the same two decimals as the
            // texts.
            QString plain = text;
            plain.remove(loc.groupSeparator());
            plain.replace(loc.decimalPoint(), QStringLiteral("."));
            QCOMPARE(plain.toDouble(), value);
        }
    }

    void blankCountsBecomeZero()
    {
        // This call gives no locale, and only the counts written back are checked.
        const TradeCalcResult result = calcTrade({"", " 3 ", "  ", ""}, 1.0, 1.0);
        QVERIFY(result.ok);
        // A blank field comes back as "0", and blanks around a number are removed.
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
        // A sign with no digits is not an integer.
        QTest::newRow("lone sign") << QStringList{"1", "", "-", ""} << "'-' is not a valid integer value";
        QTest::newRow("decimal") << QStringList{"1.5", "", "2", ""} << "'1.5' is not a valid integer value";
        QTest::newRow("letters") << QStringList{"x", "", "2", ""} << "'x' is not a valid integer value";
        // 2147483648 is one more than the largest 32-bit signed value.
        QTest::newRow("beyond 32 bits")
            << QStringList{"2147483648", "", "1", ""} << "'2147483648' is not a valid integer value";
        // Both scalp fields are invalid, and the error names the ticks one, so the ticks scalp
        // field is checked before the contracts scalp field.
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
        // On failure, neither the fees text nor the total text is filled in.
        QVERIFY(result.feesText.isEmpty());
        QVERIFY(result.totalText.isEmpty());
        // The blank fields were already set to "0" when the conversion stopped.
        QCOMPARE(result.counts.contRunner, QStringLiteral("0"));
        QCOMPARE(result.counts.ticksRunner, QStringLiteral("0"));
    }

    void parsesLimits()
    {
        qint32 value = 0;
        // Both ends of the 32-bit signed range are accepted, and nullptr is accepted in place of
        // the third argument.
        QVERIFY(parseCount(QStringLiteral("-2147483648"), &value, nullptr));
        QCOMPARE(value, std::numeric_limits<qint32>::min());
        QVERIFY(parseCount(QStringLiteral("2147483647"), &value, nullptr));
        QCOMPARE(value, std::numeric_limits<qint32>::max());
        QVERIFY(!parseCount(QStringLiteral("-2147483649"), &value, nullptr));
        // parseCount refuses an empty text, while calcTrade turns a blank count into zero.
        QVERIFY(!parseCount(QString(), &value, nullptr));
    }

    void readsTypedAmounts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "en_US"
                               << "186.5" << true << 186.5;
        // Blanks around the amount are ignored, and the group separator is read.
        QTest::newRow("grouped") << "en_US"
                                 << " 1,234.56 " << true << 1234.56;
        QTest::newRow("minus") << "en_US"
                               << "-88.48" << true << -88.48;
        // An all-blank text reads as zero, not as a failure.
        QTest::newRow("blank is zero") << "en_US"
                                       << "  " << true << 0.0;
        QTest::newRow("comma decimals grouped") << "de_DE"
                                                << "1.234,56" << true << 1234.56;
        QTest::newRow("comma decimals minus") << "de_DE"
                                              << "-1234,5" << true << -1234.5;
        // A plain space typed where the locale groups digits is accepted.
        QTest::newRow("typed blank groups") << "fr_FR"
                                            << "1 234,5" << true << 1234.5;
        // What the window shows reads back: Indian English groups in twos above the thousands, and
        // the Swiss typographic apostrophe is typed as the one on the keyboard.
        QTest::newRow("Indian grouping") << "en_IN"
                                         << "12,34,567.50" << true << 1234567.5;
        // Groups of three are accepted in Indian English as well.
        QTest::newRow("Indian grouping in threes") << "en_IN"
                                                   << "1,234,567.50" << true << 1234567.5;
        // A one-digit group fits neither form and is refused.
        QTest::newRow("Indian grouping misplaced") << "en_IN"
                                                   << "1,2,34,567.50" << false << 0.0;
        QTest::newRow("Swiss apostrophe typed") << "de_CH"
                                                << "1'234.50" << true << 1234.5;
        QTest::newRow("Swiss apostrophe shown")
            << "de_CH" << QStringLiteral("-1\u2019234.50") << true << -1234.5;
        QTest::newRow("letters") << "en_US"
                                 << "abc" << false << 0.0;
        QTest::newRow("lone minus") << "en_US"
                                    << "-" << false << 0.0;
        QTest::newRow("trailing letters") << "en_US"
                                          << "12x" << false << 0.0;
        // US English refuses the German form rather than reading it some other way.
        QTest::newRow("other locale's form") << "en_US"
                                             << "1.234,56" << false << 0.0;
        // In a comma locale the point groups thousands: "12.50" is no amount, never 1250.
        QTest::newRow("point in a comma locale") << "de_DE"
                                                 << "12.50" << false << 0.0;
        // Groups must sit where the locale puts them.
        QTest::newRow("misplaced group") << "en_US"
                                         << "12,34.5" << false << 0.0;
        QTest::newRow("two decimal points") << "en_US"
                                            << "1.2.3" << false << 0.0;
        // Exponent forms and infinity are refused, even though a double could hold their values.
        QTest::newRow("exponent") << "en_US"
                                  << "1e5" << false << 0.0;
        QTest::newRow("infinity") << "en_US"
                                  << "inf" << false << 0.0;
        // Four hundred nines exceed the largest double and give no value.
        QTest::newRow("beyond a double") << "en_US" << QString(400, u'9') << false << 0.0;
    }
    void readsTypedAmounts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const std::optional<double> amount = parseAmount(text, QLocale(locale));
        QCOMPARE(amount.has_value(), ok);
        // Without a value there is nothing to compare.
        if (ok)
            QCOMPARE(*amount, value);
    }

    void countsCompareByValue_data()
    {
        QTest::addColumn<QStringList>(
            "before"); // contracts scalp, contracts runner, ticks scalp, ticks runner
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("same");
        QTest::newRow("unchanged") << QStringList{"2", "1", "4", "8"} << QStringList{"2", "1", "4", "8"}
                                   << true;
        // A blank equals 0, and leading zeros, blanks and a plus sign leave a value unchanged.
        QTest::newRow("same values") << QStringList{"2", "", "4", "8"} << QStringList{" 02", "0", "+4", "8"}
                                     << true;
        QTest::newRow("ticks changed")
            << QStringList{"2", "1", "4", "8"} << QStringList{"2", "1", "4", "9"} << false;
        QTest::newRow("contracts changed")
            << QStringList{"2", "1", "4", "8"} << QStringList{"3", "1", "4", "8"} << false;
        // A field that is not an integer makes the counts differ.
        QTest::newRow("not a number")
            << QStringList{"2", "1", "4", "8"} << QStringList{"2", "1", "4x", "8"} << false;
    }
    void countsCompareByValue()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, same);
        QCOMPARE(sameCounts({before[0], before[1], before[2], before[3]},
                            {after[0], after[1], after[2], after[3]}),
                 same);
    }

    void zeroTicksRule_data()
    {
        QTest::addColumn<QString>("contracts");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("after");
        QTest::newRow("no contracts") << "0"
                                      << "12"
                                      << "0";
        // Only the exact text "0" clears the ticks, so "00" and blank contracts leave them as they
        // are.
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
        // marketRates returns the third and sixth values of a market as its tick value and cost.
        // followMarket compares the fifth.
        const QList<Market> markets{{1, "E-mini", 12.5, 0.25, "ES", 4.5},
                                    {2, "Micro", 1.25, 0.25, "MES", 1.0}};
        // The result is the index of the matching market, MES at 1. The third argument is the
        // index kept when nothing matches.
        QCOMPARE(followMarket(markets, QStringLiteral("MES"), 0), 1);
        QCOMPARE(followMarket(markets, QStringLiteral("ES"), 1), 0);
        QCOMPARE(followMarket(markets, QString(), 1), 1);              // no market chosen: stays
        QCOMPARE(followMarket(markets, QStringLiteral("ZZ"), 1), 1);   // unknown: stays
        QCOMPARE(followMarket(markets, QStringLiteral("es"), -1), -1); // ids compare exactly
        QCOMPARE(marketRates(markets, 1).tickValue, 1.25);
        QCOMPARE(marketRates(markets, 1).cost, 1.0);
        // An empty list or an index of −1 gives zero rates.
        QCOMPARE(marketRates({}, 0).tickValue, 0.0);
        QCOMPARE(marketRates(markets, -1).cost, 0.0);
        // A trade without a market on an empty market list is worth nothing either way.
        const MarketRates none = marketRates({}, followMarket({}, QString(), -1));
        // With a zero tick value and a zero cost, every product is zero.
        const TradeCalcResult result = calcTrade({"3", "2", "4", "8"}, none.tickValue, none.cost);
        QCOMPARE(result.totalText, QStringLiteral("0.00"));
        QCOMPARE(result.feesText, QStringLiteral("0.00"));
    }
};

QTEST_GUILESS_MAIN(TradeCalcTest)
#include "tst_trade_calc.moc"
