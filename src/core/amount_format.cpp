#include "core/amount_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tj {

namespace {

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(QByteArray &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.prepend('1');
}

QString compose(const RoundedAmount &amount, const QLocale &locale, bool grouping)
{
    QString integerPart = amount.integerDigits;
    if (grouping) {
        const QString separator = locale.groupSeparator();
        for (qsizetype i = integerPart.size() - 3; i > 0; i -= 3)
            integerPart.insert(i, separator);
    }
    QString text = integerPart + locale.decimalPoint() + amount.decimalDigits;
    if (amount.negative)
        text.prepend(locale.negativeSign());
    return text;
}

bool allDigits(QStringView text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Digits in groups of three after a first group of one to three, or digits without separators.
// Digits grouped in threes, or as the locale groups them itself (Indian English: 12,34,567), so
// the window reads back what it shows.
bool validIntegerPart(const QString &text, const QString &groupSeparator, const QLocale &locale)
{
    if (groupSeparator.isEmpty() || !text.contains(groupSeparator))
        return allDigits(text);
    const QStringList groups = text.split(groupSeparator);
    bool inThrees = !groups.first().isEmpty() && groups.first().size() <= 3 && allDigits(groups.first());
    for (qsizetype i = 1; inThrees && i < groups.size(); ++i)
        inThrees = groups[i].size() == 3 && allDigits(groups[i]);
    if (inThrees)
        return true;
    bool ok = false;
    const qlonglong value = QString(text).remove(groupSeparator).toLongLong(&ok);
    return ok && allDigits(QString(text).remove(groupSeparator)) && locale.toString(value) == text;
}

} // namespace

RoundedAmount roundAmount(double value)
{
    constexpr int kDecimals = 2;
    RoundedAmount result;
    if (!std::isfinite(value)) {
        // Nothing sensible can be shown or stored for an overflowed amount.
        result.integerDigits = QStringLiteral("0");
        result.decimalDigits = QStringLiteral("00");
        return result;
    }

    // Decimal form with 15 significant digits: "d.dddddddddddddde+XX".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const char *exponentMark = std::strchr(buffer, 'e');
    const int exponent = std::atoi(exponentMark + 1);
    QByteArray digits;
    for (const char *p = buffer; p != exponentMark; ++p) {
        if (*p != '.')
            digits.append(*p);
    }

    // Digits that stay: those before the decimal point plus two decimals.
    const int keep = exponent + 1 + kDecimals;
    QByteArray kept;
    if (keep >= 0) {
        while (digits.size() < keep + 1)
            digits.append('0');
        kept = digits.left(keep);
        if (digits[keep] >= '5')
            incrementDigits(kept);
    }
    while (kept.size() < kDecimals + 1)
        kept.prepend('0');

    QByteArray integerDigits = kept.left(kept.size() - kDecimals);
    while (integerDigits.size() > 1 && integerDigits.front() == '0')
        integerDigits.remove(0, 1);
    const QByteArray decimalDigits = kept.right(kDecimals);

    const bool zero = integerDigits == "0" && decimalDigits == "00";
    result.negative = value < 0 && !zero;
    result.integerDigits = QString::fromLatin1(integerDigits);
    result.decimalDigits = QString::fromLatin1(decimalDigits);
    const double magnitude = QByteArray(integerDigits + '.' + decimalDigits).toDouble();
    result.value = result.negative ? -magnitude : magnitude;
    return result;
}

int resultSign(double value)
{
    // Only amounts below one cent can round to zero; the rest keep their sign.
    if (std::isfinite(value) && std::fabs(value) >= 0.01)
        return value > 0 ? 1 : -1;
    const double shown = roundAmount(value).value;
    return shown > 0 ? 1 : shown < 0 ? -1 : 0;
}

QString formatAmount(double value, const QLocale &locale)
{
    return compose(roundAmount(value), locale, false);
}

QString formatAmountGrouped(double value, const QLocale &locale)
{
    return compose(roundAmount(value), locale, true);
}

std::optional<double> parseAmount(const QString &text, const QLocale &locale)
{
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return 0.0;
    bool negative = false;
    // The locale's minus, or the one on the keyboard where the locale's is another character.
    for (const QString &sign :
         {locale.negativeSign(), QStringLiteral("-"), locale.positiveSign(), QStringLiteral("+")}) {
        if (!sign.isEmpty() && rest.startsWith(sign)) {
            negative = sign == locale.negativeSign() || sign == QLatin1String("-");
            rest.remove(0, sign.size());
            break;
        }
    }
    QString groupSeparator = locale.groupSeparator();
    // Locales that group with a non-breaking space are typed with a plain one, and those that
    // group with a typographic apostrophe (Swiss German: 1’234) with the one on the keyboard.
    if (groupSeparator == QChar(0x00A0) || groupSeparator == QChar(0x202F))
        rest.replace(u' ', groupSeparator);
    if (groupSeparator == QChar(0x2019))
        rest.replace(u'\'', groupSeparator);
    const QString decimalPoint = locale.decimalPoint();
    const qsizetype point = rest.indexOf(decimalPoint);
    const QString integerPart = point < 0 ? rest : rest.left(point);
    const QString fraction = point < 0 ? QString() : rest.mid(point + decimalPoint.size());
    if ((integerPart.isEmpty() && fraction.isEmpty()) ||
        !validIntegerPart(integerPart, groupSeparator, locale) || !allDigits(fraction))
        return std::nullopt;
    QString plain = integerPart;
    plain.remove(groupSeparator);
    bool ok = false;
    const double value = QString(plain + u'.' + fraction).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace tj
