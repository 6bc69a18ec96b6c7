#pragma once

#include "core/colour_text.h"
#include "core/trading_figures.h"

#include <QString>
#include <QTime>

#include <optional>

namespace tj {

inline constexpr auto kSettingsFileName = "settings.ini";
inline constexpr auto kStartupFileName = "Startup.ini";
inline constexpr auto kSettingsSection = "Settings";
inline constexpr auto kImportSection = "Import";
inline constexpr auto kStatisticsSection = "Statistics";
inline constexpr auto kLastImportFileKey = "LastFile"; // [Import]: the file the import window offers
inline constexpr auto kStartupDaysSection = "DAYS";
inline constexpr auto kStartupAccountsSection = "ACCOUNTS";
inline constexpr auto kRestructureKey = "Restructure";

// The colour texts that stand for the two result colours when the file has none, and that the
// colour reset puts back.
inline constexpr auto kDefaultColorWin = "$00E1FDE2";   // red 226, green 253, blue 225
inline constexpr auto kDefaultColorLoose = "$00E6E1FD"; // red 253, green 225, blue 230
inline constexpr ColorValue kDefaultColorWinValue = 0x00E1FDE2u;
inline constexpr ColorValue kDefaultColorLooseValue = 0x00E6E1FDu;
inline constexpr double kDefaultCalendarSplitterRatio = 0.6;
inline constexpr auto kDefaultFileTemplate = "daynotetemplate.rtf";
inline constexpr auto kDefaultNt8DateFormat = "DD.MM.YYYY";

QString settingsFilePath(const QString &homePath);
QString startupFilePath(const QString &homePath);

// The settings the program keeps in memory, read at start and again after the settings window
// has closed. The members start at their defaults.
struct AppSettings
{
    ColorValue colorWin = kDefaultColorWinValue;
    ColorValue colorLoose = kDefaultColorLooseValue;
    bool colorTrade = true;
    bool colorDay = true;
    bool colorCalendar = true;
    bool addTemplate = true;
    QString fileTemplate = QString::fromLatin1(kDefaultFileTemplate);
    bool updatecheck = true;
    bool tradeCountCalendar = true;
    bool maximized = false;
    double calendarSplitterRatio = kDefaultCalendarSplitterRatio;
    // The flags of Startup.ini: whether the schema steps run at start.
    bool restructureDays = true;
    bool restructureAccounts = true;
};

// Reads settings.ini and Startup.ini of the journal folder into *out, key by key in a fixed
// order: ColorWin, ColorLoose, ColorTrade, ColorDay, ColorCalendar, AddTemplate, FileTemplate,
// Updatecheck, TradeCountCalendar, Maximized, CalendarSplitterRatio, then [DAYS] and [ACCOUNTS]
// Restructure. An unreadable colour or boolean stops the reading at that key with its error;
// the keys before it have been stored in *out, the others keep what *out held. Maximized and
// CalendarSplitterRatio never fail: unreadable text gives their default.
bool readSettings(const QString &homePath, AppSettings *out, QString *error);

// Written when the main window closes: CalendarSplitterRatio (locale number form), then
// Maximized ("1" or "0").
bool writeWindowSettings(const QString &homePath, double calendarSplitterRatio, bool maximized,
                         QString *error);

// The locale number forms of CalendarSplitterRatio: the default locale's decimal separator, up
// to 15 significant digits, no grouping. Unreadable text, a value that is not finite or one
// outside 0..1 reads as nothing.
QString ratioText(double value);
std::optional<double> parseRatioText(const QString &text);
// Maximized: an integer (decimal or "$"/"0x" hexadecimal), non-zero true; else nothing.
std::optional<bool> parseWindowBoolText(const QString &text);

// The preferences of the settings window's "Settings" page.
struct Preferences
{
    QString contractScalp = QStringLiteral("15");
    QString contractRunner = QStringLiteral("5");
    QString targetScalp = QStringLiteral("4");
    QString targetRunner = QStringLiteral("20");
    ColorValue colorWin = kDefaultColorWinValue;
    ColorValue colorLoose = kDefaultColorLooseValue;
    bool colorTrade = true;
    bool colorDay = true;
    bool colorCalendar = true;
    QString fileTemplate = QString::fromLatin1(kDefaultFileTemplate);
    bool addTemplate = true;
    bool updatecheck = true;
    bool tradeCountCalendar = true;
};

// Loads in the page's order (the four counts, the two colours, ColorTrade, ColorDay,
// ColorCalendar, FileTemplate, AddTemplate, Updatecheck, TradeCountCalendar); an unreadable
// value stops at that key as readSettings does.
bool readPreferences(const QString &homePath, Preferences *out, QString *error);
// Writes every key in the order of the page's Save; a failing write stops there (the keys
// before it stay written).
bool writePreferences(const QString &homePath, const Preferences &preferences, QString *error);

// The default counts of a new trade, as typed in the settings window (may be empty).
struct TradeDefaults
{
    QString contractScalp = QStringLiteral("15");
    QString contractRunner = QStringLiteral("5");
    QString targetScalp = QStringLiteral("4");
    QString targetRunner = QStringLiteral("20");
};
TradeDefaults readTradeDefaults(const QString &homePath);
bool writeTradeDefaults(const QString &homePath, const TradeDefaults &defaults, QString *error);

// What a new trade starts from: the market and counts of the trade entered last ([LastTrade]), or,
// before the first one, no market and the default counts of the settings.
struct NewTradeStart
{
    QString market;
    TradeDefaults counts;
};
NewTradeStart readNewTradeStart(const QString &homePath);
bool writeLastEnteredTrade(const QString &homePath, const NewTradeStart &entered, QString *error);

// [Import] NT8DateFormat, default "DD.MM.YYYY".
QString readNt8DateFormat(const QString &homePath);
bool writeNt8DateFormat(const QString &homePath, const QString &format, QString *error);

// [Import] TradingDayStart, "HH:mm", default "00:00": the time at which a new trading day begins.
// Unreadable text gives the default.
QTime readTradingDayStart(const QString &homePath);
bool writeTradingDayStart(const QString &homePath, const QTime &start, QString *error);

// [Import] OneTradePerRow, default False: the window's "One trade per report row".
bool readOneTradePerRow(const QString &homePath);
bool writeOneTradePerRow(const QString &homePath, bool value, QString *error);

// [Statistics] BreakEvenTicks (a whole number) and BreakEvenAmount (money, "." as the decimal
// point; a "," reads too), both default 0: how near zero a trade counts as even (see
// BreakEvenTolerance). Unreadable or negative text reads as 0, the tolerance that changes nothing.
BreakEvenTolerance readBreakEvenTolerance(const QString &homePath);
bool writeBreakEvenTolerance(const QString &homePath, const BreakEvenTolerance &tolerance, QString *error);

// Startup.ini: writes "True" or "False" to key Restructure of the section ("DAYS" or "ACCOUNTS").
bool writeRestructureFlag(const QString &homePath, const QString &section, bool value, QString *error);

} // namespace tj
