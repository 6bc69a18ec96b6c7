/*
 * Gives GUI tests a fresh journal and actions that work widgets the way a user would.
 * JournalFixture pins the date and locale when it is given a date, creates and opens a journal in
 * its temporary folder, ending the run if either step fails, and installs its scripted prompter;
 * its destructor removes the prompter and the pinned date. The add and query methods all run on
 * that one open connection. runModal catches a modal dialog that a command opens through a
 * zero-interval timer, and execOnScreens sets the offscreen platform's screens before it makes the
 * one QApplication.
 */
#include "journal_fixture_support.h"

#include "core/app_settings.h"
#include "core/clock.h"
#include "core/ini_file.h"
#include "store/chart_repository.h"
#include "store/day_repository.h"
#include "store/lookup_repositories.h"
#include "store/trade_repository.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLocale>
#include <QLineEdit>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QtGlobal>

using namespace tj;

JournalFixture::JournalFixture(const QDate &today)
{
    // The default, invalid date leaves the clock and the locale as they are, so the test runs on
    // the real date.
    if (today.isValid()) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::setToday(today);
    }
    QString error;
    // m_dir has made its temporary folder before this body runs; the journal is created in it.
    if (!JournalDatabase::createJournal(m_dir.path(), &error))
        qFatal("%s", qPrintable(error));
    // The database file is kJournalFileName inside the temporary folder.
    m_journal = std::make_unique<JournalDatabase>(QDir(m_dir.path()).filePath(kJournalFileName));
    if (!m_journal->open(&error))
        qFatal("%s", qPrintable(error));
    // The prompter is installed only once the journal is open, because any failure before this
    // point has already ended the run.
    Prompter::setInstance(&m_prompter);
}

JournalFixture::~JournalFixture()
{
    // After this body, the members go in reverse order: prompter, then database, then the
    // temporary folder, so the database is closed before its folder is removed.
    Prompter::setInstance(nullptr);
    Clock::setToday(QDate());
}

void JournalFixture::leaveOutNotesTemplate()
{
    QString error;
    if (!IniFile(settingsFilePath(folder())).writeBool(QStringLiteral("Settings"), QStringLiteral("AddTemplate"),
                                                       false, &error))
        qFatal("%s", qPrintable(error));
}

qint64 JournalFixture::addDay(const QDate &date, qint64 account, const QString &tags,
                              const QString &description)
{
    Day day;
    day.date = date;
    day.idNoAccount = account;
    day.tags = tags;
    day.description = description;
    QString error;
    if (!DayRepository(m_journal->connection()).insert(&day, {}, &error))
        qFatal("%s", qPrintable(error));
    // The id is read from the day that insert was given, after the insert has run.
    return day.idNoDays;
}

qint64 JournalFixture::addTrade(qint64 idNoDays, double sumTotal, int ticksScalp, const QString &setup)
{
    Trade trade;
    trade.idNoDays = idNoDays;
    trade.sumTotal = sumTotal;
    trade.ticksScalp = ticksScalp;
    trade.tradeSetup = setup;
    // Every trade this overload makes gets the market "ES".
    trade.market = QStringLiteral("ES");
    QString error;
    if (!TradeRepository(m_journal->connection()).insert(&trade, &error))
        qFatal("%s", qPrintable(error));
    return trade.idNoTrade;
}

// Taken by value, so the insert can write the new id into this copy.
qint64 JournalFixture::addTrade(Trade trade)
{
    QString error;
    if (!TradeRepository(m_journal->connection()).insert(&trade, &error))
        qFatal("%s", qPrintable(error));
    return trade.idNoTrade;
}

qint64 JournalFixture::addChart(qint64 idNoDays, const QString &description, const QByteArray &picture)
{
    DayChart chart;
    chart.idNoDays = idNoDays;
    chart.description = description;
    chart.picture = picture;
    QString error;
    if (!ChartRepository(m_journal->connection()).insert(&chart, &error))
        qFatal("%s", qPrintable(error));
    return chart.idNoDayChart;
}

qint64 JournalFixture::addAccount(const QString &name, bool active)
{
    Account account;
    account.description = name;
    QString error;
    if (!AccountRepository(m_journal->connection()).insert(&account, active, &error))
        qFatal("%s", qPrintable(error));
    return account.idNoAccount;
}

int JournalFixture::count(const QString &sql)
{
    // A null value reads 0, so a failing statement and one without rows both count 0.
    return value(sql).toInt();
}

QVariant JournalFixture::value(const QString &sql)
{
    QSqlQuery query(m_journal->connection());
    // A failed statement and a statement without rows both give a null QVariant.
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

void JournalFixture::exec(const QString &sql)
{
    QSqlQuery query(m_journal->connection());
    // A failing statement ends the run and names the statement with the driver's error.
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

void click(QObject *root, const QString &button)
{
    // child ends the run when the name is missing, so a wrong name never turns into a click on
    // null.
    QTest::mouseClick(child<QAbstractButton>(root, button), Qt::LeftButton);
}

void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    // With everything selected, one Backspace empties the field, while keyClicks with an empty
    // text would send no key.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void doubleClick(QWidget *widget, const QPoint &at)
{
    // A plain click first gives the press and release that come before the second press of a real
    // double click.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

ModalRun runModal(const std::function<void()> &command, const std::function<void(QDialog *)> &action)
{
    ModalRun run;
    // A timer of this scope: when the command opens nothing, it can never fire in a later test.
    QTimer timer;
    timer.setSingleShot(true);
    // This lambda runs at the first event processing after timer.start, which is inside the modal
    // loop once command() has opened a dialog with exec().
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The QPointer turns null if the dialog is deleted while events run, so each later step
        // checks it again.
        QPointer<QDialog> dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        run.opened = true;
        run.objectName = dialog->objectName();
        run.title = dialog->windowTitle();
        // Focus changes need the dialog to be the active window (activation is asynchronous).
        dialog->activateWindow();
        // qWaitFor processes events until the predicate holds or it times out; a timeout only
        // warns, and the action still runs.
        if (!QTest::qWaitFor([&] { return !dialog || QApplication::activeWindow() == dialog; }))
            qWarning("the dialog did not become active");
        if (!dialog)
            return;
        action(dialog);
        // A dialog the action closed is hidden; one still visible is rejected so command() can
        // return.
        if (dialog && dialog->isVisible()) {
            run.leftOpen = true;
            dialog->reject();
        }
    });
    // If events are processed before any modal dialog exists, the single shot fires then, and
    // run.opened stays false.
    timer.start(0);
    command();
    // By now the lambda has filled run while command() was blocked in the dialog.
    return run;
}

int execOnScreens(QObject *test, int argc, char **argv, const QList<QSize> &screens)
{
    QStringList entries;
    int x = 0;
    // Screens sit left to right, and x is the running sum of the widths: sizes 1920x1080 and
    // 1280x1024 get x 0 and 1920.
    for (qsizetype i = 0; i < screens.size(); ++i) {
        entries << QStringLiteral(R"({"name": "screen%1", "x": %2, "y": 0, "width": %3, "height": %4, )"
                                  R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                       .arg(i)
                       .arg(x)
                       .arg(screens.at(i).width())
                       .arg(screens.at(i).height());
        x += screens.at(i).width();
    }
    QTemporaryFile config;
    if (!config.open() ||
        config.write(QStringLiteral(R"({"screens": [%1]})").arg(entries.join(QLatin1Char(','))).toUtf8()) < 0)
        return 1;
    config.close();
    // The platform plugin reads this variable when the QApplication below is made, and config
    // still exists until this function returns.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    return QTest::qExec(test, argc, argv);
}
