#pragma once

#include "core/day_list_query.h"
#include "core/journal_types.h"
#include "core/trading_figures.h"

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QLocale>
#include <QString>

#include <limits>

namespace tj {

// Texts of the trader's figures, shared by the Statistics tab and any other reader of them.
// An undefined figure (NaN) reads "–"; an infinite ratio (nothing lost) reads "∞".
QString formatFigureAmount(double amount, const QLocale &locale = QLocale());   // "#,##0.00"
QString formatFigureRatio(double ratio, const QLocale &locale = QLocale());     // "0.00"
QString formatFigurePercent(double percent, const QLocale &locale = QLocale()); // "0.00 %"

// Figures as files for programs hold them (the JSON report, the CSV report). JSON has no infinity
// and no NaN: an undefined figure is null, an infinite ratio (something won, nothing lost) is the
// string "infinite". Money is rounded to cents; a date is "yyyy-MM-dd" or null.
QJsonValue jsonFigure(double value);
QJsonValue jsonMoney(double value);
QJsonValue jsonDate(const QDate &date);
// Such a value as a plain CSV field a spreadsheet reads as a number: null as the empty field, a
// number without grouping or exponent and with "." as the point (money with its two decimals), a
// text or a truth value as JSON writes it.
QString plainFigureText(const QJsonValue &value);
QString plainMoneyText(double amount); // plainFigureText(jsonMoney(amount)) with two decimals

// Text colours of amounts as 0xAARRGGBB: green at or above 0, dark red below. Both keep a
// contrast of at least 4.5:1 on the panel and on the default win and loss fills of the lists.
inline constexpr quint32 kWinTextColor = 0xFF008000;  // RGB 0,128,0
inline constexpr quint32 kLossTextColor = 0xFFB00000; // RGB 176,0,0
quint32 amountTextColor(double amount);

// One line of the summary of the trader's figures: a stable key (for files and tests), the caption,
// the value as the user reads it and as a program reads it (plainFigureText). Money lines carry the
// amount, which chooses their colour; the best and the worst day carry their date.
struct FigureText
{
    enum Group
    {
        TradeCounts,
        TradeResults,
        DayCounts,
        DayExtremes
    };
    Group group = TradeCounts;
    QString key;
    QString caption;
    QString text;
    double amount = std::numeric_limits<double>::quiet_NaN(); // NaN for lines that are not money
    QString plain;
    QDate date;
};

QList<FigureText> summaryFigureTexts(const TradingFigures &figures, const QLocale &locale = QLocale());

// What the statistics cover, for their caption: the days' range, the accounts, the tags filtered
// on and the number of trades ("December 2026 · Funded 50K · tag FOMO · 62 trades").
QString statisticsCaption(const DayListFilter &filter, const QVector<Account> &accounts, int trades,
                          const QLocale &locale = QLocale());

// The contrast ratio of two opaque colours (1 to 21), as the accessibility guidelines define it.
double contrastRatio(quint32 argbA, quint32 argbB);

} // namespace tj
