/*
 * Assembles the main window around one DayListHub that holds the listed days and the current day.
 * On it hang a top bar of commands, the notice and empty-journal lines, a fixed-width left column
 * (navigation, day list with calendar, tag chips) and tabs for notes, trades and statistics.
 * Commands open modal dialogs and write through the hub or repositories, storing typed notes first
 * where a change could lose them. startUp reads settings, updates and opens the journal, loads the
 * list and watches folders; the integrity check waits for the first paint. Closing stops imports,
 * stores notes and saves the window settings.
 */
#include "ui/main/main_window.h"

#include "core/account_selection.h"
#include "core/clock.h"
#include "core/statistics.h"
#include "core/statistics_format.h"
#include "core/window_geometry.h"
#include "importers/folder_import_service.h"
#include "rtf/rtf_codec.h"
#include "store/account_rules_repository.h"
#include "store/day_repository.h"
#include "store/integrity_check_job.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/startup_maintenance.h"
#include "store/statistics_queries.h"
#include "ui/about/about_dialog.h"
#include "ui/accounts/account_labels.h"
#include "ui/accounts/account_selection_dialog.h"
#include "ui/accounts/accounts_page.h"
#include "ui/charts/chart_panel.h"
#include "ui/days/trading_day_dialog.h"
#include "ui/guard/session_guard.h"
#include "ui/import/import_dialog.h"
#include "ui/main/day_list_hub.h"
#include "ui/main/day_list_panel.h"
#include "ui/main/day_naming.h"
#include "ui/main/empty_journal_hint.h"
#include "ui/main/import_notice_bar.h"
#include "ui/main/navigation_panel.h"
#include "ui/main/trades_page.h"
#include "ui/notes/day_notes_binding.h"
#include "ui/notes/day_notes_editor.h"
#include "ui/settings/imports_page.h"
#include "ui/settings/settings_dialog.h"
#include "ui/statistics/statistics_panel.h"
#include "ui/tags/day_tag_dialog.h"
#include "ui/tags/tag_chip_panel.h"
#include "ui/widgets/color_conversion.h"
#include "ui/widgets/keyboard_commands.h"
#include "ui/widgets/list_views.h"
#include "ui/widgets/prompter.h"
#include "ui/widgets/tool_buttons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tj {

MainWindow::MainWindow(const QString &homePath, JournalDatabase *journal, QWidget *parent)
    : QMainWindow(parent), m_homePath(homePath), m_journal(journal), m_hub(new DayListHub(journal, this))
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Tolvane Journal"));
    // Every hub failure goes to the same error box.
    connect(m_hub, &DayListHub::failed, this, &MainWindow::showError);
    buildUi();
    // Falls back to the primary screen while the window has no screen of its own.
    placeOnScreen(screen() ? screen() : QGuiApplication::primaryScreen());
}

MainWindow::~MainWindow() = default;

void MainWindow::placeOnScreen(const QScreen *target)
{
    // With no screen or an empty work area, only the designed size is applied.
    const QRect available = target ? target->availableGeometry() : QRect();
    const QSize designed(px(2100), px(1484));
    if (available.isEmpty()) {
        resize(designed);
        return;
    }
    // The maximised state is dropped first so that setGeometry takes effect; it is set again below
    // only when the designed size does not fit.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(initialWindowRect(designed, available));
    // A window manager puts its title bar above the client area: a window as large as the work
    // area would have its frame pushed off the screen. Maximised, the manager fits the frame.
    if (designed.width() > available.width() || designed.height() > available.height())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::fitFrameToScreen()
{
    const QRect frame = frameGeometry();
    // The screen the window lands on: the one under its centre.
    const QScreen *current = QGuiApplication::screenAt(frame.center());
    // screenAt returns null when the frame's centre is off every screen, and the window's own
    // screen is used then.
    if (!current)
        current = screen();
    // A maximised or full-screen window is left to the window manager.
    if (!current || isMaximized() || isFullScreen())
        return;
    // The clamping works on the frame, title bar and borders included; an unchanged result means
    // there is nothing to move.
    const QRect fitted = clampWindowRect(frame, current->availableGeometry());
    if (fitted == frame)
        return;
    const QRect client = geometry();
    // setGeometry places the client area, so each side's gap between frame and client is taken off
    // the fitted frame. A 30-pixel title bar and 1-pixel borders put the client 31 pixels below
    // and 1 pixel inside the fitted frame's top-left corner.
    setGeometry(
        fitted.marginsRemoved(QMargins(client.left() - frame.left(), client.top() - frame.top(),
                                       frame.right() - client.right(), frame.bottom() - client.bottom())));
}

// --- Layout -----------------------------------------------------------------------------------

void MainWindow::buildUi()
{
    auto *central = new QWidget;
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTopBar());
    m_importNotice = new ImportNoticeBar;
    outer->addWidget(m_importNotice);
    // The hint needs no member: it follows the hub on its own.
    outer->addWidget(new EmptyJournalHint(m_hub));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(4, 4, 4, 4);
    body->setSpacing(4);

    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(new NavigationPanel(m_homePath, m_hub));
    m_dayListPanel = new DayListPanel(m_hub);
    left->addWidget(m_dayListPanel, 1);
    left->addWidget(buildTagBar());
    auto *leftWidget = new QWidget;
    leftWidget->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    // The left column has a fixed width, and the tabs take all the remaining width through their
    // stretch of 1.
    leftWidget->setFixedWidth(px(918));
    body->addWidget(leftWidget);
    body->addWidget(buildTabs(), 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    connect(m_dayListPanel, &DayListPanel::editDayRequested, this, &MainWindow::editTradingDay);
    // Once the trader drags the bar, the stored ratio is no longer applied on resize, and the
    // dragged share is what closing saves.
    connect(m_dayListPanel, &DayListPanel::splitterMoved, this, [this] { m_splitterFollowsRatio = false; });
    // The chips follow the current day and every change of its values; they come last, after
    // the trades and the notes.
    connect(m_hub, &DayListHub::currentDayChanged, this, &MainWindow::showTagsOfCurrentDay);
    // currentDayEdited covers changes to the same day, such as new tags, that do not change which
    // day is current.
    connect(m_hub, &DayListHub::currentDayEdited, this, &MainWindow::showTagsOfCurrentDay);
}

QWidget *MainWindow::buildTopBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setFixedHeight(px(99));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 4);
    const int large = 36;
    auto *newDay = makeToolButton(QStringLiteral("spBtnNewDay"), QStringLiteral("new-day"),
                                  QStringLiteral("Add a new trading day"), large);
    auto *newTrade = makeToolButton(QStringLiteral("spBtnNewTrade"), QStringLiteral("new-trade"),
                                    QStringLiteral("Add a new trade"), large);
    auto *newChart = makeToolButton(QStringLiteral("spBtnNewChart"), QStringLiteral("new-chart"),
                                    QStringLiteral("Add a new chart"), large);
    auto *accounts = makeToolButton(QStringLiteral("SpeedButton5"), QStringLiteral("accounts"),
                                    QStringLiteral("Select accounts"), large);
    for (QToolButton *button : {newDay, newTrade, newChart, accounts})
        layout->addWidget(button);
    layout->addSpacing(12);

    m_accountLabels = new AccountLabels;
    layout->addWidget(m_accountLabels);
    layout->addStretch(1);

    auto *import = makeToolButton(QStringLiteral("SpeedButton4"), QStringLiteral("import"),
                                  QStringLiteral("Import trades from file"), large);
    auto *settings = makeToolButton(QStringLiteral("spBtnSettings"), QStringLiteral("settings"),
                                    QStringLiteral("Open settings"), large);
    auto *about = makeToolButton(QStringLiteral("SpeedButton2"), QStringLiteral("about"),
                                 QStringLiteral("License and version number"), large);
    auto *guard = makeToolButton(QStringLiteral("spBtnGuard"), QStringLiteral("guard"),
                                 QStringLiteral("Session guard: the selected account's rules today"), large);
    for (QToolButton *button : {guard, import, settings, about})
        layout->addWidget(button);
    // Ctrl+N, Ctrl+T, Ctrl+I, Ctrl+Comma and Ctrl+G reach these buttons; the chart, accounts and
    // about buttons have no key.
    bindButtonKey(this, newDay, QKeySequence(Qt::CTRL | Qt::Key_N));
    bindButtonKey(this, newTrade, QKeySequence(Qt::CTRL | Qt::Key_T));
    bindButtonKey(this, import, QKeySequence(Qt::CTRL | Qt::Key_I));
    bindButtonKey(this, settings, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    bindButtonKey(this, guard, QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(guard, &QToolButton::clicked, this, &MainWindow::showSessionGuard);
    connect(newDay, &QToolButton::clicked, this, &MainWindow::newTradingDay);
    // The lambdas read m_tradesPage at click time, so it exists by then even though buildTabs runs
    // after this bar is built.
    connect(newTrade, &QToolButton::clicked, this, [this] { m_tradesPage->newTrade(); });
    connect(newChart, &QToolButton::clicked, this, [this] { m_tradesPage->chartPanel()->addChart(); });
    connect(accounts, &QToolButton::clicked, this, &MainWindow::selectAccounts);
    connect(settings, &QToolButton::clicked, this, &MainWindow::openSettings);
    connect(about, &QToolButton::clicked, this, &MainWindow::showAbout);
    connect(import, &QToolButton::clicked, this, &MainWindow::importTrades);
    return bar;
}

QWidget *MainWindow::buildTagBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("Panel4"));
    bar->setFixedHeight(px(96));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *addTag = makeToolButton(QStringLiteral("spBtnAddTag"), QStringLiteral("tag"),
                                  QStringLiteral("Add or remove tags for selected day"), 28);
    layout->addWidget(addTag);
    m_tagChips = new TagChipPanel;
    layout->addWidget(m_tagChips, 1);
    connect(addTag, &QToolButton::clicked, this, &MainWindow::editDayTags);
    return bar;
}

QWidget *MainWindow::buildTabs()
{
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_notesPage = new QWidget;
    m_notesPage->setObjectName(QStringLiteral("tabDayNote"));
    // The layout, constructed with the page as parent, installs itself on the page, and the next
    // lines reach it through layout().
    new QVBoxLayout(m_notesPage);
    m_notesPage->layout()->setContentsMargins(0, 0, 0, 0);
    m_notesEditor = new DayNotesEditor;
    m_notesPage->layout()->addWidget(m_notesEditor);
    // The trades page follows the current day before the notes do.
    m_tradesPage = new TradesPage(m_homePath, m_hub);
    connect(m_tradesPage, &TradesPage::showRequested, this,
            [this] { m_tabs->setCurrentWidget(m_tradesPage); });
    m_notes = new DayNotesBinding(m_notesEditor, m_hub, this);
    m_statisticsPage = new QWidget;
    m_statisticsPage->setObjectName(QStringLiteral("tabStatistics"));
    new QVBoxLayout(m_statisticsPage);
    m_statisticsPage->layout()->setContentsMargins(0, 0, 0, 0);
    m_statistics = new StatisticsPanel;
    m_statisticsPage->layout()->addWidget(m_statistics);
    connect(m_statistics, &StatisticsPanel::generateRequested, this, &MainWindow::generateStatistics);
    m_tabs->addTab(m_notesPage, QStringLiteral("Day notes"));
    m_tabs->addTab(m_tradesPage, QStringLiteral("Trades and charts"));
    m_tabs->addTab(m_statisticsPage, QStringLiteral("Statistics"));

    m_statisticsFollow.setSingleShot(true);
    // Each list change restarts the single-shot timer, so a burst of changes leads to one
    // recompute after kStatisticsFollowDelayMs.
    m_statisticsFollow.setInterval(kStatisticsFollowDelayMs);
    connect(&m_statisticsFollow, &QTimer::timeout, this, &MainWindow::followDayListInStatistics);
    connect(m_hub, &DayListHub::listChanged, this, &MainWindow::statisticsListChanged);
    // Switching to the statistics tab while the figures are stale starts the delayed recompute; on
    // other tabs, changes only mark the figures stale.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (m_statisticsStale && m_tabs->currentWidget() == m_statisticsPage)
            m_statisticsFollow.start();
    });
    return m_tabs;
}

// --- Tags and accounts ------------------------------------------------------------------------

void MainWindow::showTagsOfCurrentDay()
{
    const std::optional<Day> day = m_hub->currentDay();
    // With no current day the chips are cleared.
    m_tagChips->setTagText(day ? day->tags : QString());
}

void MainWindow::editDayTags()
{
    const std::optional<Day> day = m_hub->currentDay();
    if (!day) {
        Prompter::instance().information(this, QStringLiteral("You must select a day before adding tags"));
        return;
    }
    // The tag dialog is made once and reused. Its callback stores the typed notes first and stores
    // the tags only when that succeeds, because && stops at the first failure.
    if (!m_dayTagDialog) {
        // Typed notes go with the day row.
        const auto storeTags = [this](const QString &tags) {
            return m_notes->storePendingNotes() && m_hub->setCurrentDayTags(tags);
        };
        m_dayTagDialog = new DayTagDialog(m_homePath, storeTags, this);
    }
    m_dayTagDialog->load(day->tags);
    m_dayTagDialog->exec();
}

void MainWindow::updateSelectedAccountLabels()
{
    const QStringList &selected = m_hub->filter().selectedAccounts;
    QVector<Account> accounts;
    // Names are needed only for an explicit selection.
    if (!meansAllAccounts(selected) && m_journal)
        listAccounts(&accounts);
    m_accountLabels->setTexts(accountLabelTexts(selected, accounts));
}

bool MainWindow::listAccounts(QVector<Account> *accounts)
{
    QString error;
    // On failure the error box shows and false comes back, so callers just return.
    if (AccountRepository(m_journal->connection()).list(accounts, &error))
        return true;
    return showError(error);
}

void MainWindow::selectAccounts()
{
    if (!m_hub->isJournalOpen())
        return;
    QVector<Account> accounts;
    if (!listAccounts(&accounts))
        return;
    AccountSelectionDialog dialog(this);
    dialog.setAccounts(accounts, m_hub->filter().selectedAccounts);
    // A cancelled dialog leaves the selection and the labels as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_hub->setSelectedAccounts(dialog.selectedAccounts());
    updateSelectedAccountLabels();
}

// --- Commands ---------------------------------------------------------------------------------

bool MainWindow::newDayNotes(QByteArray *notes)
{
    // notes starts empty and stays empty when no template is set; if the template cannot be read,
    // the error is shown and the new day is not opened.
    notes->clear();
    if (!m_settings.addTemplate)
        return true;
    QString error;
    if (!loadTemplateNotes(QDir(m_homePath).filePath(m_settings.fileTemplate), notes, &error))
        return showError(error);
    return true;
}

void MainWindow::newTradingDay()
{
    if (!m_hub->isJournalOpen())
        return;
    QByteArray notes;
    if (!newDayNotes(&notes))
        return;
    // A default Day is the blank new day, and isNew makes the duplicate check exclude no id.
    showDayWindow(Day(), true, notes);
}

void MainWindow::editTradingDay()
{
    if (!m_hub->isJournalOpen())
        return;
    // With an empty list the window starts a new day.
    const std::optional<Day> current = m_hub->currentDay();
    showDayWindow(current.value_or(Day()), !current.has_value(), {});
}

void MainWindow::showDayWindow(const Day &day, bool isNew, const QByteArray &notes)
{
    QVector<Account> accounts;
    if (!listAccounts(&accounts))
        return;
    TradingDayDialog dialog(this);
    dialog.setDay(day, accounts, m_hub->filter().selectedAccounts);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Day stored = dialog.day();
    // One day per date and account: the trader is offered the day there is.
    std::optional<Day> existing;
    QString error;
    // findDay looks for another day on the chosen date and account, excluding id 0 for a new day
    // or the edited day's own id. Example: editing day 17 for account 3 calls findDay(date, 3,
    // 17), so the day does not find itself.
    if (!DayRepository(m_journal->connection())
             .findDay(stored.date, stored.idNoAccount, isNew ? 0 : day.idNoDays, &existing, &error)) {
        showError(error);
        return;
    }
    // On a clash nothing is stored and the dialog's values are dropped. If the trader agrees, the
    // existing day becomes current and its window opens through the same method.
    if (existing) {
        const QString question = QStringLiteral("%1 already has a day for %2. Open it?")
                                     .arg(QLocale::c().toString(existing->date, QStringLiteral("d MMM yyyy")),
                                          accountTitle(m_journal->connection(), existing->idNoAccount));
        if (Prompter::instance().askYesNo(this, question)) {
            m_hub->selectDay(existing->idNoDays);
            showDayWindow(*existing, false, {});
        }
        return;
    }
    m_notes->storePendingNotes(); // typed notes go with the day row
    m_hub->storeDay(&stored, isNew, notes);
}

void MainWindow::showSessionGuard()
{
    // The guard window is made once, then refreshed and brought forward on every call.
    if (!m_guard)
        m_guard = new SessionGuard(m_journal, m_hub, this);
    m_guard->refresh();
    m_guard->show();
    m_guard->raise();
}

void MainWindow::showAbout()
{
    AboutDialog about(this);
    about.exec();
}

void MainWindow::openSettings()
{
    if (!m_journal)
        return;
    if (!m_settingsDialog) {
        // The dialog is made once: a deleted account reloads the hub's list, and a change of
        // watched folders reloads the folder imports.
        m_settingsDialog = new SettingsDialog(m_homePath, *m_journal, this);
        connect(m_settingsDialog->accountsPage(), &AccountsPage::accountDeleted, m_hub, &DayListHub::reload);
        connect(m_settingsDialog->importsPage(), &ImportsPage::watchedFoldersChanged, this,
                &MainWindow::watchFolders);
    }
    // An undo may remove the day being typed into: its notes are stored first.
    m_notes->storePendingNotes();
    m_settingsDialog->exec();
    // Whatever way the window closed: take the settings again and refresh what shows them.
    readSettings();
    // The list is read again and the day that was current is selected again, since settings may
    // have changed what is listed.
    reloadKeepingDay();
}

void MainWindow::importTrades()
{
    if (!m_hub->isJournalOpen())
        return;
    const QStringList &selected = m_hub->filter().selectedAccounts;
    // A non-empty warning about the account selection stops the import before its window opens.
    if (const QString warning = ImportDialog::checkAccountSelection(selected); !warning.isEmpty()) {
        Prompter::instance().warning(this, warning);
        return;
    }
    m_notes->storePendingNotes();
    ImportDialog dialog(m_homePath, *m_journal, selected, this);
    // Each finished import reloads the list while the dialog is still open.
    connect(&dialog, &ImportDialog::importFinished, m_hub, &DayListHub::reload);
    dialog.exec();
}

void MainWindow::generateStatistics()
{
    if (!m_hub->isJournalOpen())
        return;
    // A copy: the window stays live while the walk reports progress.
    const QVector<Day> listed = m_hub->model()->days();
    if (!showStatisticsOf(listed))
        return;
    // The walk ends on the newest day, which stays the current one.
    if (!listed.isEmpty())
        m_hub->selectDay(std::max_element(listed.begin(), listed.end(), dayOrderLess)->idNoDays);
}

void MainWindow::statisticsListChanged()
{
    // Until statistics have been shown once, list changes are ignored.
    if (!m_statistics->hasStatistics())
        return;
    m_statisticsStale = true;
    if (m_tabs->currentWidget() == m_statisticsPage)
        m_statisticsFollow.start(); // a burst of changes (typing a tag filter) computes once
}

void MainWindow::followDayListInStatistics()
{
    // Takes a copy of the listed days, as generateStatistics does.
    if (m_statisticsStale && m_hub->isJournalOpen())
        showStatisticsOf(QVector<Day>(m_hub->model()->days()));
}

bool MainWindow::showStatisticsOf(const QVector<Day> &listed)
{
    StatisticsResult result;
    QString error;
    // The flag is cleared before computing, so a list change during the walk marks the figures
    // stale again.
    m_statisticsStale = false;
    if (!computeStatistics(m_journal->connection(), listed, &result, &error, m_statistics->progressReporter(),
                           readBreakEvenTolerance(m_homePath)))
        return showError(error);
    m_statistics->showStatistics(result);
    QVector<Account> accounts;
    AccountRepository(m_journal->connection()).list(&accounts, &error); // unnamed accounts show their number
    m_statistics->setCaption(statisticsCaption(m_hub->filter(), accounts, result.figures.trades.trades));
    // The balance against the rules of the one account with rules the list shows.
    QList<AccountRulesReport> withRules;
    if (!AccountRulesRepository(m_journal->connection())
             .selectedStandings(m_hub->filter().selectedAccounts, Clock::today(), &withRules, &error))
        showError(error);
    // The balance is shown only when exactly one selected account has rules; with none or several,
    // no account is passed.
    m_statistics->showAccountBalance(withRules.size() == 1 ? std::optional(withRules.first()) : std::nullopt);
    return true;
}

// --- Start-up and shutdown --------------------------------------------------------------------

bool MainWindow::showError(const QString &message)
{
    // Returns false so that callers can write return showError(...).
    Prompter::instance().error(this, message);
    return false;
}

bool MainWindow::readSettings()
{
    QString error;
    // Even when reading fails, the colours, list settings and template path are applied from
    // whatever m_settings holds, before the error is shown.
    const bool ok = tj::readSettings(m_homePath, &m_settings, &error);
    m_tradesPage->setResultColors(toQColor(m_settings.colorWin), toQColor(m_settings.colorLoose),
                                  m_settings.colorTrade);
    m_dayListPanel->applySettings(m_settings);
    m_notesEditor->setTemplatePath(QDir(m_homePath).filePath(m_settings.fileTemplate));
    if (!ok)
        return showError(error);
    if (m_settings.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Reading settings makes the splitter follow the stored ratio again, dropping any earlier
    // drag.
    m_splitterFollowsRatio = true;
    if (isVisible())
        applySplitterRatio();
    return true;
}

// Brings an older journal's tables up to date. A step's flag is cleared only after the step
// succeeded, so a failed step is tried again at the next start.
bool MainWindow::restructure()
{
    QString error;
    StartupMaintenance maintenance(*m_journal);
    // Each step opens the journal first; a step's flag is written false only after its step has
    // succeeded.
    if (m_settings.restructureDays) {
        if (!m_journal->open(&error) || !maintenance.restructureDays(&error) ||
            !writeRestructureFlag(m_homePath, QString::fromLatin1(kStartupDaysSection), false, &error))
            return showError(error);
    }
    if (m_settings.restructureAccounts) {
        if (!m_journal->open(&error) || !maintenance.restructureAccounts(&error) ||
            !writeRestructureFlag(m_homePath, QString::fromLatin1(kStartupAccountsSection), false, &error))
            return showError(error);
    }
    return true;
}

bool MainWindow::startUp()
{
    QString error;
    // The order matters: settings first (for the restructure flags and colours), then
    // restructuring, then opening, filter and list.
    if (!readSettings())
        return false;
    if (!m_journal)
        return showError(QStringLiteral("No journal is open."));
    if (!restructure())
        return false;
    StartupMaintenance maintenance(m_journal->connection());
    if (!m_journal->open(&error))
        return showError(error);
    m_hub->resetFilter();
    updateSelectedAccountLabels();
    // Reading every page of a journal full of pictures takes a while: the check runs in the
    // background once the window has been painted (startIntegrityCheck).
    m_integrityCheckDue = true;
    if (!maintenance.initializeIndexes(&error))
        return showError(error);
    if (!m_hub->reload())
        return false;
    m_tabs->setCurrentWidget(m_notesPage);
    setWindowTitle(QStringLiteral("Tolvane Journal"));
    // Folder watching starts only after the list has loaded.
    watchFolders();
    return true;
}

void MainWindow::watchFolders()
{
    // The service is made and connected once; each later call only rereads the folder list, for
    // example after the imports page changes it.
    if (!m_folderImports) {
        m_folderImports = new FolderImportService(*m_journal, m_homePath, this);
        // An import waits while a window of the program is open over this one.
        m_folderImports->setMayImportNow([] { return QApplication::activeModalWidget() == nullptr; });
        connect(m_folderImports, &FolderImportService::imported, m_importNotice,
                &ImportNoticeBar::showNotice);
        connect(m_folderImports, &FolderImportService::failed, m_importNotice, &ImportNoticeBar::showFailure);
        // The list, its calendar and statistics already shown take in the trades filed.
        connect(m_folderImports, &FolderImportService::journalChanged, this, &MainWindow::reloadKeepingDay);
    }
    QString error;
    if (!m_folderImports->reload(&error))
        m_importNotice->showFailure(QStringLiteral("The watched folders could not be read: ") + error);
}

void MainWindow::reloadKeepingDay()
{
    // The current day is remembered and selected again by its id after the reload.
    const std::optional<Day> day = m_hub->currentDay();
    m_hub->reload();
    if (day)
        m_hub->selectDay(day->idNoDays);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Imports are stopped before the notes are stored and the journal is closed, so no watched
    // import runs against a closed journal.
    if (m_folderImports)
        m_folderImports->stop();
    m_notes->storePendingNotes();
    if (m_journal)
        m_journal->close();
    QString error;
    // A failed write is shown, but the window still closes.
    if (!writeWindowSettings(m_homePath, splitterRatio(), isMaximized(), &error))
        showError(error);
    QMainWindow::closeEvent(event);
}

// The day list's share of the panel holding the list and the calendar. Until the trader moves the
// splitter it is the ratio applied, exactly, so it does not drift from start to start.
double MainWindow::splitterRatio() const
{
    const double share = m_dayListPanel->listShare();
    // A share of 0 or less, from a panel without height, also falls back to the stored ratio.
    return m_splitterFollowsRatio || share <= 0 ? m_settings.calendarSplitterRatio : share;
}

void MainWindow::applySplitterRatio()
{
    m_dayListPanel->applySplitterRatio(m_settings.calendarSplitterRatio);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The frame is fitted first, and the ratio is then applied to the fitted size.
    fitFrameToScreen();
    if (m_splitterFollowsRatio)
        applySplitterRatio();
}

// The window reaches its final size after it is shown (maximised, or fitted to the screen), so
// the stored ratio is applied again at each size until the trader moves the splitter.
void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_splitterFollowsRatio && isVisible())
        applySplitterRatio();
    // Should the first paint not come (a window that opens minimised), the check starts anyway.
    if (m_integrityCheckDue)
        QTimer::singleShot(2000, this, &MainWindow::startIntegrityCheck);
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // After the first paint: the worker's reading would otherwise compete with it.
    if (m_integrityCheckDue)
        QTimer::singleShot(0, this, &MainWindow::startIntegrityCheck);
}

void MainWindow::startIntegrityCheck()
{
    if (!m_integrityCheckDue || !m_journal)
        return;
    m_integrityCheckDue = false;
    // The job and its result handler are made once; a failed check is reported in an information
    // box.
    if (!m_integrityCheck) {
        m_integrityCheck = new IntegrityCheckJob(this);
        connect(m_integrityCheck, &IntegrityCheckJob::finished, this, [this](bool ok) {
            if (!ok)
                Prompter::instance().information(this, QStringLiteral("Database integrity check failed!"));
        });
    }
    m_integrityCheck->start(m_journal->filePath());
}

} // namespace tj
