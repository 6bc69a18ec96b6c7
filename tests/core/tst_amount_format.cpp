/*
 * Checks that resultSign and formatAmount agree on every value: anything that rounds to 0.00 at
 * two decimals counts as sign 0 and shows 0.00, including negative zero, NaN and infinity, while a
 * value half a cent or more from zero takes its sign and its rounded cents.
 */
#include "core/amount_format.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace tj;

class AmountFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void resultSign_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("sign");
        QTest::addColumn<QString>("shown");
        // Trades that cancel out leave a sum a hair below zero in floating point.
        QTest::newRow("cancelled out") << 10.10 + 20.20 - 30.30 << 0 << "0.00";
        QTest::newRow("below half a cent") << -0.0049 << 0 << "0.00";
        // Half a cent is the boundary: it rounds away from zero to -0.01, so the sign is -1 rather
        // than 0.
        QTest::newRow("half a cent") << -0.005 << -1 << "-0.01";
        QTest::newRow("one cent") << 0.01 << 1 << "0.01";
        QTest::newRow("loss") << -30.3 << -1 << "-30.30";
        QTest::newRow("zero") << 0.0 << 0 << "0.00";
        QTest::newRow("negative zero") << -0.0 << 0 << "0.00";
        QTest::newRow("not a number") << std::nan("") << 0 << "0.00";
        QTest::newRow("overflow") << -std::numeric_limits<double>::infinity() << 0 << "0.00";
    }
    void resultSign()
    {
        QFETCH(double, value);
        QFETCH(int, sign);
        QFETCH(QString, shown);
        QCOMPARE(tj::resultSign(value), sign);
        // The fixed English US locale keeps the decimal point a dot, so the expected texts hold
        // under any system locale.
        QCOMPARE(formatAmount(value, QLocale(QLocale::English, QLocale::UnitedStates)), shown);
    }
};

QTEST_GUILESS_MAIN(AmountFormatTest)
#include "tst_amount_format.moc"
