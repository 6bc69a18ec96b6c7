/*
 * Reads and writes the program's settings in a settings file under the home path, with a second
 * startup file holding the restructure flags. Each call opens its own IniFile by path, so a read
 * or write touches only the keys it names. The settings readers fill their output in order and
 * return false at the first value that fails to read, leaving later fields untouched. Window size,
 * ratio and several import and statistics values fall back to defaults on bad text and never fail.
 * New-trade counts come from the Settings section, overridden key by key by the LastTrade section
 * once a market was saved.
 */
#include "core/app_settings.h"

#include "core/ini_file.h"

#include <QDir>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

const QString kSettings = QString::fromLatin1(kSettingsSection);

// A missing key gives the default colour; a key that is present but unreadable fails with
// colorFromText's error.
bool readColor(const IniFile &ini, const char *key, ColorValue defaultValue, ColorValue *value,
               QString *error)
{
    const auto text = ini.value(kSettings, QString::fromLatin1(key));
    if (!text) {
        *value = defaultValue;
        return true;
    }
    return colorFromText(*text, value, error);
}

bool readSettingsBool(const IniFile &ini, const char *key, bool *value, QString *error)
{
    return ini.readBool(kSettings, QString::fromLatin1(key), true, value, error);
}

bool writeSettingsString(IniFile &ini, const char *key, const QString &value, QString *error)
{
    return ini.writeString(kSettings, QString::fromLatin1(key), value, error);
}

bool writeSettingsBool(IniFile &ini, const char *key, bool value, QString *error)
{
    return ini.writeBool(kSettings, QString::fromLatin1(key), value, error);
}

} // namespace

QString settingsFilePath(const QString &homePath)
{
    return QDir(homePath).filePath(QString::fromLatin1(kSettingsFileName));
}

QString startupFilePath(const QString &homePath)
{
    return QDir(homePath).filePath(QString::fromLatin1(kStartupFileName));
}

bool readSettings(const QString &homePath, AppSettings *out, QString *error)
{
    const IniFile ini(settingsFilePath(homePath));
    // The reads run in this order, so a failing ColorDay leaves ColorCalendar and the later fields
    // as they were.
    if (!readColor(ini, "ColorWin", kDefaultColorWinValue, &out->colorWin, error) ||
        !readColor(ini, "ColorLoose", kDefaultColorLooseValue, &out->colorLoose, error) ||
        !readSettingsBool(ini, "ColorTrade", &out->colorTrade, error) ||
        !readSettingsBool(ini, "ColorDay", &out->colorDay, error) ||
        !readSettingsBool(ini, "ColorCalendar", &out->colorCalendar, error) ||
        !readSettingsBool(ini, "AddTemplate", &out->addTemplate, error))
        return false;
    out->fileTemplate =
        ini.readString(kSettings, QStringLiteral("FileTemplate"), QString::fromLatin1(kDefaultFileTemplate));
    if (!readSettingsBool(ini, "Updatecheck", &out->updatecheck, error) ||
        !readSettingsBool(ini, "TradeCountCalendar", &out->tradeCountCalendar, error))
        return false;

    // Bad window text is not an error: an unreadable Maximized is false, and an unreadable or
    // out-of-range ratio gives the default ratio.
    const auto maximized = ini.value(kSettings, QStringLiteral("Maximized"));
    out->maximized = maximized ? parseWindowBoolText(*maximized).value_or(false) : false;
    const auto ratio = ini.value(kSettings, QStringLiteral("CalendarSplitterRatio"));
    out->calendarSplitterRatio = ratio ? parseRatioText(*ratio).value_or(kDefaultCalendarSplitterRatio)
                                       : kDefaultCalendarSplitterRatio;

    const IniFile startup(startupFilePath(homePath));
    const QString key = QString::fromLatin1(kRestructureKey);
    // The restructure flags share one key name and are told apart by their section in the startup
    // file.
    return startup.readBool(QString::fromLatin1(kStartupDaysSection), key, true, &out->restructureDays,
                            error) &&
           startup.readBool(QString::fromLatin1(kStartupAccountsSection), key, true,
                            &out->restructureAccounts, error);
}

bool writeWindowSettings(const QString &homePath, double calendarSplitterRatio, bool maximized,
                         QString *error)
{
    IniFile ini(settingsFilePath(homePath));
    // Maximized is written as "1" or "0", which parseWindowBoolText reads back as true or false.
    return writeSettingsString(ini, "CalendarSplitterRatio", ratioText(calendarSplitterRatio), error) &&
           writeSettingsString(ini, "Maximized", maximized ? QStringLiteral("1") : QStringLiteral("0"),
                               error);
}

QString ratioText(double value)
{
    QLocale locale;
    // The current locale's decimal point is kept and its grouping is dropped, so parseRatioText
    // reads the text back in the same locale; in a German locale 0.35 is written "0,35".
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

std::optional<double> parseRatioText(const QString &text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    // Only finite values from 0 to 1 inclusive count as a ratio.
    if (!ok || !std::isfinite(value) || value < 0.0 || value > 1.0)
        return std::nullopt;
    return value;
}

std::optional<bool> parseWindowBoolText(const QString &text)
{
    const auto number = parseIntegerText(text);
    if (!number)
        return std::nullopt;
    // Any non-zero integer is true, so "2" reads as maximized.
    return *number != 0;
}

bool readPreferences(const QString &homePath, Preferences *out, QString *error)
{
    const IniFile ini(settingsFilePath(homePath));
    // The four counts come from the Settings section; missing ones keep TradeDefaults' own values.
    const TradeDefaults counts = readTradeDefaults(homePath);
    out->contractScalp = counts.contractScalp;
    out->contractRunner = counts.contractRunner;
    out->targetScalp = counts.targetScalp;
    out->targetRunner = counts.targetRunner;
    if (!readColor(ini, "ColorWin", kDefaultColorWinValue, &out->colorWin, error) ||
        !readColor(ini, "ColorLoose", kDefaultColorLooseValue, &out->colorLoose, error) ||
        !readSettingsBool(ini, "ColorTrade", &out->colorTrade, error) ||
        !readSettingsBool(ini, "ColorDay", &out->colorDay, error) ||
        !readSettingsBool(ini, "ColorCalendar", &out->colorCalendar, error))
        return false;
    out->fileTemplate =
        ini.readString(kSettings, QStringLiteral("FileTemplate"), QString::fromLatin1(kDefaultFileTemplate));
    return readSettingsBool(ini, "AddTemplate", &out->addTemplate, error) &&
           readSettingsBool(ini, "Updatecheck", &out->updatecheck, error) &&
           readSettingsBool(ini, "TradeCountCalendar", &out->tradeCountCalendar, error);
}

bool writePreferences(const QString &homePath, const Preferences &p, QString *error)
{
    IniFile ini(settingsFilePath(homePath));
    return writeSettingsString(ini, "ContractScalp", p.contractScalp, error) &&
           writeSettingsString(ini, "ContractRunner", p.contractRunner, error) &&
           writeSettingsString(ini, "TargetScalp", p.targetScalp, error) &&
           writeSettingsString(ini, "TargetRunner", p.targetRunner, error) &&
           writeSettingsString(ini, "ColorWin", colorToText(p.colorWin), error) &&
           writeSettingsString(ini, "ColorLoose", colorToText(p.colorLoose), error) &&
           writeSettingsBool(ini, "ColorTrade", p.colorTrade, error) &&
           writeSettingsBool(ini, "ColorDay", p.colorDay, error) &&
           writeSettingsBool(ini, "ColorCalendar", p.colorCalendar, error) &&
           writeSettingsString(ini, "FileTemplate", p.fileTemplate, error) &&
           writeSettingsBool(ini, "AddTemplate", p.addTemplate, error) &&
           writeSettingsBool(ini, "Updatecheck", p.updatecheck, error) &&
           writeSettingsBool(ini, "TradeCountCalendar", p.tradeCountCalendar, error);
}

namespace {

// The four counts of a new trade as a section of settings.ini holds them; `counts` for those it lacks.
TradeDefaults readCounts(const IniFile &ini, const QString &section, TradeDefaults counts)
{
    // Each key absent from the section keeps the value already in `counts`.
    counts.contractScalp = ini.readString(section, QStringLiteral("ContractScalp"), counts.contractScalp);
    counts.contractRunner = ini.readString(section, QStringLiteral("ContractRunner"), counts.contractRunner);
    counts.targetScalp = ini.readString(section, QStringLiteral("TargetScalp"), counts.targetScalp);
    counts.targetRunner = ini.readString(section, QStringLiteral("TargetRunner"), counts.targetRunner);
    return counts;
}

} // namespace

TradeDefaults readTradeDefaults(const QString &homePath)
{
    return readCounts(IniFile(settingsFilePath(homePath)), kSettings, TradeDefaults());
}

bool writeTradeDefaults(const QString &homePath, const TradeDefaults &defaults, QString *error)
{
    IniFile ini(settingsFilePath(homePath));
    return writeSettingsString(ini, "ContractScalp", defaults.contractScalp, error) &&
           writeSettingsString(ini, "ContractRunner", defaults.contractRunner, error) &&
           writeSettingsString(ini, "TargetScalp", defaults.targetScalp, error) &&
           writeSettingsString(ini, "TargetRunner", defaults.targetRunner, error);
}

namespace {
const QString kLastTrade = QStringLiteral("LastTrade");
} // namespace

NewTradeStart readNewTradeStart(const QString &homePath)
{
    const IniFile ini(settingsFilePath(homePath));
    NewTradeStart start{QString(), readTradeDefaults(homePath)};
    start.market = ini.readString(kLastTrade, QStringLiteral("Market"), QString());
    // With no market saved, the counts are the Settings defaults. With one saved, LastTrade's keys
    // override them and any key LastTrade lacks keeps its default.
    if (start.market.isEmpty())
        return start;
    start.counts = readCounts(ini, kLastTrade, start.counts);
    return start;
}

bool writeLastEnteredTrade(const QString &homePath, const NewTradeStart &entered, QString *error)
{
    IniFile ini(settingsFilePath(homePath));
    const TradeDefaults &counts = entered.counts;
    return ini.writeString(kLastTrade, QStringLiteral("Market"), entered.market, error) &&
           ini.writeString(kLastTrade, QStringLiteral("ContractScalp"), counts.contractScalp, error) &&
           ini.writeString(kLastTrade, QStringLiteral("ContractRunner"), counts.contractRunner, error) &&
           ini.writeString(kLastTrade, QStringLiteral("TargetScalp"), counts.targetScalp, error) &&
           ini.writeString(kLastTrade, QStringLiteral("TargetRunner"), counts.targetRunner, error);
}

QString readNt8DateFormat(const QString &homePath)
{
    return IniFile(settingsFilePath(homePath))
        .readString(QString::fromLatin1(kImportSection), QStringLiteral("NT8DateFormat"),
                    QString::fromLatin1(kDefaultNt8DateFormat));
}

bool writeNt8DateFormat(const QString &homePath, const QString &format, QString *error)
{
    return IniFile(settingsFilePath(homePath))
        .writeString(QString::fromLatin1(kImportSection), QStringLiteral("NT8DateFormat"), format, error);
}

QTime readTradingDayStart(const QString &homePath)
{
    const QTime start = QTime::fromString(
        IniFile(settingsFilePath(homePath))
            .readString(QString::fromLatin1(kImportSection), QStringLiteral("TradingDayStart"), QString())
            .trimmed(),
        QStringLiteral("H:mm"));
    // Missing or unreadable text gives midnight as the day start.
    return start.isValid() ? start : QTime(0, 0);
}

bool writeTradingDayStart(const QString &homePath, const QTime &start, QString *error)
{
    return IniFile(settingsFilePath(homePath))
        .writeString(QString::fromLatin1(kImportSection), QStringLiteral("TradingDayStart"),
                     start.toString(QStringLiteral("HH:mm")), error);
}

bool readOneTradePerRow(const QString &homePath)
{
    // Only "True" in any letter case, with surrounding blanks, is true; any other text, or none,
    // is false.
    return IniFile(settingsFilePath(homePath))
               .readString(QString::fromLatin1(kImportSection), QStringLiteral("OneTradePerRow"), QString())
               .trimmed()
               .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool writeOneTradePerRow(const QString &homePath, bool value, QString *error)
{
    return IniFile(settingsFilePath(homePath))
        .writeString(QString::fromLatin1(kImportSection), QStringLiteral("OneTradePerRow"),
                     value ? QStringLiteral("True") : QStringLiteral("False"), error);
}

BreakEvenTolerance readBreakEvenTolerance(const QString &homePath)
{
    const IniFile ini(settingsFilePath(homePath));
    const QString section = QString::fromLatin1(kStatisticsSection);
    BreakEvenTolerance tolerance;
    bool ok = false;
    const int ticks =
        ini.readString(section, QStringLiteral("BreakEvenTicks"), QString()).trimmed().toInt(&ok);
    // Unreadable, zero or negative ticks give 0.
    tolerance.ticks = ok && ticks > 0 ? ticks : 0;
    // A comma becomes a decimal point before the C-locale read, so "1,5" is 1.5, while "1,000.5"
    // turns into "1.000.5", fails, and gives 0.
    const double amount = QLocale::c().toDouble(
        ini.readString(section, QStringLiteral("BreakEvenAmount"), QString()).trimmed().replace(u',', u'.'),
        &ok);
    constexpr double kLargest = 1e12; // far beyond any trade, and still a whole number of cents
    // Amounts above 1e12 are capped before conversion to cents; unreadable or non-positive amounts
    // give 0 cents.
    tolerance.cents = ok && amount > 0 ? toCents(std::min(amount, kLargest)) : 0;
    return tolerance;
}

bool writeBreakEvenTolerance(const QString &homePath, const BreakEvenTolerance &tolerance, QString *error)
{
    IniFile ini(settingsFilePath(homePath));
    const QString section = QString::fromLatin1(kStatisticsSection);
    return ini.writeString(section, QStringLiteral("BreakEvenTicks"), QString::number(tolerance.ticks),
                           error) &&
           ini.writeString(section, QStringLiteral("BreakEvenAmount"),
                           QString::number(fromCents(tolerance.cents), 'f', 2), error);
}

bool writeRestructureFlag(const QString &homePath, const QString &section, bool value, QString *error)
{
    // The flag is written as "True" or "False" under `section` of the startup file, with the same
    // key that readSettings reads.
    return IniFile(startupFilePath(homePath))
        .writeString(section, QString::fromLatin1(kRestructureKey),
                     value ? QStringLiteral("True") : QStringLiteral("False"), error);
}

} // namespace tj
