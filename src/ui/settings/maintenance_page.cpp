/*
 * Provides the maintenance page of the settings window, with commands to check the journal file,
 * sweep it after a backup, ask for a newer version, and close the page. Each command button is
 * wired to one slot that asks first, runs the blocking store call under a busy cursor, and reports
 * the outcome through the shared Prompter. The page keeps only the home and journal file paths
 * given at construction, and every command works on those paths.
 */
#include "ui/settings/maintenance_page.h"

#include "store/database_maintenance.h"
#include "store/journal_database.h"
#include "ui/settings/update_checker.h"
#include "ui/widgets/prompter.h"

#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tj {

namespace {

// autoDefault is off so a focused command button never becomes the default button that Enter would
// press. The icon is loaded from the resources as :/icons/<name>.svg and is skipped for an empty
// name.
QPushButton *commandButton(const QString &name, const QString &caption, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumWidth(180);
    if (!icon.isEmpty())
        button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    return button;
}

// Shows the busy cursor while a command that blocks the window runs.
class BusyCursor
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Copies are deleted because override cursors form a stack, and a copy's destructor would pop
    // one more cursor than was pushed.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

MaintenancePage::MaintenancePage(const QString &homePath, const QString &journalFilePath, QWidget *parent)
    : QWidget(parent), m_homePath(homePath), m_journalFilePath(journalFilePath)
{
    setObjectName(QStringLiteral("TabSheet4"));

    auto *check = commandButton(QStringLiteral("SpeedButton4"), QStringLiteral("Check database"),
                                QStringLiteral("check"), this);
    auto *sweep = commandButton(QStringLiteral("SpeedButton5"), QStringLiteral("Sweep database"),
                                QStringLiteral("sweep"), this);
    auto *update =
        commandButton(QStringLiteral("SpeedButton17"), QStringLiteral("Check for updates"), QString(), this);
    auto *close =
        commandButton(QStringLiteral("SpeedButton6"), QStringLiteral("Close"), QStringLiteral("close"), this);
    // Close drops the 180-pixel minimum of the command buttons and keeps its natural width at the
    // bottom right.
    close->setMinimumWidth(0);

    connect(check, &QPushButton::clicked, this, &MaintenancePage::checkDatabase);
    connect(sweep, &QPushButton::clicked, this, &MaintenancePage::sweepDatabase);
    connect(update, &QPushButton::clicked, this, &MaintenancePage::checkForUpdates);
    connect(close, &QPushButton::clicked, this, &MaintenancePage::closeRequested);

    // Each command with a line that says what it does, for traders who never heard of a sweep.
    auto *commands = new QGridLayout;
    commands->setHorizontalSpacing(16);
    commands->setVerticalSpacing(10);
    // Each button goes in column 0 and its wrapped description in column 1, which takes all extra
    // width.
    const std::pair<QPushButton *, const char *> rows[] = {
        {check, "Reads every page of the journal file and reports any damage. Nothing is changed."},
        {sweep, "Rebuilds the journal file to give back the space of deleted days, trades and charts."},
        {update, "Asks the update server whether a newer version of Tolvane Journal exists."},
    };
    int row = 0;
    for (const auto &[button, description] : rows) {
        commands->addWidget(button, row, 0);
        auto *text = new QLabel(QString::fromLatin1(description), this);
        text->setWordWrap(true);
        commands->addWidget(text, row++, 1);
    }
    commands->setColumnStretch(1, 1);
    auto *location =
        new QLabel(QStringLiteral("Journal file: ") + QDir::toNativeSeparators(journalFilePath), this);
    location->setObjectName(QStringLiteral("lblJournalFile"));
    // The path can be selected with the mouse so it can be copied.
    location->setTextInteractionFlags(Qt::TextSelectableByMouse);
    location->setWordWrap(true);

    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(commands);
    layout->addSpacing(12);
    layout->addWidget(location);
    layout->addStretch();
    layout->addLayout(closeRow);
}

void MaintenancePage::checkDatabase()
{
    Prompter &prompter = Prompter::instance();
    if (!prompter.askYesNoInformation(this, QStringLiteral("Do you want to check the database?")))
        return;
    QString error;
    IntegrityCheck outcome;
    {
        // The enclosing block ends the busy cursor before the result message opens.
        BusyCursor busy;
        outcome = checkJournalIntegrity(m_journalFilePath, &error);
    }
    // A passed or failed check shows a fixed text. The other two outcomes show the error text that
    // the check wrote.
    switch (outcome) {
    case IntegrityCheck::Passed:
        prompter.warning(this, QStringLiteral("Database is ok. "));
        break;
    case IntegrityCheck::Failed:
        prompter.warning(this, QStringLiteral("Database check failed."));
        break;
    case IntegrityCheck::CouldNotCheck:
    case IntegrityCheck::Interrupted:
        prompter.error(this, error);
        break;
    }
}

void MaintenancePage::sweepDatabase()
{
    Prompter &prompter = Prompter::instance();
    if (!prompter.askYesNoInformation(this, QStringLiteral("Do you want to sweep the database?")))
        return;
    QString error;
    bool swept;
    {
        // The && runs the sweep only after the backup succeeded, and error then holds the message
        // of whichever step failed.
        BusyCursor busy;
        // A copy first: a sweep rewrites the whole file.
        swept = JournalDatabase::backupJournalFile(m_journalFilePath, QStringLiteral("sweep"), &error) &&
                sweepJournal(m_journalFilePath, &error);
    }
    // A failed sweep is never reported as complete: the file stays as it was.
    if (swept)
        prompter.information(this, QStringLiteral("Sweep is complete. "));
    else
        prompter.error(this, error);
}

void MaintenancePage::checkForUpdates()
{
    // A new checker is made for each click. The address of the version file is derived from the
    // home path through updateHost and versionFileUrl.
    const UpdateChecker checker(versionFileUrl(updateHost(m_homePath)), 10000, this);
    const QString message = checker.checkForUpdates(QStringLiteral(TJ_VERSION));
    if (!message.isEmpty()) // empty: the trader cancelled
        Prompter::instance().information(this, message);
}

} // namespace tj
