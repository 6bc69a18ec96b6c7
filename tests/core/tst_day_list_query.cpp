/*
 * Checks how tj builds the day-list SQL from a DayListFilter, and how it splits and joins
 * comma-separated tag text. dayListStatement returns an SqlStatement whose text is checked line by
 * line and whose bindings carry the month, year and tag values. accountCondition and
 * tagFilterTerms are tested on their own and again through the statement. The tag tests also
 * require that tag text reaches the query only as bound values, so the statement text keeps a
 * fixed shape whatever the tags contain.
 */
#include "core/day_list_query.h"
#include "core/tag_text.h"

#include <QTest>

using namespace tj;

class DayListQueryTest : public QObject
{
    Q_OBJECT

private slots:
    void startupStatement()
    {
        DayListFilter filter;
        // With the default range and only month and year set, the statement has four lines. It
        // filters on both month and year, limits the rows to active accounts and adds no tag
        // clause.
        filter.month = 3;
        filter.year = 2025;
        const SqlStatement statement = dayListStatement(filter);
        const QStringList lines = statement.text.split(u'\n');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[1], QStringLiteral(" AND MONTHNO = :MonthNo AND YEARNO = :YearNo"));
        QCOMPARE(lines[2],
                 QStringLiteral(" AND IdNoAccount IN (SELECT IdNoAccount FROM Accounts WHERE isActive = 1)"));
        QCOMPARE(lines[3], QStringLiteral(" ORDER BY YEARNO DESC, MONTHNO DESC"));
        QVERIFY(!lines[0].contains(QStringLiteral("Notes")));
        QCOMPARE(statement.bindings.value(QStringLiteral(":MonthNo")).toInt(), 3);
        QCOMPARE(statement.bindings.value(QStringLiteral(":YearNo")).toInt(), 2025);
    }

    void yearRangeWithAccountsAndTags()
    {
        DayListFilter filter;
        filter.range = DisplayRange::Year;
        filter.year = 2024;
        // Account ids are given as text, and the selected ones are joined into a literal IN list
        // in the order given.
        filter.selectedAccounts = {QStringLiteral("3"), QStringLiteral("7")};
        filter.tagFilterOn = true;
        filter.tagFilterText = QStringLiteral("A+,Late");
        const SqlStatement statement = dayListStatement(filter);
        const QStringList lines = statement.text.split(u'\n');
        // Switching on the tag filter adds a WITH line before the SELECT and a NOT EXISTS line
        // after the account line, giving six lines.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(
            lines[0],
            QStringLiteral("WITH FilterTags(Tag) AS MATERIALIZED (SELECT value FROM json_each(:TagFilter))"));
        QVERIFY(lines[1].startsWith(QStringLiteral("SELECT ")));
        QCOMPARE(lines[2], QStringLiteral(" AND YEARNO = :YearNo"));
        QCOMPARE(lines[3], QStringLiteral(" AND IdNoAccount IN (3,7)"));
        // A row is dropped if any filter tag is found in DAYS.Tags neither as given nor with its
        // double quotes doubled, so a kept day contains every tag. IFNULL turns a NULL from INSTR
        // into 0, which counts as not found.
        QCOMPARE(lines[4],
                 QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM FilterTags"
                                " WHERE IFNULL(INSTR(DAYS.Tags, Tag), 0) = 0"
                                " AND IFNULL(INSTR(DAYS.Tags, REPLACE(Tag, '\"', '\"\"')), 0) = 0)"));
        // The tags reach SQLite as one JSON array bound to :TagFilter and unpacked by json_each,
        // so A+,Late becomes ["A+","Late"].
        QCOMPARE(statement.bindings.value(QStringLiteral(":TagFilter")).toString(),
                 QStringLiteral("[\"A+\",\"Late\"]"));
    }

    void accountLine_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("line");
        const QString all =
            QStringLiteral(" AND IdNoAccount IN (SELECT IdNoAccount FROM Accounts WHERE isActive = 1)");
        // A 0 anywhere in the selection, or an empty selection, means all active accounts rather
        // than a literal id.
        QTest::newRow("zero") << QStringList{QStringLiteral("0")} << all;
        QTest::newRow("empty") << QStringList{} << all;
        QTest::newRow("zero among others") << QStringList{QStringLiteral("4"), QStringLiteral("0")} << all;
        QTest::newRow("explicit") << QStringList{QStringLiteral("7"), QStringLiteral("3")}
                                  << QStringLiteral(" AND IdNoAccount IN (7,3)");
        // The item that is not a number is dropped, leaving only 5 in the list.
        QTest::newRow("text never reaches sql")
            << QStringList{QStringLiteral("5"), QStringLiteral("1) OR (1=1")}
            << QStringLiteral(" AND IdNoAccount IN (5)");
    }
    void accountLine()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, line);
        QCOMPARE(accountCondition(selection), line);
    }

    void tagLineOnlyWhenSwitchedOnAndNotBlank()
    {
        DayListFilter filter;
        filter.range = DisplayRange::All;
        filter.tagFilterText = QStringLiteral("Good");
        // The tag text alone adds no clause while tagFilterOn is false. Text made only of blanks
        // adds none even when the filter is on.
        QVERIFY(!dayListStatement(filter).text.contains(QStringLiteral("INSTR")));
        filter.tagFilterOn = true;
        const SqlStatement statement = dayListStatement(filter);
        QVERIFY(statement.text.contains(QStringLiteral("INSTR(DAYS.Tags, Tag)")));
        QCOMPARE(statement.bindings.value(QStringLiteral(":TagFilter")).toString(),
                 QStringLiteral("[\"Good\"]"));
        filter.tagFilterText = QStringLiteral("   ");
        QVERIFY(!dayListStatement(filter).text.contains(QStringLiteral("INSTR")));
    }

    // Only the items that can match anything reach the statement: no empty item, no NUL, no repeat.
    void tagFilterTerms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("quoted tags") << joinTagText(
                                            {QStringLiteral("Trader's rule"), QStringLiteral("x')--")})
                                     << QStringList{QStringLiteral("Trader's rule"), QStringLiteral("x')--")};
        // Control characters alone and an empty quoted tag give no terms. A NUL inside a quoted
        // tag is removed. Repeats are dropped case-sensitively, so Calm and calm both stay.
        QTest::newRow("only control characters") << QStringLiteral("\x01\x02\x1F") << QStringList{};
        QTest::newRow("empty quoted tag") << QStringLiteral("\"\"") << QStringList{};
        QTest::newRow("empty items skipped")
            << QStringLiteral("a,,b,") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("nul removed") << QStringLiteral("\"a") + QChar(0) + QStringLiteral("b\"")
                                     << QStringList{QStringLiteral("ab")};
        QTest::newRow("repeats once") << QStringLiteral("Calm,Calm,calm")
                                      << QStringList{QStringLiteral("Calm"), QStringLiteral("calm")};
    }
    void tagFilterTerms()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, terms);
        QCOMPARE(tj::tagFilterTerms(text), terms);
        DayListFilter filter;
        filter.tagFilterOn = true;
        filter.tagFilterText = text;
        const SqlStatement statement = dayListStatement(filter);
        // :TagFilter is bound only when at least one term survives.
        QCOMPARE(statement.bindings.contains(QStringLiteral(":TagFilter")), !terms.isEmpty());
        // The tags are bound values: the statement text is one of two fixed forms.
        DayListFilter plain;
        plain.tagFilterOn = true;
        plain.tagFilterText = QStringLiteral("x");
        // With no terms, the statement must equal the unfiltered default. Otherwise it must equal
        // the one-tag form exactly, so quotes or SQL inside the tags never change the text.
        QCOMPARE(statement.text,
                 terms.isEmpty() ? dayListStatement(DayListFilter()).text : dayListStatement(plain).text);
    }

    void commaText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        // splitCommaText treats commas or blanks as separators and reads quoted items, with
        // doubled quotes inside. Unlike tagFilterTerms, it keeps a trailing empty item, while
        // empty input gives no items.
        QTest::newRow("plain") << QStringLiteral("A,B")
                               << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("blanks separate")
            << QStringLiteral("  A B") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("quoted") << QStringLiteral("\"a, b\",\"say \"\"hi\"\"\"")
                                << QStringList{QStringLiteral("a, b"), QStringLiteral("say \"hi\"")};
        QTest::newRow("trailing comma")
            << QStringLiteral("A,") << QStringList{QStringLiteral("A"), QString()};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void commaText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(splitCommaText(text), items);
    }

    void joinQuotesOnlyWhatNeedsIt()
    {
        // joinTagText quotes only items that contain a space, a comma or a quote, and doubles the
        // quotes inside them, so A+ stays bare.
        QCOMPARE(joinTagText({QStringLiteral("A+"), QStringLiteral("late entry"), QStringLiteral("a,b"),
                              QStringLiteral("q\"t")}),
                 QStringLiteral("A+,\"late entry\",\"a,b\",\"q\"\"t\""));
        const QStringList tags{QStringLiteral("A+"), QStringLiteral("late entry"), QStringLiteral("a,b")};
        // Both the strict splitter and splitCommaText must read the joined text back to the
        // original list.
        QCOMPARE(splitTagTextStrict(joinTagText(tags)), tags);
        QCOMPARE(splitCommaText(joinTagText(tags)), tags);
    }
};

QTEST_GUILESS_MAIN(DayListQueryTest)
#include "tst_day_list_query.moc"
