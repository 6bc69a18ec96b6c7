/*
 * Shared helpers of the import tests: a query listing each filed trade with its day's date in
 * filing order, a fixture path under import/, and setup that pins the default locale and today
 * before each test function and resets both after it.
 */
#include "import_test_support.h"

#include "core/clock.h"
#include "test_files.h"

#include <QLocale>

namespace tj::test {

QStringList importedTrades(const TestJournal &journal)
{
    return journal.rows(
        QStringLiteral("SELECT d.Date, t.Market, t.PriceEntry, t.PriceTargetScalp, t.ContScalp, "
                       "t.SumTotal, t.TicksScalp, t.LongOrShort, t.SumFees FROM Trades t "
                       "JOIN Days d ON d.IdNoDays = t.IdNoDays ORDER BY t.IdNoTrade"));
}

QString fixture(const QString &name)
{
    return fixturePath(QStringLiteral("import/") + name);
}

void ImportTestCase::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Clock::setToday(QDate(2025, 6, 1));
}

void ImportTestCase::cleanup()
{
    QLocale::setDefault(QLocale::system());
    Clock::setToday(QDate());
}

} // namespace tj::test
