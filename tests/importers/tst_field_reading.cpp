/*
 * Table tests for the low-level readers the importers use: splitting a line into fields, reading
 * money amounts, and finding which date formats fit every date of a file. Each test pairs a _data
 * function of named rows with a body that runs one row.
 */
#include "core/import_parsing.h"
#include "importers/date_scan.h"
#include "importers/field_reading.h"

#include <QTest>

using namespace tj;

class FieldReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void splitsFields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<QStringList>("fields");
        const QChar comma(u',');
        // A quote opens a field in which delimiters are kept, and two quotes in a row inside it
        // stand for one.
        QTest::newRow("quoted delimiter")
            << "a,\"$1,125.00\",c" << comma << true << QStringList{"a", "$1,125.00", "c"};
        QTest::newRow("doubled quote") << "\"x\"\"y\",z" << comma << true << QStringList{"x\"y", "z"};
        // Text after a closing quote is joined to the field.
        QTest::newRow("text after the closing quote")
            << "\"a\"b,c" << comma << false << QStringList{"ab", "c"};
        QTest::newRow("trailing delimiter") << "a,b," << comma << false << QStringList{"a", "b", ""};
        // Two delimiters make three fields. A blank line, once trimmed, still has one field, while
        // an empty line has none.
        QTest::newRow("empty fields count") << ";;" << QChar(u';') << false << QStringList{"", "", ""};
        QTest::newRow("trimmed") << " a , b " << comma << true << QStringList{"a", "b"};
        QTest::newRow("untrimmed") << " a , b " << comma << false << QStringList{" a ", " b "};
        // A quote that does not open a field is kept as plain text.
        QTest::newRow("quote inside a field") << "a\"b,c" << comma << false << QStringList{"a\"b", "c"};
        QTest::newRow("blank line has a field") << " " << comma << true << QStringList{""};
        QTest::newRow("empty line") << "" << comma << true << QStringList{};
        // Fields longer than the eight characters searched at once, delimiters on either side of it.
        QTest::newRow("long fields") << "abcdefghijklmnopq,rstuvwx,0123456789abcdefg" << comma << false
                                     << QStringList{"abcdefghijklmnopq", "rstuvwx", "0123456789abcdefg"};
        QTest::newRow("doubled quotes far inside a long field")
            << "\"0123456789\"\"abcdefghij\"\"k\",tail" << comma << false
            << QStringList{"0123456789\"abcdefghij\"k", "tail"};
        // A quote that is never closed runs to the end of the line, taking the later comma with
        // it.
        QTest::newRow("a long quoted field never closed")
            << "x,\"0123456789abcdef,ghij" << comma << false << QStringList{"x", "0123456789abcdef,ghij"};
        QTest::newRow("a row of the Trades grid")
            << "1,NQ 03-25,,21500.25,\"$1,125.00\"," << comma << false
            << QStringList{"1", "NQ 03-25", "", "21500.25", "$1,125.00", ""};
    }
    void splitsFields()
    {
        QFETCH(QString, line);
        QFETCH(QChar, delimiter);
        QFETCH(bool, trim);
        QFETCH(QStringList, fields);
        FieldSplitter splitter(delimiter);
        // Splitting another line first checks that nothing from an earlier call carries into the
        // next.
        splitter.split(u"left over,from,before", false);
        QStringList read;
        for (const QStringView field : splitter.split(line, trim))
            read.append(field.toString());
        QCOMPARE(read, fields);
    }

    // Money as exports write it; the plain dollar shapes are read in place, the rest the long way,
    // and both must agree.
    void readsMoney_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<std::optional<double>>("amount");
        const QChar dot(u'.');
        const QChar comma(u',');
        QTest::newRow("dollars") << "$12.50" << dot << std::optional(12.5);
        // Parentheses make an amount negative, as in accounting.
        QTest::newRow("accounting loss") << "($1125.00)" << dot << std::optional(-1125.0);
        QTest::newRow("blanks around") << " ($0.50) " << dot << std::optional(-0.5);
        // The separator argument is the decimal one: with a comma, 12,50 reads 12.5, while with a
        // dot the comma in 1,125.00 is read as grouping.
        QTest::newRow("decimal comma") << "($12,50)" << comma << std::optional(-12.5);
        QTest::newRow("grouped") << "($1,125.00)" << dot << std::optional(-1125.0);
        QTest::newRow("signed inside") << "$-5.00" << dot << std::optional(-5.0);
        // A sign inside parentheses is refused, as are a lone dollar sign and two decimal
        // separators: no amount is read.
        QTest::newRow("sign inside the parentheses") << "($-5.00)" << dot << std::optional<double>();
        QTest::newRow("blank inside") << "$ 7.25" << dot << std::optional(7.25);
        QTest::newRow("dollar sign alone") << "$" << dot << std::optional<double>();
        QTest::newRow("two separators") << "$1.2.3" << dot << std::optional<double>();
    }
    void readsMoney()
    {
        QFETCH(QString, field);
        QFETCH(QChar, separator);
        QFETCH(std::optional<double>, amount);
        QCOMPARE(readMoney(field, separator), amount);
    }

    // The formats in which every date of a file reads.
    void fittingFormats_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("formats");
        // 13 cannot be a month, so only month-first fits; in the next row, 15 rules month-first
        // out.
        QTest::newRow("US") << QStringList{"10/12/2026", "10/13/2026"} << QStringList{"MM/DD/YYYY"};
        QTest::newRow("Spanish") << QStringList{"2/9/2025", "15/9/2025"} << QStringList{"DD/MM/YYYY"};
        // 10/12 reads either way, so both formats fit.
        QTest::newRow("either order") << QStringList{"10/12/2026"} << QStringList{"DD/MM/YYYY", "MM/DD/YYYY"};
        QTest::newRow("compact") << QStringList{"20250227"} << QStringList{"YYYYMMDD"};
        QTest::newRow("month names read in all") << QStringList{"27-feb-25"} << importDateFormatNames();
        // Dates in two shapes share no format, so none is left.
        QTest::newRow("none") << QStringList{"10/12/2026", "2026-10-13"} << QStringList{};
    }
    void fittingFormats()
    {
        QFETCH(QStringList, dates);
        QFETCH(QStringList, formats);
        // The default locale is pinned to English (United States) here, since this class does not
        // use ImportTestCase's setup.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        DateScan scan(QDate(2026, 12, 1));
        int row = 0;
        for (const QString &date : dates) {
            // Each date becomes both the entry and the exit stamp, with a time of day, on its own
            // numbered row.
            const QString stamp = date + QStringLiteral(" 10:00:00");
            scan.addStamps(++row, stamp, stamp);
        }
        QCOMPARE(scan.fittingFormats(), formats);
    }
};

QTEST_GUILESS_MAIN(FieldReadingTest)
#include "tst_field_reading.moc"
