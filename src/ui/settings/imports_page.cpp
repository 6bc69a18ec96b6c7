/*
 * Builds and drives the settings page that lists past imports and the folders watched for new
 * exports. reload() is the one refresh path: it reads the active accounts, the import history and
 * the watched folders into m_accounts, m_entries and m_folders. showHistory() and
 * showWatchedFolders() then rebuild both tables from those lists. Table rows map to list entries
 * by index, so every action reads currentRow() and checks it against the list size. Each change
 * that succeeds (undo, watch, stop watching) ends with reload() and then a signal that tells the
 * owner what changed.
 */
#include "ui/settings/imports_page.h"

#include "core/account_selection.h"
#include "importers/import_formats.h"
#include "store/import_undo.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "ui/widgets/list_views.h"
#include "ui/widgets/prompter.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tj {

namespace {

// Formats with the default locale's short date and time form; used for both the start time and the
// undo time.
QString shownTime(const QDateTime &time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

// Creates an empty read-only table where whole rows are selected one at a time, cells cannot be
// edited, row numbers are hidden and the last column takes the remaining width. The show methods
// add rows later through setRowCount.
QTableWidget *makeTable(const QString &name, const QStringList &headers)
{
    auto *table = new QTableWidget(0, int(headers.size()));
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The cell's hint repeats its text unless another hint is given, so text cut off by a narrow
// column can still be read in full; number cells are right-aligned.
QTableWidgetItem *item(const QString &text, const QString &toolTip = QString(), bool number = false)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setToolTip(toolTip.isEmpty() ? text : toolTip);
    if (number)
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

} // namespace

// The history gets stretch factor 1, so it takes the height left over by the watched-folder box,
// whose table has a fixed height.
ImportsPage::ImportsPage(JournalDatabase &database, QWidget *parent) : QWidget(parent), m_database(database)
{
    setObjectName(QStringLiteral("TabSheetImports"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildHistory(), 1);
    layout->addWidget(buildWatchedFolders());
}

QWidget *ImportsPage::buildHistory()
{
    auto *box = new QGroupBox(QStringLiteral("Import history"));
    auto *layout = new QHBoxLayout(box);
    // Ten columns. showHistory fills them in this order and refers to them by index (1 file, 5 to
    // 8 counts, 9 outcome), so any change here must be matched there.
    m_history = makeTable(QStringLiteral("twImports"),
                          {QStringLiteral("Started"), QStringLiteral("File"), QStringLiteral("Format"),
                           QStringLiteral("From"), QStringLiteral("Accounts"), QStringLiteral("Trades"),
                           QStringLiteral("Days"), QStringLiteral("Duplicates"), QStringLiteral("Skipped"),
                           QStringLiteral("Outcome")});
    layout->addWidget(m_history, 1);
    auto *buttons = new QVBoxLayout;
    m_undo = new QPushButton(QStringLiteral("Undo import"));
    m_undo->setObjectName(QStringLiteral("btnUndoImport"));
    m_undo->setToolTip(
        QStringLiteral("Takes back exactly the trades the import filed and the days it created, "
                       "after a backup of the journal."));
    buttons->addWidget(m_undo);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_undo, &QPushButton::clicked, this, &ImportsPage::undoSelectedImport);
    connect(m_history, &QTableWidget::itemSelectionChanged, this, &ImportsPage::updateButtons);
    return box;
}

QWidget *ImportsPage::buildWatchedFolders()
{
    auto *box = new QGroupBox(QStringLiteral("Watched folders"));
    box->setToolTip(
        QStringLiteral("While the journal is open, each export saved into a watched folder is imported "
                       "once it has stopped growing; duplicates are skipped and the same file is never "
                       "imported twice."));
    auto *layout = new QVBoxLayout(box);
    auto *listRow = new QHBoxLayout;
    m_watched = makeTable(QStringLiteral("twWatchedFolders"),
                          {QStringLiteral("Folder"), QStringLiteral("Format"), QStringLiteral("Account")});
    m_watched->setFixedHeight(px(105));
    listRow->addWidget(m_watched, 1);
    m_stopWatching = new QPushButton(QStringLiteral("Stop watching"));
    m_stopWatching->setObjectName(QStringLiteral("btnStopWatching"));
    auto *listButtons = new QVBoxLayout;
    listButtons->addWidget(m_stopWatching);
    listButtons->addStretch(1);
    listRow->addLayout(listButtons);
    layout->addLayout(listRow);

    auto *form = new QGroupBox(QStringLiteral("Watch a folder"));
    form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *grid = new QGridLayout(form);
    m_folder = new QLineEdit;
    m_folder->setObjectName(QStringLiteral("edWatchFolder"));
    m_folder->setPlaceholderText(QStringLiteral("The folder the platform saves its exports in"));
    auto *browse = new QPushButton(QStringLiteral("Browse…"));
    browse->setObjectName(QStringLiteral("btnBrowseWatchFolder"));
    m_format = new QComboBox;
    m_format->setObjectName(QStringLiteral("cbWatchFormat"));
    // The first entry carries an empty format id; watchFolder stores that id, and formatTitle
    // shows it as recognised from the file.
    m_format->addItem(QStringLiteral("Recognise from the file"), QString());
    for (const ImportFormat &format : importFormats())
        m_format->addItem(format.title(), format.id);
    // Filled by reload(), not here, because its entries are the accounts read from the database.
    m_account = new QComboBox;
    m_account->setObjectName(QStringLiteral("cbWatchAccount"));
    auto *watch = new QPushButton(QStringLiteral("Watch a folder"));
    watch->setObjectName(QStringLiteral("btnWatchFolder"));
    grid->addWidget(new QLabel(QStringLiteral("Folder")), 0, 0);
    grid->addWidget(m_folder, 0, 1, 1, 3);
    grid->addWidget(browse, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Format")), 1, 0);
    grid->addWidget(m_format, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Account")), 1, 2);
    grid->addWidget(m_account, 1, 3);
    grid->addWidget(watch, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(form);

    connect(browse, &QPushButton::clicked, this, &ImportsPage::browseForFolder);
    connect(watch, &QPushButton::clicked, this, &ImportsPage::watchFolder);
    connect(m_stopWatching, &QPushButton::clicked, this, &ImportsPage::stopWatchingSelectedFolder);
    connect(m_watched, &QTableWidget::itemSelectionChanged, this, &ImportsPage::updateButtons);
    return box;
}

void ImportsPage::reload()
{
    QString error;
    QVector<Account> accounts;
    // The list is cleared before the read, so a failed read leaves only the file-names entry in
    // the combo rather than stale accounts.
    m_accounts.clear();
    if (!AccountRepository(m_database.connection()).list(&accounts, &error)) {
        Prompter::instance().error(this, error);
    }
    // Only active accounts can be chosen for a new watched folder. Each one is named by
    // accountName over the full list, inactive accounts included.
    for (const Account &account : std::as_const(accounts)) {
        if (account.isActive)
            m_accounts.append({account.idNoAccount, accountName(accounts, account.idNoAccount)});
    }
    // Moves the account with id 0 to the front and keeps the others in their read order. For ids
    // 3, 0, 5 the comparator is true only for (0, x), which gives 0, 3, 5.
    std::stable_sort(m_accounts.begin(), m_accounts.end(),
                     [](const auto &a, const auto &b) { return (a.first == 0) > (b.first == 0); });
    // The chosen account is read before the combo is cleared and looked up again after refilling.
    // If it is gone, findData returns -1 and std::max picks index 0, the file-names entry.
    const QVariant chosen = m_account->currentData();
    m_account->clear();
    m_account->addItem(QStringLiteral("The accounts the file names"), WatchedFolder::kAccountsFromFile);
    for (const auto &[id, name] : std::as_const(m_accounts))
        m_account->addItem(name, id);
    m_account->setCurrentIndex(std::max(0, m_account->findData(chosen)));

    // The folders are read only if the history read succeeded. Either failure shows its message,
    // and both tables are still rebuilt from the lists as they stand.
    if (!ImportHistory(m_database.connection()).list(&m_entries, &error) ||
        !WatchedFolderRepository(m_database.connection()).list(&m_folders, &error))
        Prompter::instance().error(this, error);
    showHistory();
    showWatchedFolders();
}

// Turns a watched folder's account id into text. m_accounts holds only active accounts, so a
// folder tied to an account that is inactive or gone shows, for id 7, "Account 7 (inactive or
// deleted)".
QString ImportsPage::watchedAccountName(qint64 idNoAccount) const
{
    if (idNoAccount == WatchedFolder::kAccountsFromFile)
        return QStringLiteral("The accounts the file names");
    for (const auto &[id, name] : m_accounts) {
        if (id == idNoAccount)
            return name;
    }
    return QStringLiteral("Account %1 (inactive or deleted)").arg(idNoAccount);
}

// An unknown id is shown as the raw id rather than dropped, so the entry stays readable.
QString ImportsPage::formatTitle(const QString &formatId) const
{
    if (formatId.isEmpty())
        return QStringLiteral("Recognised from the file");
    const ImportFormat *format = findImportFormat(formatId);
    return format ? format->title() : formatId;
}

void ImportsPage::showHistory()
{
    // Setting the count to 0 first discards every previous item before the rows are recreated at
    // the new count.
    m_history->setRowCount(0);
    m_history->setRowCount(int(m_entries.size()));
    for (int row = 0; row < m_entries.size(); ++row) {
        const ImportHistoryEntry &entry = m_entries.at(row);
        // An undone import shows its stored outcome followed by the undo time.
        const QString outcome =
            entry.undone() ? QStringLiteral("%1, undone %2").arg(entry.outcome, shownTime(entry.undoneAt))
                           : entry.outcome;
        const QStringList cells{shownTime(entry.startedAt),
                                entry.fileName(),
                                formatTitle(entry.format),
                                entry.origin,
                                entry.accounts,
                                QString::number(entry.tradesFiled),
                                QString::number(entry.daysCreated),
                                QString::number(entry.duplicatesSkipped),
                                QString::number(entry.rowsSkipped),
                                outcome};
        for (int column = 0; column < cells.size(); ++column) {
            // Column 1 hints the full native path instead of the file name, and column 9 adds the
            // stored message under the outcome when there is one. Every other cell hints its own
            // text.
            QString tip;
            if (column == 1)
                tip = QDir::toNativeSeparators(entry.filePath);
            else if (column == 9 && !entry.message.isEmpty())
                tip = outcome + u'\n' + entry.message;
            // Columns 5 to 8 hold the four counts and are right-aligned.
            m_history->setItem(row, column, item(cells.at(column), tip, column >= 5 && column <= 8));
        }
    }
    m_history->resizeColumnsToContents();
    // Selecting the first row fires the selection signal. updateButtons is still called afterwards
    // for the empty case, where no row gets selected.
    if (!m_entries.isEmpty())
        m_history->selectRow(0);
    updateButtons();
}

void ImportsPage::showWatchedFolders()
{
    m_watched->setRowCount(0);
    m_watched->setRowCount(int(m_folders.size()));
    for (int row = 0; row < m_folders.size(); ++row) {
        const WatchedFolder &folder = m_folders.at(row);
        m_watched->setItem(row, 0, item(QDir::toNativeSeparators(folder.folder)));
        m_watched->setItem(row, 1, item(formatTitle(folder.formatId)));
        m_watched->setItem(row, 2, item(watchedAccountName(folder.idNoAccount)));
    }
    m_watched->resizeColumnsToContents();
    updateButtons();
}

// Undo is enabled only for an entry that is not yet undone and that filed at least one trade or
// created at least one day. An import whose every row was a duplicate (0 trades, 0 days) has
// nothing to take back.
void ImportsPage::updateButtons()
{
    const int row = m_history->currentRow();
    const bool undoable = row >= 0 && row < m_entries.size() && !m_entries.at(row).undone() &&
                          (m_entries.at(row).tradesFiled > 0 || m_entries.at(row).daysCreated > 0);
    m_undo->setEnabled(undoable);
    m_stopWatching->setEnabled(m_watched->currentRow() >= 0 && m_watched->currentRow() < m_folders.size());
}

void ImportsPage::undoSelectedImport()
{
    // The row is checked again because this public method can run without the button.
    const int row = m_history->currentRow();
    if (row < 0 || row >= m_entries.size())
        return;
    Prompter &prompter = Prompter::instance();
    ImportUndo undo(m_database);
    ImportUndoPlan plan;
    QString error;
    // If no plan can be made, a warning is shown and the page reloads, since the history may no
    // longer match the database.
    if (!undo.plan(m_entries.at(row).importId, &plan, &error)) {
        prompter.warning(this, error);
        reload();
        return;
    }
    bool removeEdited = false;
    // When trades from the import were edited since, Yes adds them to the removal and No keeps
    // them. Cancel stops before the final question.
    if (!plan.editedTrades.isEmpty()) {
        const YesNoCancel answer = prompter.askYesNoCancel(
            this,
            plan.editedList() + QStringLiteral("\n\nRemove them too? Yes removes them, No keeps them."));
        if (answer == YesNoCancel::Cancel)
            return;
        removeEdited = answer == YesNoCancel::Yes;
    }
    if (!prompter.askYesNo(this, plan.question(removeEdited)))
        return;
    // The counts for the report are taken from the plan with the edited-trade choice applied. For
    // 1 trade and 3 days the message reads "1 trade and 3 days removed".
    const int trades = plan.tradesRemoved(removeEdited);
    const int days = plan.daysRemoved(removeEdited);
    // On failure the error is shown and the page reloads, and journalChanged is not emitted.
    if (!undo.apply(plan, removeEdited, &error)) {
        prompter.error(this, error);
        reload();
        return;
    }
    prompter.information(this, QStringLiteral("Import %1 undone: %2 %3 and %4 %5 removed.")
                                   .arg(plan.entry.importId)
                                   .arg(trades)
                                   .arg(trades == 1 ? QStringLiteral("trade") : QStringLiteral("trades"))
                                   .arg(days)
                                   .arg(days == 1 ? QStringLiteral("day") : QStringLiteral("days")));
    // Reload first so the row shows as undone, then tell the owner that days and trades changed.
    reload();
    emit journalChanged();
}

void ImportsPage::browseForFolder()
{
    const std::optional<QString> folder =
        Prompter::instance().existingFolder(this, QStringLiteral("Watch a folder"), m_folder->text());
    if (folder)
        m_folder->setText(QDir::toNativeSeparators(*folder));
}

void ImportsPage::watchFolder()
{
    // The path is stored with forward slashes and without surrounding spaces; the form and the
    // messages show native separators.
    const QString path = QDir::fromNativeSeparators(m_folder->text().trimmed());
    Prompter &prompter = Prompter::instance();
    // An empty field and a path that is not an existing directory get different messages.
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        prompter.warning(this,
                         path.isEmpty()
                             ? QStringLiteral("Choose the folder to watch.")
                             : QStringLiteral("There is no folder %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    WatchedFolder folder;
    folder.folder = path;
    // An empty format id means the format is recognised from the file. The account id is
    // WatchedFolder::kAccountsFromFile for the first combo entry and an account id otherwise.
    folder.formatId = m_format->currentData().toString();
    folder.idNoAccount = m_account->currentData().toLongLong();
    folder.watchedSince = QDateTime::currentDateTime();
    QString error;
    // On a failed add the form keeps its text, so the entry can be corrected and tried again.
    if (!WatchedFolderRepository(m_database.connection()).add(&folder, &error)) {
        prompter.warning(this, error);
        return;
    }
    // The field is cleared only after the add succeeded. reload shows the new row, and the signal
    // lets the running watch follow.
    m_folder->clear();
    reload();
    emit watchedFoldersChanged();
}

void ImportsPage::stopWatchingSelectedFolder()
{
    const int row = m_watched->currentRow();
    if (row < 0 || row >= m_folders.size())
        return;
    QString error;
    // The folder is removed by its stored id, not by its path; on failure the table stays as
    // shown.
    if (!WatchedFolderRepository(m_database.connection()).remove(m_folders.at(row).folderId, &error)) {
        Prompter::instance().error(this, error);
        return;
    }
    reload();
    emit watchedFoldersChanged();
}

} // namespace tj
