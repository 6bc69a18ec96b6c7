/*
 * Turns the trader's computed figures into texts. For the user they are localised, with "–" for
 * undefined and "∞" for infinite values; for files they are JSON values and plain CSV fields,
 * where NaN becomes null or an empty field. summaryFigureTexts builds every summary line through a
 * few local builders that pair a display text with its plain form, so the two always come from the
 * same value. Money lines also keep their amount, which amountTextColor turns into a colour.
 * contrastRatio measures such colours against a background, and statisticsCaption names what the
 * figures cover.
 */
#include "core/statistics_format.h"

#include "core/account_selection.h"
#include "core/amount_format.h"
#include "core/csv_text.h"

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

// Read for every NaN figure by the three formatFigure functions, and for summary lines that have
// no value.
const QString kUndefinedText = QStringLiteral("\u2013");
const QString kInfiniteText = QStringLiteral("\u221E");

double relativeLuminance(quint32 argb)
{
    const auto channel = [](quint32 value) {
        const double c = double(value & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(argb >> 16) + 0.7152 * channel(argb >> 8) + 0.0722 * channel(argb);
}

} // namespace

QJsonValue jsonFigure(double value)
{
    // Both infinities become the string, since JSON has no number for them; the sign is not kept.
    if (std::isnan(value))
        return QJsonValue::Null;
    if (std::isinf(value))
        return QStringLiteral("infinite");
    return value;
}

QJsonValue jsonMoney(double value)
{
    // Rounds to cents: 3.14159 gives 314.159, then 314, then 3.14. std::round takes halves away
    // from zero.
    return std::isnan(value) ? QJsonValue(QJsonValue::Null) : QJsonValue(std::round(value * 100) / 100);
}

QJsonValue jsonDate(const QDate &date)
{
    return date.isValid() ? QJsonValue(date.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

QString plainFigureText(const QJsonValue &value)
{
    // Null, arrays and objects all give the empty field. Numbers use 'f' notation with the fewest
    // digits that read back exactly and no grouping, so 1234.5 stays "1234.5".
    switch (value.type()) {
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

QString plainMoneyText(double amount)
{
    // Rounding first means csvMoney only sees two-decimal values; NaN comes back as null and so as
    // the empty field.
    const QJsonValue money = jsonMoney(amount);
    return money.isDouble() ? csvMoney(money.toDouble()) : plainFigureText(money);
}

QString formatFigureAmount(double amount, const QLocale &locale)
{
    return std::isnan(amount) ? kUndefinedText : formatAmountGrouped(amount, locale);
}

QString formatFigureRatio(double ratio, const QLocale &locale)
{
    if (std::isnan(ratio))
        return kUndefinedText;
    if (std::isinf(ratio))
        return kInfiniteText;
    return formatAmount(ratio, locale);
}

QString formatFigurePercent(double percent, const QLocale &locale)
{
    return std::isnan(percent) ? kUndefinedText : formatAmount(percent, locale) + QStringLiteral(" %");
}

QList<FigureText> summaryFigureTexts(const TradingFigures &figures, const QLocale &locale)
{
    const TradeTally &t = figures.trades;
    const DayFigures &d = figures.days;
    const auto date = [&](const QDate &day) { return locale.toString(day, QLocale::ShortFormat); };
    // money keeps the amount so the line takes a win or loss colour. plain sets the amount to NaN
    // so the line stays uncoloured, and takes its plain field from the JSON value passed beside
    // the display text.
    const auto money = [&](FigureText::Group group, const char *key, const char *caption, double amount) {
        return FigureText{group,
                          QString::fromLatin1(key),
                          QString::fromUtf8(caption),
                          formatFigureAmount(amount, locale),
                          amount,
                          plainMoneyText(amount),
                          QDate()};
    };
    const auto plain = [](FigureText::Group group, const char *key, const char *caption, const QString &text,
                          const QJsonValue &value) {
        return FigureText{group,
                          QString::fromLatin1(key),
                          QString::fromUtf8(caption),
                          text,
                          std::numeric_limits<double>::quiet_NaN(),
                          plainFigureText(value),
                          QDate()};
    };
    // Fees are a cost whatever the result: they take no win or loss colour.
    const auto cost = [&](const char *key, const char *caption, double amount) {
        FigureText line = money(FigureText::TradeResults, key, caption, amount);
        // Text and plain field were already made from the amount, so only the colour choice
        // changes.
        line.amount = std::numeric_limits<double>::quiet_NaN();
        return line;
    };
    const auto count = [&](FigureText::Group group, const char *key, const char *caption, int value) {
        // The int becomes a JSON number, so the plain field is the bare count such as "12", while
        // the text uses the locale's digits.
        return plain(group, key, caption, locale.toString(value), value);
    };
    const auto ratio = [&](const char *key, const char *caption, double value) {
        return plain(FigureText::TradeCounts, key, caption, formatFigureRatio(value, locale),
                     jsonFigure(value));
    };
    const auto onDate = [&](const char *key, const char *caption, Cents amount, const QDate &day) {
        // With no valid date there was no such day: the text is the dash, the plain field is
        // empty, and the line keeps no date, so the CSV report writes no date record for it.
        if (!day.isValid())
            return plain(FigureText::DayExtremes, key, caption, formatFigureAmount(std::nan(""), locale),
                         QJsonValue::Null);
        // The date is appended in the locale's short format and also kept in date, for readers
        // that write it on its own.
        FigureText line = money(FigureText::DayExtremes, key, caption, fromCents(amount));
        line.text += QStringLiteral(" (") + date(day) + u')';
        line.date = day;
        return line;
    };

    // Lines come group by group in display order, and the keys are written into the CSV report.
    // Largest win and loss are NaN when there are no winners or losers, so they read as the dash
    // and an empty field.
    QList<FigureText> lines{
        count(FigureText::TradeCounts, "trades", "Trades", t.trades),
        count(FigureText::TradeCounts, "winners", "Winners", t.winners),
        count(FigureText::TradeCounts, "losers", "Losers", t.losers),
        count(FigureText::TradeCounts, "breakEvens", "Break-even", t.breakEvens),
        plain(FigureText::TradeCounts, "winRate", "Win rate by result",
              formatFigurePercent(t.winRate(), locale), jsonFigure(t.winRate())),
        ratio("profitFactor", "Profit factor", t.profitFactor()),
        ratio("payoffRatio", "Payoff ratio", t.payoffRatio()),
        money(FigureText::TradeCounts, "expectancy", "Expectancy per trade", t.expectancy()),

        money(FigureText::TradeResults, "netPnl", "Net P&L", fromCents(t.net())),
        money(FigureText::TradeResults, "grossProfit", "Gross profit", fromCents(t.grossProfit)),
        money(FigureText::TradeResults, "grossLoss", "Gross loss", fromCents(t.grossLoss)),
        money(FigureText::TradeResults, "averageWin", "Average win", t.averageWin()),
        money(FigureText::TradeResults, "averageLoss", "Average loss", t.averageLoss()),
        money(FigureText::TradeResults, "largestWin", "Largest win",
              t.winners ? fromCents(t.largestWin) : std::nan("")),
        money(FigureText::TradeResults, "largestLoss", "Largest loss",
              t.losers ? fromCents(t.largestLoss) : std::nan("")),
        cost("fees", "Total fees", fromCents(t.fees)),

        count(FigureText::DayCounts, "tradingDays", "Trading days", d.tradingDays),
        count(FigureText::DayCounts, "winningDays", "Winning days", d.winningDays),
        count(FigureText::DayCounts, "losingDays", "Losing days", d.losingDays),
        money(FigureText::DayCounts, "averageDay", "Average day", d.averageDay()),
        count(FigureText::DayCounts, "winningRun", "Longest winning run", d.longestWinningRun),
        count(FigureText::DayCounts, "losingRun", "Longest losing run", d.longestLosingRun),

        onDate("bestDay", "Best day", d.bestDay, d.bestDayDate),
        onDate("worstDay", "Worst day", d.worstDay, d.worstDayDate),
    };
    // A drawdown reads as a loss: it is shown below zero.
    const Drawdown &dd = d.maxDrawdown;
    // Negating turns a drawdown of 250.00 into -250.00 in the loss colour. No drawdown gives -0.0,
    // which is not below zero and so keeps the win colour.
    lines.append(money(FigureText::DayExtremes, "maxDrawdown", "Max drawdown", -fromCents(dd.amount)));
    // Only a drawdown above zero has a trough and a recovery to show; otherwise those lines read
    // the dash.
    const bool fell = dd.amount > 0;
    const QString none = formatFigureAmount(std::nan(""), locale);
    const QString start = QStringLiteral("start");
    // A fall whose peak date is not valid reads "start" in both the text and the plain field.
    lines.append(plain(FigureText::DayExtremes, "drawdownPeak", "Drawdown peak",
                       !fell                   ? none
                       : dd.peakDate.isValid() ? date(dd.peakDate)
                                               : start,
                       !fell || dd.peakDate.isValid() ? jsonDate(dd.peakDate) : QJsonValue(start)));
    lines.append(plain(FigureText::DayExtremes, "drawdownTrough", "Drawdown trough",
                       fell ? date(dd.troughDate) : none, jsonDate(fell ? dd.troughDate : QDate())));
    // The plain field comes from a JSON bool, so it reads "true" or "false" while the text says
    // Yes or No.
    lines.append(plain(FigureText::DayExtremes, "drawdownRecovered", "Recovered",
                       !fell          ? none
                       : dd.recovered ? QStringLiteral("Yes")
                                      : QStringLiteral("No"),
                       fell ? QJsonValue(dd.recovered) : QJsonValue(QJsonValue::Null)));
    return lines;
}

quint32 amountTextColor(double amount)
{
    // Zero and NaN are not below zero, so both take the win colour.
    return amount < 0 ? kLossTextColor : kWinTextColor;
}

double contrastRatio(quint32 argbA, quint32 argbB)
{
    const double a = relativeLuminance(argbA);
    const double b = relativeLuminance(argbB);
    // Adding 0.05 keeps black from dividing by zero. White on black gives 1.05 / 0.05 = 21, and a
    // colour on itself gives 1; the argument order doesn't matter.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QString statisticsCaption(const DayListFilter &filter, const QVector<Account> &accounts, int trades,
                          const QLocale &locale)
{
    // One part per element, joined by " · ". For example, a Year filter over all accounts, with no
    // tag filter and 3 trades, reads "<year> · All accounts · 3 trades".
    QStringList parts;
    switch (filter.range) {
    case DisplayRange::Month:
        parts << locale.standaloneMonthName(filter.month) + u' ' + QString::number(filter.year);
        break;
    case DisplayRange::Year:
        parts << QString::number(filter.year);
        break;
    case DisplayRange::All:
        parts << QStringLiteral("All days");
        break;
    }
    if (meansAllAccounts(filter.selectedAccounts)) {
        parts << QStringLiteral("All accounts");
    } else {
        QStringList names;
        // Selected ids are held as text; each is trimmed and read as a number before the name
        // lookup, so " 7" finds account 7.
        for (const QString &id : filter.selectedAccounts)
            names << accountName(accounts, id.trimmed().toLongLong());
        parts << names.join(QStringLiteral(", "));
    }
    // A tag filter that is on but has no terms adds nothing.
    if (filter.tagFilterOn) {
        const QStringList tags = tagFilterTerms(filter.tagFilterText);
        if (!tags.isEmpty())
            parts << (tags.size() == 1 ? QStringLiteral("tag ") : QStringLiteral("tags ")) +
                         tags.join(QStringLiteral(", "));
    }
    // Only exactly one trade takes the singular; 0 reads "0 trades".
    parts << (trades == 1 ? QStringLiteral("1 trade") : locale.toString(trades) + QStringLiteral(" trades"));
    return parts.join(QStringLiteral(" · "));
}

} // namespace tj
