/*
 * Pins down the import parsing helpers: first words, SQL dates, decimal separators and number
 * cleanup, import dates and times, integer conversion of doubles, and the wall-clock stamps that
 * are stored and read back. Before each test function, init fixes the default locale to US English
 * and Clock's today to kToday. Afterwards, cleanup restores the system locale and clears the date,
 * so tests that switch locale or date do not affect the next. Most tests are data-driven, and each
 * row's name states the rule it checks.
 */
#include "core/clock.h"
#include "core/import_parsing.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <ctime>
#include <limits>

using namespace tj;

namespace {
// A fixed today, so two-digit years resolve against 2025 and the results do not change with the
// real date.
const QDate kToday(2025, 6, 1);
}

class ImportParsingTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Month names and the day description depend on the default locale, so every test starts
        // from US English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::setToday(kToday);
    }
    void cleanup()
    {
        QLocale::setDefault(QLocale::system());
        // An invalid QDate replaces the fixed day, so it does not outlast the test.
        Clock::setToday(QDate());
    }

    void firstWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::newRow("date and time") << "27.02.2025 09:31:05"
                                       << "27.02.2025";
        QTest::newRow("instrument") << "NQ 03-25"
                                    << "NQ";
        QTest::newRow("no space") << "ES"
                                  << "ES";
        // The word ends at the first blank, so text that starts with one yields an empty word.
        QTest::newRow("leading space") << " ES"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void firstWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QCOMPARE(tj::firstWord(text), word);
    }

    void formatSqlDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << QDate(2025, 2, 27) << "2025-02-27";
        QTest::newRow("single digits") << QDate(2024, 3, 5) << "2024-03-05";
        // Years below 1000 are padded to four digits.
        QTest::newRow("short year") << QDate(999, 12, 31) << "0999-12-31";
    }
    void formatSqlDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(tj::formatSqlDate(date), text);
        // Repeated under a German default locale: the text must come out the same, because SQL
        // dates do not follow the locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(tj::formatSqlDate(date), text);
    }

    void detectDecimalSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::newRow("dot") << "21500.25"
                             << ".";
        QTest::newRow("comma") << "21500,25"
                               << ",";
        QTest::newRow("none") << "21500"
                              << "";
        // When both marks appear, the later one is the decimal separator, whichever it is.
        QTest::newRow("grouped dot decimals") << "$1,250.00"
                                              << ".";
        QTest::newRow("grouped comma decimals") << "1.250,00 $"
                                                << ",";
        QTest::newRow("one decimal") << "6012.5"
                                     << ".";
        // Exactly three digits after a single mark could be a thousands group, so no separator is
        // reported.
        QTest::newRow("three digits may be grouping") << "$1,250"
                                                      << "";
        QTest::newRow("grouping only") << "1,250,000"
                                       << "";
        // A group of two digits before the dot is not valid grouping, so the text gives no answer
        // at all.
        QTest::newRow("bad grouping") << "1,25.00"
                                      << "";
        // A mark with no digits after it does not count.
        QTest::newRow("no decimals after") << "5."
                                           << "";
        // Accounting brackets and a currency sign around the amount do not hide the dot.
        QTest::newRow("accounting") << "$(4.12)"
                                    << ".";
        QTest::newRow("money with comma") << "-$ 200,00"
                                          << ",";
        QTest::newRow("empty") << ""
                               << "";
    }
    void detectDecimalSeparator()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        const QChar found = tj::detectDecimalSeparator(text);
        QCOMPARE(found.isNull() ? QString() : QString(found), separator);
    }

    void cleanNumberText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("clean");
        // Brackets become a leading minus and the currency sign is dropped, while the grouping
        // comma stays.
        QTest::newRow("accounting negative") << "$(1,234.50)" << QChar(u'.') << "-1,234.50";
        // The other mark is turned into the given separator.
        QTest::newRow("dot to comma") << "12.5" << QChar(u',') << "12,5";
        QTest::newRow("negative money with blank") << "-$ 200,00" << QChar(u',') << "-200,00";
        QTest::newRow("trimmed") << "  $ 125.00 " << QChar(u'.') << "125.00";
        // Only the outer pair of brackets becomes a minus.
        QTest::newRow("only one pair removed") << "((5))" << QChar(u'.') << "-(5)";
    }
    void cleanNumberText()
    {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QFETCH(QString, clean);
        QCOMPARE(tj::cleanNumberText(text, separator), clean);
    }

    void readDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        const QChar dot(u'.');
        const QChar comma(u',');
        // A grouping mark makes the text invalid; it must be removed before reading.
        QTest::newRow("grouping refused") << "1,234.50" << dot << false << 0.0;
        QTest::newRow("blanks and sign") << "  -12.5  " << dot << true << -12.5;
        QTest::newRow("comma separator") << "12,5" << comma << true << 12.5;
        QTest::newRow("exponent") << "1e3" << dot << true << 1000.0;
        QTest::newRow("negative exponent") << "25E-2" << dot << true << 0.25;
        QTest::newRow("plus sign") << "+7" << dot << true << 7.0;
        QTest::newRow("other separator") << "12.5" << comma << false << 0.0;
        QTest::newRow("fraction only") << ".5" << dot << true << 0.5;
        QTest::newRow("separator last") << "5." << dot << true << 5.0;
        QTest::newRow("separator alone") << "." << dot << false << 0.0;
        QTest::newRow("empty") << "" << dot << false << 0.0;
        QTest::newRow("exponent without digits") << "1e" << dot << false << 0.0;
        QTest::newRow("blank after sign") << "- 1" << dot << false << 0.0;
        QTest::newRow("inner blank") << "1 2" << dot << false << 0.0;
        QTest::newRow("currency") << "$12" << dot << false << 0.0;
        QTest::newRow("two separators") << "1.2.3" << dot << false << 0.0;
        // A value too large for a double is refused rather than read as infinity.
        QTest::newRow("overflow") << "1e999" << dot << false << 0.0;
    }
    void readDecimal()
    {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // Run under both English and German default locales: the separator comes from the
        // argument, so the locale's own decimal mark must not matter.
        for (const QLocale &locale :
             {QLocale(QLocale::English), QLocale(QLocale::German, QLocale::Germany)}) {
            QLocale::setDefault(locale);
            const auto read = tj::readDecimal(text, separator);
            QCOMPARE(read.has_value(), ok);
            if (ok)
                QCOMPARE(*read, value);
        }
    }

    void removeThousandsGrouping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("result");
        const QChar dot(u'.');
        const QChar comma(u',');
        // With dot as the decimal separator, the comma before each group of three digits is
        // dropped, also inside accounting brackets.
        QTest::newRow("dollar grouping") << "$1,125.00" << dot << "$1125.00";
        QTest::newRow("accounting grouping") << "$(12,345,678.50)" << dot << "$(12345678.50)";
        QTest::newRow("comma grouping without decimals") << "1,125" << dot << "1125";
        QTest::newRow("dot grouping") << "-1.125,00" << comma << "-1125,00";
        // With comma as the decimal separator, a dotted number without decimals is kept as it is,
        // unlike 1,125 with dot.
        QTest::newRow("dot grouping without decimals kept") << "1.250" << comma << "1.250";
        QTest::newRow("plain decimal kept") << "125.50" << comma << "125.50";
        // A group that is not three digits, or a leading group of more than three, leaves the text
        // unchanged.
        QTest::newRow("bad group kept") << "1,12.00" << dot << "1,12.00";
        QTest::newRow("leading group too long") << "1125,000.00" << dot << "1125,000.00";
        // Only a blank and a currency sign are present; there is no grouping to remove.
        QTest::newRow("nothing to do") << "$ 200,00" << comma << "$ 200,00";
    }
    void removeThousandsGrouping()
    {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QFETCH(QString, result);
        QCOMPARE(tj::removeThousandsGrouping(text, separator), result);
    }

    void parseImportDate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("date");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale french(QLocale::French, QLocale::France);
        // Day-monthname-year is read first, whatever format is chosen.
        QTest::newRow("month name, any format") << english << "27-feb-25"
                                                << "MM/DD/YYYY" << QDate(2025, 2, 27);
        QTest::newRow("month name, unknown format") << english << "27-feb-25"
                                                    << "whatever" << QDate(2025, 2, 27);
        // With today in 2025, two-digit years given with a month name run from 1975 to 2074: 74
        // becomes 2074 and 75 becomes 1975.
        QTest::newRow("window top") << english << "27-Feb-74"
                                    << "DD.MM.YYYY" << QDate(2074, 2, 27);
        QTest::newRow("window bottom") << english << "27-Feb-75"
                                       << "DD.MM.YYYY" << QDate(1975, 2, 27);
        // Fifty gives 2050 by name, but 1950 when read by position further down.
        QTest::newRow("50 by name") << english << "27-Feb-50"
                                    << "DD-MMM-YY" << QDate(2050, 2, 27);
        QTest::newRow("four-digit year") << english << "27-Feb-2025"
                                         << "DD-MMM-YY" << QDate(2025, 2, 27);
        // Blanks before each part and any letter case in the month name are accepted.
        QTest::newRow("blanks in front of parts") << english << " 7 - MAR -  25"
                                                  << "x" << QDate(2025, 3, 7);
        QTest::newRow("trailing text") << english << "27-feb-25 x"
                                       << "x" << QDate();
        // The month name follows the default locale, here the French abbreviation with its dot.
        QTest::newRow("french name") << french << "27-févr.-25"
                                     << "x" << QDate(2025, 2, 27);
        // Fixed positions.
        QTest::newRow("50 by position") << french << "27-Feb-50"
                                        << "DD-MMM-YY" << QDate(1950, 2, 27);
        // In a French locale Feb is no month name, so these rows fall through to the format's
        // fixed positions, where 50 becomes 1950 and 49 becomes 2049.
        QTest::newRow("49 by position") << french << "27-Feb-49"
                                        << "DD-MMM-YY" << QDate(2049, 2, 27);
        // By position the month abbreviation must match in letter case, so feb fails.
        QTest::newRow("position month case") << french << "27-feb-25"
                                             << "DD-MMM-YY" << QDate();
        // Never misfiled: a year, separator or field the format does not write is a date error.
        QTest::newRow("four-digit year in DD-MMM-YY") << french << "27-Feb-2025"
                                                      << "DD-MMM-YY" << QDate();
        // The separators in the text must be the format's, so dots do not pass for slashes.
        QTest::newRow("separators examined") << english << "02.27.2025"
                                             << "MM/DD/YYYY" << QDate();
        QTest::newRow("US date, day-first dots") << english << "10/12/2026"
                                                 << "DD.MM.YYYY" << QDate();
        // Day and month are never swapped to make a date valid, in either direction.
        QTest::newRow("month above 12") << english << "10/13/2026"
                                        << "DD/MM/YYYY" << QDate();
        QTest::newRow("day-first proves itself") << english << "13/10/2026"
                                                 << "MM/DD/YYYY" << QDate();
        // Dates that do not exist on the calendar are refused, not rolled over into March.
        QTest::newRow("no 31 February") << english << "31.02.2025"
                                        << "DD.MM.YYYY" << QDate();
        QTest::newRow("DD.MM.YYYY") << english << "27.02.2025"
                                    << "DD.MM.YYYY" << QDate(2025, 2, 27);
        QTest::newRow("MM.DD.YYYY") << english << "02.27.2025"
                                    << "MM.DD.YYYY" << QDate(2025, 2, 27);
        QTest::newRow("DD/MM/YYYY") << english << "27/02/2025"
                                    << "DD/MM/YYYY" << QDate(2025, 2, 27);
        QTest::newRow("ISO") << english << "2025-02-27"
                             << "YYYY-MM-DD" << QDate(2025, 2, 27);
        QTest::newRow("YYYYMMDD") << english << "20250227"
                                  << "YYYYMMDD" << QDate(2025, 2, 27);
        QTest::newRow("DDMMYYYY") << english << "27022025"
                                  << "DDMMYYYY" << QDate(2025, 2, 27);
        QTest::newRow("MMDDYYYY") << english << "02272025"
                                  << "MMDDYYYY" << QDate(2025, 2, 27);
        // The whole text must be used: trailing characters, a ninth digit or a fourth piece each
        // make the date invalid.
        QTest::newRow("characters after") << english << "27.02.2025xyz"
                                          << "DD.MM.YYYY" << QDate();
        QTest::newRow("compact with a ninth digit") << english << "202502271"
                                                    << "YYYYMMDD" << QDate();
        QTest::newRow("fourth piece") << english << "27.02.2025.1"
                                      << "DD.MM.YYYY" << QDate();
        // Platforms write their regional dates unpadded.
        QTest::newRow("US unpadded") << english << "2/27/2025"
                                     << "MM/DD/YYYY" << QDate(2025, 2, 27);
        QTest::newRow("US one digit each") << english << "1/2/2025"
                                           << "MM/DD/YYYY" << QDate(2025, 1, 2);
        QTest::newRow("Spanish") << english << "2/9/2025"
                                 << "DD/MM/YYYY" << QDate(2025, 9, 2);
        QTest::newRow("German") << english << "9.2.2025"
                                << "DD.MM.YYYY" << QDate(2025, 2, 9);
        QTest::newRow("MM.DD unpadded") << english << "2.9.2025"
                                        << "MM.DD.YYYY" << QDate(2025, 2, 9);
        QTest::newRow("ISO unpadded") << english << "2025-2-9"
                                      << "YYYY-MM-DD" << QDate(2025, 2, 9);
        // Unpadded dates still need the format's separator and a four-digit year.
        QTest::newRow("unpadded, other separator") << english << "9/2/2025"
                                                   << "DD.MM.YYYY" << QDate();
        QTest::newRow("unpadded, two-digit year") << english << "2/27/25"
                                                  << "MM/DD/YYYY" << QDate();
        QTest::newRow("unpadded, invalid day") << english << "2/30/2025"
                                               << "MM/DD/YYYY" << QDate();
        // Compact formats take fixed widths, so a missing leading zero fails.
        QTest::newRow("compact stays strict") << english << "2272025"
                                              << "MMDDYYYY" << QDate();
        // Format names are matched as written; lower-case letters are not a known format.
        QTest::newRow("unknown format") << english << "27.02.2025"
                                        << "dd.mm.yyyy" << QDate();
        QTest::newRow("too short") << english << "27.02"
                                   << "DD.MM.YYYY" << QDate();
    }
    void parseImportDate()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QDate, date);
        QLocale::setDefault(locale);
        QCOMPARE(tj::parseImportDate(text, format), date);
    }

    void yearWindowFollowsClock()
    {
        // Moving today to 2030 moves the window with it: 79 becomes 2079 and 80 becomes 1980, so
        // the top of the window stays 49 years ahead.
        Clock::setToday(QDate(2030, 1, 1));
        QCOMPARE(tj::parseImportDate("1-Jan-79", "x"), QDate(2079, 1, 1));
        QCOMPARE(tj::parseImportDate("1-Jan-80", "x"), QDate(1980, 1, 1));
    }

    void parseTimeOfDay_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QTime>("time");
        QTest::newRow("stamp") << "01/28/2025 09:31:05" << QTime(9, 31, 5);
        QTest::newRow("time only") << "23:59:59" << QTime(23, 59, 59);
        // The rows read the time as three two-digit pairs in the last eight characters. The
        // characters between the pairs are not checked, and a shorter text fails.
        QTest::newRow("between pairs not examined") << "x00-02+03" << QTime(0, 2, 3);
        QTest::newRow("hour out of range") << "01/28/2025 24:00:00" << QTime();
        QTest::newRow("too short") << "9:31:05" << QTime();
        // A 12-hour stamp puts AM among the last eight characters, so this helper gives no time;
        // parseStampTime reads such stamps.
        QTest::newRow("am/pm") << "1/28/2025 9:31:05 AM" << QTime();
    }
    void parseTimeOfDay()
    {
        QFETCH(QString, stamp);
        QFETCH(QTime, time);
        QCOMPARE(tj::parseTimeOfDay(stamp), time);
    }

    // The time of an export's stamp: after the first blank, on a 12- or 24-hour clock.
    void parseStampTime_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QTime>("time");
        QTest::newRow("morning") << "1/28/2025 9:31:05 AM" << QTime(9, 31, 5);
        // 12 AM is midnight and 12 PM is noon; other PM hours add 12, so 1:05:07PM gives 13:05:07.
        QTest::newRow("midnight") << "1/28/2025 12:00:00 AM" << QTime(0, 0);
        QTest::newRow("noon, lower case, no seconds") << "1/28/2025 12:30 pm" << QTime(12, 30);
        QTest::newRow("afternoon, no blank before PM") << "1/28/2025 1:05:07PM" << QTime(13, 5, 7);
        // The fraction of a second is dropped, and the result carries no milliseconds.
        QTest::newRow("24-hour clock, fraction") << "2025-01-28 13:05:07.250" << QTime(13, 5, 7);
        QTest::newRow("blanks around") << "1/28/2025   9:31  AM " << QTime(9, 31);
        // On a 12-hour clock hours run from 1 to 12, so 0 with AM is refused.
        QTest::newRow("hour 0 on a 12-hour clock") << "1/28/2025 0:30 AM" << QTime();
        QTest::newRow("hour 24") << "1/28/2025 24:00:00" << QTime();
        // Minutes need two digits, and hours one or two.
        QTest::newRow("one-digit minutes") << "1/28/2025 9:5" << QTime();
        QTest::newRow("three-digit hour") << "1/28/2025 123:00" << QTime();
        QTest::newRow("no hour") << "1/28/2025 :30" << QTime();
        QTest::newRow("nothing after the second colon") << "1/28/2025 9:31:" << QTime();
        // The time starts after the first blank, so a text with no blank has none.
        QTest::newRow("no blank") << "9:31:05" << QTime();
        QTest::newRow("AM alone") << "1/28/2025 AM" << QTime();
    }
    void parseStampTime()
    {
        QFETCH(QString, stamp);
        QFETCH(QTime, time);
        QCOMPARE(tj::parseStampTime(stamp), time);
    }

    void importDayDescription()
    {
        // Weekday and month names follow the default locale, while the order month day, year stays
        // the same in German.
        QCOMPARE(tj::importDayDescription(QDate(2025, 2, 27)), "Thursday, February 27, 2025");
        QCOMPARE(tj::importDayDescription(QDate(2025, 3, 5)), "Wednesday, March 5, 2025");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(tj::importDayDescription(QDate(2025, 2, 27)), "Donnerstag, Februar 27, 2025");
    }

    void truncateToInt_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("result");
        // In floating point (75.32 - 75.30) / 0.01 comes out just below 2, so truncation gives 1
        // while roundToInt gives 2.
        QTest::newRow("just below two") << (75.32 - 75.30) / 0.01 << 1;
        QTest::newRow("negative toward zero") << -41.9 << -41;
        // Not-a-number and infinity give 0, while a finite value beyond the int range is clamped
        // to the int maximum.
        QTest::newRow("nan") << std::nan("") << 0;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0;
        QTest::newRow("huge") << 1e20 << std::numeric_limits<int>::max();
    }
    void truncateToInt()
    {
        QFETCH(double, value);
        QFETCH(int, result);
        QCOMPARE(tj::truncateToInt(value), result);
    }

    void roundToInt_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("result");
        QTest::newRow("just below two") << (75.32 - 75.30) / 0.01 << 2;
        // (2650.8 - 2650.1) / 0.1 also lands just below 7 and must round to 7.
        QTest::newRow("MGC just below seven") << (2650.8 - 2650.1) / 0.1 << 7;
        QTest::newRow("negative") << (75.30 - 75.32) / 0.01 << -2;
        // Halves round away from zero, so -2.5 gives -3.
        QTest::newRow("half away from zero") << -2.5 << -3;
        QTest::newRow("nan") << std::nan("") << 0;
        // A value below the int range is clamped to the int minimum.
        QTest::newRow("huge") << -1e20 << std::numeric_limits<int>::min();
    }
    void roundToInt()
    {
        QFETCH(double, value);
        QFETCH(int, result);
        QCOMPARE(tj::roundToInt(value), result);
    }

    // Stored stamps read back as the wall-clock times they were written as; other texts are no
    // stamp at all.
    void wallClockText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("seconds") << "2025-01-28T09:31:05" << true;
        QTest::newRow("milliseconds") << "2025-01-28T09:31:05.250" << true;
        // That night the clocks spring forward in some zones, so this time does not exist there; a
        // stored stamp is a wall-clock time and is still valid.
        QTest::newRow("the hour clocks skip") << "2025-03-09T02:30:05" << true;
        // Only the T form with an optional dot and milliseconds is a stamp; a blank, a zone suffix
        // or a comma is refused.
        QTest::newRow("blank for T") << "2025-01-28 09:31:05" << false;
        QTest::newRow("no such day") << "2025-02-30T09:31:05" << false;
        // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 does.
        QTest::newRow("no leap day in a century") << "1900-02-29T09:31:05" << false;
        QTest::newRow("no year 0") << "0000-01-01T09:31:05" << false;
        QTest::newRow("no month 13") << "2025-13-01T09:31:05" << false;
        QTest::newRow("no such hour") << "2025-01-28T24:00:00" << false;
        QTest::newRow("a sign") << "2025-01-28T09:31:+5" << false;
        QTest::newRow("with a zone") << "2025-01-28T09:31:05Z" << false;
        QTest::newRow("comma for dot") << "2025-01-28T09:31:05,250" << false;
        // Times before 1970 give negative milliseconds since the epoch and must still be accepted
        // by both readers.
        QTest::newRow("before 1970") << "1969-12-31T23:59:59.999" << true;
        QTest::newRow("long before 1970") << "1900-02-28T00:00:00.001" << true;
        QTest::newRow("leap day") << "2024-02-29T23:59:59" << true;
        QTest::newRow("leap day of a 400th year") << "2000-02-29T12:00:00" << true;
        QTest::newRow("after a century's February") << "2100-03-01T00:00:00" << true;
        QTest::newRow("new year's eve") << "2026-12-31T18:45:00.500" << true;
        // Only ASCII digits count.
        QTest::newRow("wide digit") << QStringLiteral("2025-01-28T09:31:0\u0665") << false;
        QTest::newRow("empty") << "" << false;
    }

    void wallClockText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // Each valid text must come back unchanged from wallClockText. The formatter therefore
        // writes milliseconds only where the text had them, and as three digits.
        const QDateTime time = parseWallClockText(text);
        QCOMPARE(time.isValid(), valid);
        if (valid)
            QCOMPARE(tj::wallClockText(time), text);
        // Read from the stored bytes, the same time.
        const std::optional<qint64> msecs = wallClockMsecs(text.toUtf8());
        // The byte reader must refuse exactly the texts the QString parser refuses, and give the
        // same instant for the rest.
        QCOMPARE(msecs.has_value(), valid);
        if (valid)
            QCOMPARE(*msecs, time.toMSecsSinceEpoch());
    }

    // The time held over the night clocks spring forward is the time on the clock.
    void wallClockTimesIgnoreTheComputersZone()
    {
        // The current TZ is saved, including whether it was set at all, so it can be put back
        // exactly.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "America/New_York");
        // tzset makes the C library pick up the changed TZ.
        tzset();
        const QDateTime entry = parseWallClockText(u"2025-03-09T01:50:00");
        const QDateTime exit = parseWallClockText(u"2025-03-09T02:40:00");
        // Restored before the checks, because a failing QCOMPARE returns at once and would leave
        // New York time set for later tests.
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
        // On the clock, 01:50 to 02:40 is 50 minutes. Read as New York local time, 02:40 would not
        // exist that night, and either the difference or the time would change.
        QCOMPARE(entry.secsTo(exit), 50 * 60);
        QCOMPARE(exit.time(), QTime(2, 40));
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application object; the moc include supplies the
// meta-object code for a QObject class declared in a .cpp file.
QTEST_GUILESS_MAIN(ImportParsingTest)
#include "tst_import_parsing.moc"
