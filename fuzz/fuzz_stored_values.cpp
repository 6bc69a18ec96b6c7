// The readers of stored and typed values on any text: dates, booleans, amounts in several locales
// and the update server's answer. None fails; a date read is a real one and writes back as
// itself; an amount read is finite.
#include "core/amount_format.h"
#include "core/version_compare.h"
#include "fuzz_support.h"
#include "store/sql_util.h"

#include <QDate>
#include <QLocale>
#include <QVariant>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzBytes(data, size));

    for (const QVariant &stored : {QVariant(text), QVariant(text.toLongLong()), QVariant(text.toDouble())}) {
        const QDate date = tj::readStoredDate(stored);
        if (date.isValid()) {
            TJ_FUZZ_CHECK(date.year() >= 1 && date.year() <= 9999);
            TJ_FUZZ_CHECK(tj::readStoredDate(tj::storedDateText(date)) == date);
        }
        tj::readStoredBool(stored, size % 2 == 0);
    }

    static const QLocale locales[] = {QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("de_DE")),
                                      QLocale(QStringLiteral("en_IN")), QLocale(QStringLiteral("de_CH")),
                                      QLocale(QStringLiteral("fr_FR"))};
    for (const QLocale &locale : locales) {
        const std::optional<double> amount = tj::parseAmount(text, locale);
        if (amount)
            TJ_FUZZ_CHECK(std::isfinite(*amount));
    }

    tj::isNewerVersion(QStringLiteral("1.2.8.53"), text);
    return 0;
}
