/*
 * Exercises the settings functions against real INI files in a temporary folder: readSettings
 * fills an AppSettings from settings.ini and Startup.ini, and each write function stores its
 * values in one of those two files. Fixture files are written by hand to cover key case, the
 * accepted spellings of colours, booleans and numbers, and the fallback when a key is missing or
 * unreadable. readSettings stops at the first unreadable value and reports it, leaving later
 * fields as they were. Some tests change the default locale because ratios are written and read in
 * it, so cleanup resets it to C after each test.
 */
#include "core/app_settings.h"
#include "core/ini_file.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace tj;

namespace {

// A failed open is recorded as a test failure by QVERIFY, which only returns from this helper; the
// calling test goes on and fails its own checks.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class AppSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so a locale set by ratioInLocale or
    // unreadableRatioGivesDefault cannot leak into the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void freshFolderGivesDefaults()
    {
        QTemporaryDir dir;
        AppSettings settings;
        // Non-default values set beforehand prove that readSettings puts the defaults back when no
        // file exists, instead of leaving the fields alone.
        settings.colorTrade = false;
        settings.fileTemplate = "other";
        QString error;
        QVERIFY(readSettings(dir.path(), &settings, &error));
        // The defaults are held as colour texts; the next two checks pin the RGB values those
        // texts resolve to.
        QCOMPARE(settings.colorWin, colorFromText(kDefaultColorWin).value());
        QCOMPARE(settings.colorLoose, colorFromText(kDefaultColorLoose).value());
        QCOMPARE(settings.colorWin, rgbColor(226, 253, 225));
        QCOMPARE(settings.colorLoose, rgbColor(253, 225, 230));
        QVERIFY(settings.colorTrade && settings.colorDay && settings.colorCalendar && settings.addTemplate);
        QVERIFY(settings.updatecheck && settings.tradeCountCalendar);
        QCOMPARE(settings.fileTemplate, QString("daynotetemplate.rtf"));
        QVERIFY(!settings.maximized);
        QCOMPARE(settings.calendarSplitterRatio, 0.6);
        QVERIFY(settings.restructureDays && settings.restructureAccounts);
        // Reading must never create the settings file.
        QVERIFY(!QFile::exists(settingsFilePath(dir.path())));
    }

    void readsWrittenFile()
    {
        QTemporaryDir dir;
        // The lower-case section and key names are still matched; colours accept a name such as
        // clRed or #RRGGBB, booleans accept 0, false and False, and Maximized takes a $-prefixed
        // hex integer.
        writeFile(dir.filePath("settings.ini"),
                  "[settings]\nColorWin=clRed\ncolorloose=#010203\nColorTrade=0\n"
                  "ColorDay=false\nColorCalendar=False\nAddTemplate=0\n"
                  "FileTemplate=t.rtf\nUpdatecheck=0\nTradeCountCalendar=0\n"
                  "Maximized=$1\nCalendarSplitterRatio=0.45\n");
        // The startup flags live in their own file, in the DAYS and ACCOUNTS sections, spelled
        // True or False.
        writeFile(dir.filePath("Startup.ini"), "[DAYS]\nRestructure=False\n[ACCOUNTS]\nRestructure=True\n");
        AppSettings settings;
        QVERIFY(readSettings(dir.path(), &settings, nullptr));
        QCOMPARE(settings.colorWin, rgbColor(255, 0, 0));
        QCOMPARE(settings.colorLoose, rgbColor(1, 2, 3));
        QVERIFY(!settings.colorTrade && !settings.colorDay && !settings.colorCalendar &&
                !settings.addTemplate);
        QVERIFY(!settings.updatecheck && !settings.tradeCountCalendar);
        QCOMPARE(settings.fileTemplate, QString("t.rtf"));
        QVERIFY(settings.maximized);
        QCOMPARE(settings.calendarSplitterRatio, 0.45);
        QVERIFY(!settings.restructureDays);
        QVERIFY(settings.restructureAccounts);
    }

    // An unreadable value stops at its key: the keys before it have been read, the rest keeps
    // what the settings held.
    void stopsAtUnreadableKey_data()
    {
        // keysRead is how many keys, in reading order, received their file value before the bad
        // one; the failing key and every key after it keep the defaults.
        QTest::addColumn<QByteArray>("settingsIni");
        QTest::addColumn<QByteArray>("startupIni");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("keysRead");
        // ColorWin is read (1 key), ColorLoose=pink fails, so ColorTrade=0 is never applied and
        // colorTrade stays true.
        QTest::newRow("colour") << QByteArray("ColorWin=clRed\nColorLoose=pink\nColorTrade=0\n")
                                << QByteArray() << "'pink' is not a valid color value" << 1;
        QTest::newRow("ColorDay") << QByteArray(
                                         "ColorWin=clRed\nColorLoose=clRed\nColorTrade=0\nColorDay=yes\n"
                                         "ColorCalendar=0\n")
                                  << QByteArray() << "'yes' is not a valid boolean value" << 3;
        // An empty boolean is an error, unlike a missing key; Maximized=1 after it stays unread,
        // so maximized keeps false.
        QTest::newRow("TradeCountCalendar empty")
            << QByteArray("ColorWin=clRed\nColorLoose=clRed\nColorTrade=0\nColorDay=0\nColorCalendar=0\n"
                          "AddTemplate=0\nFileTemplate=x\nUpdatecheck=0\nTradeCountCalendar=\nMaximized=1\n")
            << QByteArray() << "'' is not a valid boolean value" << 8;
        // All ten settings keys are read first (keysRead 10), so the error here comes from
        // Startup.ini, which is read after settings.ini.
        QTest::newRow("startup flag")
            << QByteArray("ColorWin=clRed\nColorLoose=clRed\nColorTrade=0\nColorDay=0\nColorCalendar=0\n"
                          "AddTemplate=0\nFileTemplate=x\nUpdatecheck=0\nTradeCountCalendar=0\nMaximized=1\n")
            << QByteArray("[DAYS]\nRestructure=maybe\n") << "'maybe' is not a valid boolean value" << 10;
    }
    void stopsAtUnreadableKey()
    {
        QFETCH(QByteArray, settingsIni);
        QFETCH(QByteArray, startupIni);
        QFETCH(QString, error);
        QFETCH(int, keysRead);
        QTemporaryDir dir;
        // The rows hold only the keys; the section header is added here.
        writeFile(dir.filePath("settings.ini"), "[Settings]\n" + settingsIni);
        if (!startupIni.isEmpty())
            writeFile(dir.filePath("Startup.ini"), startupIni);
        AppSettings settings; // all defaults: colours not red, booleans true, "daynotetemplate.rtf"
        QString message;
        QVERIFY(!readSettings(dir.path(), &settings, &message));
        QCOMPARE(message, error);
        // The keys in reading order, each telling whether it holds its file value.
        const QList<bool> read = {settings.colorWin == rgbColor(255, 0, 0),
                                  settings.colorLoose == rgbColor(255, 0, 0),
                                  !settings.colorTrade,
                                  !settings.colorDay,
                                  !settings.colorCalendar,
                                  !settings.addTemplate,
                                  settings.fileTemplate == "x",
                                  !settings.updatecheck,
                                  !settings.tradeCountCalendar,
                                  settings.maximized};
        // Key i must hold its file value exactly when it comes before the failing key; the index
        // goes into the failure message.
        for (int i = 0; i < read.size(); ++i)
            QVERIFY2(read.at(i) == (i < keysRead), qPrintable(QString::number(i)));
    }

    void windowBoolean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // Maximized is read as an integer, decimal or hex with $ or 0x, and any non-zero value
        // means true; text that is not an integer, including True and empty, gives false without
        // an error.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("hex $A") << "$A" << true;
        QTest::newRow("0x0") << "0x0" << false;
        QTest::newRow("True is not an integer") << "True" << false;
        QTest::newRow("garbage") << "maximised" << false;
        QTest::newRow("empty") << "" << false;
    }
    void windowBoolean()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        writeFile(dir.filePath("settings.ini"), ("[Settings]\nMaximized=" + text + "\n").toUtf8());
        AppSettings settings;
        // Even the garbage rows must read successfully.
        QVERIFY(readSettings(dir.path(), &settings, nullptr));
        QCOMPARE(settings.maximized, expected);
    }

    void ratioInLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("text");
        QTest::newRow("C") << "C" << 0.45 << "0.45";
        QTest::newRow("German comma") << "de_DE" << 0.45 << "0,45";
        // Written with 15 significant digits, so reading it back gives the parsed text, not
        // exactly one third.
        QTest::newRow("German one third") << "de_DE" << 1.0 / 3.0 << "0,333333333333333";
        QTest::newRow("English whole") << "en_US" << 1.0 << "1";
    }
    void ratioInLocale()
    {
        QFETCH(QString, locale);
        QFETCH(double, ratio);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QTemporaryDir dir;
        // The ratio is written in the default locale's number format, and the maximised flag as 1
        // or 0.
        QVERIFY(writeWindowSettings(dir.path(), ratio, true, nullptr));
        const IniFile ini(settingsFilePath(dir.path()));
        QCOMPARE(ini.readString("Settings", "CalendarSplitterRatio", {}), text);
        QCOMPARE(ini.readString("Settings", "Maximized", {}), QString("1"));
        AppSettings settings;
        QVERIFY(readSettings(dir.path(), &settings, nullptr));
        // Compared against the text parsed in the same locale, because writing loses digits of
        // 1/3.
        QCOMPARE(settings.calendarSplitterRatio, QLocale().toDouble(text));
        QVERIFY(settings.maximized);
        QVERIFY(writeWindowSettings(dir.path(), ratio, false, nullptr));
        QCOMPARE(ini.readString("Settings", "Maximized", {}), QString("0"));
    }

    void unreadableRatioGivesDefault_data()
    {
        QTest::addColumn<QString>("text");
        // Each of these texts is either not a number in the German locale or lies outside the
        // accepted range; all fall back to 0.6 while readSettings still succeeds.
        QTest::newRow("point under comma locale") << "0.45";
        QTest::newRow("words") << "half";
        QTest::newRow("empty") << "";
        QTest::newRow("above one") << "2,5";
        QTest::newRow("negative") << "-0,2";
        QTest::newRow("infinite") << "inf";
    }
    void unreadableRatioGivesDefault()
    {
        QFETCH(QString, text);
        QLocale::setDefault(QLocale("de_DE"));
        QTemporaryDir dir;
        writeFile(dir.filePath("settings.ini"),
                  ("[Settings]\nCalendarSplitterRatio=" + text + "\n").toUtf8());
        AppSettings settings;
        // A value other than the default proves the fallback is 0.6 itself and not whatever the
        // settings held before.
        settings.calendarSplitterRatio = 0.1;
        QVERIFY(readSettings(dir.path(), &settings, nullptr));
        QCOMPARE(settings.calendarSplitterRatio, 0.6);
    }

    void preferencesRoundTrip()
    {
        QTemporaryDir dir;
        Preferences written;
        // Empty counts and targets are written and read back as empty, unlike missing keys.
        written.contractScalp = "";
        written.contractRunner = "3";
        written.targetScalp = "8";
        written.targetRunner = "";
        written.colorWin = rgbColor(255, 0, 0);
        written.colorLoose = rgbColor(1, 2, 3);
        written.colorTrade = true;
        written.colorDay = false;
        written.colorCalendar = false;
        written.fileTemplate = "mine.rtf";
        written.addTemplate = false;
        written.updatecheck = false;
        written.tradeCountCalendar = true;
        QVERIFY(writePreferences(dir.path(), written, nullptr));

        QFile file(settingsFilePath(dir.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is checked line by line: booleans are written as -1 or 0, and a colour uses its
        // clRed name when it has one, else $00BBGGRR hex, so rgbColor(1, 2, 3) becomes $00030201
        // with blue first.
        QCOMPARE(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts),
                 QStringList({"[Settings]", "ContractScalp=", "ContractRunner=3", "TargetScalp=8",
                              "TargetRunner=", "ColorWin=clRed", "ColorLoose=$00030201", "ColorTrade=-1",
                              "ColorDay=0", "ColorCalendar=0", "FileTemplate=mine.rtf", "AddTemplate=0",
                              "Updatecheck=0", "TradeCountCalendar=-1"}));

        Preferences read;
        QVERIFY(readPreferences(dir.path(), &read, nullptr));
        QCOMPARE(read.contractScalp, QString()); // empty stays empty, not "15"
        QCOMPARE(read.contractRunner, QString("3"));
        QCOMPARE(read.targetRunner, QString());
        QCOMPARE(read.colorWin, written.colorWin);
        QCOMPARE(read.colorLoose, written.colorLoose);
        QVERIFY(read.colorTrade && !read.colorDay && !read.colorCalendar && !read.addTemplate);
        QVERIFY(!read.updatecheck && read.tradeCountCalendar);
        QCOMPARE(read.fileTemplate, QString("mine.rtf"));

        // readTradeDefaults reads the same four keys that Preferences holds as contract and target
        // fields.
        const TradeDefaults counts = readTradeDefaults(dir.path());
        QCOMPARE(counts.contractScalp, QString());
        QCOMPARE(counts.targetScalp, QString("8"));
    }

    void preferenceDefaults()
    {
        QTemporaryDir dir;
        Preferences read;
        // A value preset to x shows that a missing key yields the default 15, while the round trip
        // shows that an empty key stays empty.
        read.contractScalp = "x";
        QVERIFY(readPreferences(dir.path(), &read, nullptr));
        QCOMPARE(read.contractScalp, QString("15"));
        QCOMPARE(read.contractRunner, QString("5"));
        QCOMPARE(read.targetScalp, QString("4"));
        QCOMPARE(read.targetRunner, QString("20"));
        QCOMPARE(read.colorWin, kDefaultColorWinValue);
        QCOMPARE(read.colorLoose, kDefaultColorLooseValue);
    }

    void writesStopAtAnUnwritableFile()
    {
        QTemporaryDir dir;
        // The folder gone is never created, so every write fails and the error names the file it
        // tried to write.
        const QString home = dir.filePath("gone");
        QString error;
        QVERIFY(!writePreferences(home, Preferences(), &error));
        QCOMPARE(error, "Unable to write to " + settingsFilePath(home));
        error.clear();
        QVERIFY(!writeWindowSettings(home, 0.5, false, &error));
        QCOMPARE(error, "Unable to write to " + settingsFilePath(home));
        error.clear();
        QVERIFY(!writeRestructureFlag(home, kStartupDaysSection, false, &error));
        QCOMPARE(error, "Unable to write to " + startupFilePath(home));
        // Without an error pointer the writes still report failure through their result.
        QVERIFY(!writeNt8DateFormat(home, "x", nullptr));
        QVERIFY(!writeTradeDefaults(home, TradeDefaults(), nullptr));
    }

    void importDateFormatAndStartupFlags()
    {
        QTemporaryDir dir;
        // With no file the import date format defaults to DD.MM.YYYY.
        QCOMPARE(readNt8DateFormat(dir.path()), QString("DD.MM.YYYY"));
        QVERIFY(writeNt8DateFormat(dir.path(), "MM/DD/YYYY", nullptr));
        QCOMPARE(readNt8DateFormat(dir.path()), QString("MM/DD/YYYY"));
        // The format is stored under the Import section as NT8DateFormat in settings.ini.
        QCOMPARE(IniFile(settingsFilePath(dir.path())).value("Import", "NT8DateFormat"),
                 std::optional<QString>("MM/DD/YYYY"));

        QVERIFY(writeRestructureFlag(dir.path(), kStartupDaysSection, false, nullptr));
        QVERIFY(writeRestructureFlag(dir.path(), kStartupAccountsSection, false, nullptr));
        // The restructure flag is written as the word False, the same spelling readSettings
        // accepted in readsWrittenFile.
        QCOMPARE(IniFile(startupFilePath(dir.path())).readString("DAYS", "Restructure", {}),
                 QString("False"));
        AppSettings settings;
        QVERIFY(readSettings(dir.path(), &settings, nullptr));
        QVERIFY(!settings.restructureDays);
        QVERIFY(!settings.restructureAccounts);
    }

    void breakEvenToleranceRoundTrip()
    {
        QTemporaryDir dir;
        // With no file the tolerance equals a default-constructed one.
        QCOMPARE(readBreakEvenTolerance(dir.path()), BreakEvenTolerance());
        // Ticks are written as a plain count and the cents as an amount with two decimals: 1250
        // cents becomes 12.50.
        QVERIFY(writeBreakEvenTolerance(dir.path(), BreakEvenTolerance{3, 1250}, nullptr));
        const IniFile ini(settingsFilePath(dir.path()));
        QCOMPARE(ini.value("Statistics", "BreakEvenTicks"), std::optional<QString>("3"));
        QCOMPARE(ini.value("Statistics", "BreakEvenAmount"), std::optional<QString>("12.50"));
        QCOMPARE(readBreakEvenTolerance(dir.path()), (BreakEvenTolerance{3, 1250}));
    }

    // What a hand-edited file may hold: anything that is no count or amount >= 0 changes nothing.
    void breakEvenToleranceText_data()
    {
        QTest::addColumn<QByteArray>("ticks");
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<int>("expectedTicks");
        QTest::addColumn<Cents>("expectedCents");
        QTest::newRow("written") << QByteArray("2") << QByteArray("5.00") << 2 << Cents(500);
        // Surrounding blanks are trimmed and a decimal comma is accepted: 2,5 reads as 250 cents.
        QTest::newRow("comma decimal, blanks") << QByteArray(" 4 ") << QByteArray("2,5") << 4 << Cents(250);
        // Negative values are rejected field by field and leave zero.
        QTest::newRow("negative") << QByteArray("-1") << QByteArray("-3") << 0 << Cents(0);
        QTest::newRow("unreadable") << QByteArray("many") << QByteArray("$5") << 0 << Cents(0);
        QTest::newRow("empty") << QByteArray() << QByteArray() << 0 << Cents(0);
    }
    void breakEvenToleranceText()
    {
        QFETCH(QByteArray, ticks);
        QFETCH(QByteArray, amount);
        QTemporaryDir dir;
        // CRLF line ends must read the same as plain newlines.
        writeFile(settingsFilePath(dir.path()),
                  "[Statistics]\r\nBreakEvenTicks=" + ticks + "\r\nBreakEvenAmount=" + amount + "\r\n");
        const BreakEvenTolerance tolerance = readBreakEvenTolerance(dir.path());
        QTEST(tolerance.ticks, "expectedTicks");
        QTEST(tolerance.cents, "expectedCents");
    }
};

QTEST_GUILESS_MAIN(AppSettingsTest)
#include "tst_app_settings.moc"
