/*
 * Tests the account pick list and its click rules, the conversion of ticks back into a selection,
 * the label texts and the check of account names. A selection is a list of id strings in which
 * "0", or an empty list, means all accounts. Ticks are written as strings of x and - whose first
 * item is the All box. Each slot fetches the rows of its _data function and compares the helper's
 * result with them.
 */
#include "core/account_selection.h"

#include <QTest>

using namespace tj;

namespace {

// Builds an Account, setting only the id, description and active flag.
Account account(qint64 id, const QString &name, bool active = true)
{
    Account result;
    result.idNoAccount = id;
    result.description = name;
    result.isActive = active;
    return result;
}

// "x" ticked, "-" not; item 0 is "All".
QList<bool> ticks(const QString &marks)
{
    // Any character other than x counts as unticked.
    QList<bool> result;
    for (QChar mark : marks)
        result.append(mark == u'x');
    return result;
}

} // namespace

class AccountSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void pickListOffersActiveAccountsOnceTickedFromTheSelection_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("marks");
        QTest::newRow("all") << QStringList{"0"} << "x--";
        QTest::newRow("empty") << QStringList() << "x--";
        // 0 beside an account ticks both All and that account. Unknown and inactive ids tick
        // nothing, not even All.
        QTest::newRow("0 among others") << QStringList{"3", "0"} << "x-x";
        QTest::newRow("two accounts") << QStringList{"7", "3"} << "-xx";
        QTest::newRow("inactive and unknown ids") << QStringList{"5", "99"} << "---";
    }
    void pickListOffersActiveAccountsOnceTickedFromTheSelection()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, marks);
        // In name, then id order, as the store lists them.
        const QVector<Account> accounts{account(0, "Default account"), account(7, "Alpha"),
                                        account(5, "Old", false), account(3, "Zeta")};
        const AccountPickList list = accountPickList(accounts, selection);
        // The default account 0 and the inactive account 5 are left out. checked has one more
        // entry than ids because of All.
        QCOMPARE(list.ids, (QList<qint64>{7, 3}));
        QCOMPARE(list.names, (QStringList{"Alpha", "Zeta"}));
        QCOMPARE(list.checked, ticks(marks));
    }

    void clickRules_data()
    {
        QTest::addColumn<QString>("before"); // the boxes after the click toggled one
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QString>("after");
        QTest::newRow("ticking an account unticks All") << "xx--" << 1 << "-x--";
        QTest::newRow("ticking a second account") << "-xx-" << 2 << "-xx-";
        QTest::newRow("unticking one of two") << "--x-" << 1 << "--x-";
        // Ticking All clears the accounts, and ticking an account clears All. When no box is left
        // ticked, All is ticked again.
        QTest::newRow("unticking the last account ticks All") << "----" << 1 << "x---";
        QTest::newRow("ticking All unticks the accounts") << "xx-x" << 0 << "x---";
        QTest::newRow("All cannot be left unticked alone") << "----" << 0 << "x---";
        QTest::newRow("unticking All beside accounts") << "-x--" << 0 << "-x--";
        QTest::newRow("no item") << "x---" << -1 << "x---";
    }
    void clickRules()
    {
        QFETCH(QString, before);
        QFETCH(int, clicked);
        QFETCH(QString, after);
        QList<bool> checked = ticks(before);
        // applyAccountClick changes the list in place through the pointer.
        applyAccountClick(&checked, clicked);
        QCOMPARE(checked, ticks(after));
    }

    void applyGivesTickedIdsInListOrderOrAll_data()
    {
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QStringList>("selection");
        QTest::newRow("two in list order") << "-x-x" << QStringList{"7", "3"};
        QTest::newRow("none") << "----" << QStringList{"0"};
        // The tick of "All" itself is not consulted.
        QTest::newRow("All ticked beside an account") << "x-x-" << QStringList{"4"};
    }
    void applyGivesTickedIdsInListOrderOrAll()
    {
        QFETCH(QString, marks);
        QFETCH(QStringList, selection);
        AccountPickList list;
        // Filled by hand: checked index i + 1 belongs to ids[i].
        list.ids = {7, 4, 3};
        list.names = {"A", "B", "C"};
        list.checked = ticks(marks);
        QCOMPARE(selectionOfPickList(list), selection);
    }

    void labelTexts_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QStringList>("texts"); // the labels that are not empty, from lblAcc1
        QTest::newRow("all") << QStringList{"0"} << QStringList{"All accounts selected"};
        QTest::newRow("empty") << QStringList() << QStringList{"All accounts selected"};
        QTest::newRow("0 anywhere") << QStringList{"7", "0"} << QStringList{"All accounts selected"};
        QTest::newRow("two names, inactive too") << QStringList{"7", "5"} << QStringList{"Alpha", "Old"};
        QTest::newRow("unknown id") << QStringList{"99", "7"} << QStringList{"Unknown account", "Alpha"};
        // A non-number id is looked up as account 0, yet it is not taken as the all-accounts
        // selection that "0" gives.
        QTest::newRow("not a number reads as 0") << QStringList{"x"} << QStringList{"Default account"};
        QStringList nine;
        for (int i = 0; i < 9; ++i)
            nine << "7";
        // Nine ids fill nine labels, duplicates included. A tenth id replaces them all with a
        // single message.
        QTest::newRow("nine") << nine << QStringList(9, "Alpha");
        QTest::newRow("ten") << (nine << "5") << QStringList{"More than 9 accounts selected"};
    }
    void labelTexts()
    {
        QFETCH(QStringList, selection);
        QFETCH(QStringList, texts);
        const QVector<Account> accounts{account(0, "Default account"), account(7, "Alpha"),
                                        account(5, "Old", false)};
        QStringList expected = texts;
        // The expected texts are padded with empty strings to kAccountLabelCount, one text per
        // label.
        while (expected.size() < kAccountLabelCount)
            expected << QString();
        QCOMPARE(accountLabelTexts(selection, accounts), expected);
    }

    void accountNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("renamed");
        QTest::addColumn<QString>("problem");
        const QString taken =
            QStringLiteral("There is already an account named \"Beta\". Choose another name.");
        // renamed is -1 for a new account; otherwise it is the id of the account being renamed.
        QTest::newRow("new name") << "Gamma" << qint64(-1) << QString();
        QTest::newRow("blanks only") << "   " << qint64(-1) << "An account name needs more than blanks.";
        QTest::newRow("same name") << "Beta" << qint64(-1) << taken;
        QTest::newRow("other case") << "beta" << qint64(-1) << taken;
        QTest::newRow("other case and blanks") << " BETA " << qint64(-1) << taken;
        // Names are compared trimmed and without regard to case. An account may keep its own name
        // in another case, but it may not take another account's name.
        QTest::newRow("an account's own name in other case") << "BETA" << qint64(3) << QString();
        QTest::newRow("another account's name on rename") << "beta" << qint64(7) << taken;
    }
    void accountNames()
    {
        QFETCH(QString, name);
        QFETCH(qint64, renamed);
        QFETCH(QString, problem);
        const QVector<Account> accounts{account(0, "Default account"), account(7, "Alpha"),
                                        account(3, "Beta")};
        QCOMPARE(accountNameProblem(name, accounts, renamed), problem);
    }
};

QTEST_GUILESS_MAIN(AccountSelectionTest)
#include "tst_account_selection.moc"
