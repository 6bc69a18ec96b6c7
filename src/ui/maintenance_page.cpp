/*
 * Builds the maintenance tab: a column of three command buttons on the left (check, sweep, check
 * for updates) and a Close button in the bottom right corner, each wired to a slot of the page.
 * Check and sweep first ask a yes/no question and then run on the journal file. Each command runs
 * synchronously under a busy cursor that lasts only for the call itself. The outcome is then
 * reported through the shared Prompter. Close only emits closeRequested, and the owner decides
 * what closing does.
 */
#include "ui/maintenance_page.h"

#include "store/database_maintenance.h"
#include "ui/prompter.h"
#include "ui/update_checker.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace tj {

namespace {

// Turns autoDefault off so the button never becomes the default button of a dialog it sits in. An
// empty icon name leaves the button text-only; otherwise the icon comes from the resources, e.g.
// "check" gives :/icons/check.svg.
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
    // Copying is deleted because override cursors stack, and each object must restore exactly the
    // one override it set.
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
    // Close drops the 180-pixel minimum, so it is only as wide as its caption.
    close->setMinimumWidth(0);

    connect(check, &QPushButton::clicked, this, &MaintenancePage::checkDatabase);
    connect(sweep, &QPushButton::clicked, this, &MaintenancePage::sweepDatabase);
    connect(update, &QPushButton::clicked, this, &MaintenancePage::checkForUpdates);
    connect(close, &QPushButton::clicked, this, &MaintenancePage::closeRequested);

    auto *commands = new QVBoxLayout;
    commands->setSpacing(10);
    // Close stays out of this column; it gets its own row below the stretch.
    for (QPushButton *button : {check, sweep, update})
        commands->addWidget(button);
    auto *commandRow = new QHBoxLayout;
    commandRow->addLayout(commands);
    // The stretch keeps the commands at their own width on the left instead of spreading them
    // across the page.
    commandRow->addStretch();

    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(commandRow);
    // This stretch pushes the Close row down to the bottom edge.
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
        // The enclosing braces end the busy cursor before any message box opens, so the message is
        // shown with the normal cursor.
        BusyCursor busy;
        outcome = checkJournalIntegrity(m_journalFilePath, &error);
    }
    // CouldNotCheck means the check itself did not run, and only then is the error text shown; a
    // check that finished, whether it passed or failed, is reported as a warning.
    switch (outcome) {
    case IntegrityCheck::Passed:
        prompter.warning(this, QStringLiteral("Database is ok. "));
        break;
    case IntegrityCheck::Failed:
        prompter.warning(this, QStringLiteral("Database check failed."));
        break;
    case IntegrityCheck::CouldNotCheck:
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
        BusyCursor busy;
        swept = sweepJournal(m_journalFilePath, &error);
    }
    // A failed sweep is never reported as complete: the file stays as it was.
    if (swept)
        prompter.information(this, QStringLiteral("Sweep is complete. "));
    else
        prompter.error(this, error);
}

void MaintenancePage::checkForUpdates()
{
    // The version file's address is built from the update host found under the home path. The
    // check compares against the version this program was built with, and its answer is shown as
    // information whatever it says.
    const UpdateChecker checker(versionFileUrl(updateHost(m_homePath)));
    QString message;
    {
        BusyCursor busy;
        message = checker.checkForUpdates(QStringLiteral(TJ_VERSION));
    }
    Prompter::instance().information(this, message);
}

} // namespace tj
