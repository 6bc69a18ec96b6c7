#include "ui/main/main_window.h"

#include "core/calendar_layout.h"
#include "core/clock.h"
#include "core/statistics.h"
#include "core/trade_calc.h"
#include "core/window_geometry.h"
#include "rtf/rtf_codec.h"
#include "store/calendar_queries.h"
#include "store/day_repository.h"
#include "store/integrity_check_job.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/startup_maintenance.h"
#include "store/statistics_queries.h"
#include "store/trade_repository.h"
#include "ui/about/about_dialog.h"
#include "ui/accounts/account_labels.h"
#include "ui/accounts/account_selection_dialog.h"
#include "ui/accounts/accounts_page.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/charts/chart_panel.h"
#include "ui/widgets/color_conversion.h"
#include "ui/main/day_list_model.h"
#include "ui/notes/day_notes_editor.h"
#include "ui/tags/day_tag_dialog.h"
#include "ui/widgets/display_format.h"
#include "ui/import/import_dialog.h"
#include "ui/widgets/keyboard_commands.h"
#include "ui/widgets/list_views.h"
#include "ui/widgets/prompter.h"
#include "ui/widgets/result_color_delegate.h"
#include "ui/settings/settings_dialog.h"
#include "ui/statistics/statistics_panel.h"
#include "ui/tags/tag_chip_panel.h"
#include "ui/tags/tag_filter_dialog.h"
#include "ui/trades/trade_dialog.h"
#include "ui/trades/trade_list_model.h"
#include "ui/days/trading_day_dialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

QToolButton *makeToolButton(const QString &objectName, const QString &icon, const QString &hint, int iconSize)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

QGroupBox *makeRadioGroup(const QString &objectName, const QString &title, const QStringList &items,
                          QButtonGroup *group)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(objectName);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 4);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i));
        radio->setObjectName(objectName + QStringLiteral("_") + items.at(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

} // namespace

MainWindow::MainWindow(const QString &homePath, JournalDatabase *journal, QWidget *parent)
    : QMainWindow(parent), m_homePath(homePath), m_journal(journal)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Tolvane Journal"));
    m_dayModel = new DayListModel(this);
    m_tradeModel = new TradeListModel(this);
    buildUi();
    placeOnScreen(screen() ? screen() : QGuiApplication::primaryScreen());
}

void MainWindow::placeOnScreen(const QScreen *target)
{
    const QRect available = target ? target->availableGeometry() : QRect();
    const QSize designed(px(2100), px(1484));
    if (available.isEmpty())
        resize(designed);
    else
        setGeometry(initialWindowRect(designed, available));
}

void MainWindow::fitFrameToScreen()
{
    const QRect frame = frameGeometry();
    // The screen the window lands on: the one under its centre.
    const QScreen *current = QGuiApplication::screenAt(frame.center());
    if (!current)
        current = screen();
    if (!current || isMaximized() || isFullScreen())
        return;
    const QRect fitted = clampWindowRect(frame, current->availableGeometry());
    if (fitted == frame)
        return;
    const QRect client = geometry();
    setGeometry(
        fitted.marginsRemoved(QMargins(client.left() - frame.left(), client.top() - frame.top(),
                                       frame.right() - client.right(), frame.bottom() - client.bottom())));
}

MainWindow::~MainWindow() = default;

// --- Layout -----------------------------------------------------------------------------------

void MainWindow::buildUi()
{
    auto *central = new QWidget;
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTopBar());

    auto *body = new QHBoxLayout;
    body->setContentsMargins(4, 4, 4, 4);
    body->setSpacing(4);

    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(buildNavigation());
    left->addWidget(buildDayColumn(), 1);
    left->addWidget(buildTagBar());
    auto *leftWidget = new QWidget;
    leftWidget->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftWidget->setFixedWidth(px(918));
    body->addWidget(leftWidget);
    body->addWidget(buildTabs(), 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);
    buildContextMenus();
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
    for (QToolButton *button : {import, settings, about})
        layout->addWidget(button);
    bindButtonKey(this, newDay, QKeySequence(Qt::CTRL | Qt::Key_N));
    bindButtonKey(this, newTrade, QKeySequence(Qt::CTRL | Qt::Key_T));
    bindButtonKey(this, import, QKeySequence(Qt::CTRL | Qt::Key_I));
    bindButtonKey(this, settings, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(newDay, &QToolButton::clicked, this, &MainWindow::newTradingDay);
    connect(newTrade, &QToolButton::clicked, this, &MainWindow::newTrade);
    connect(newChart, &QToolButton::clicked, this, [this] { m_chartPanel->addChart(); });
    connect(accounts, &QToolButton::clicked, this, &MainWindow::selectAccounts);
    connect(settings, &QToolButton::clicked, this, &MainWindow::openSettings);
    connect(about, &QToolButton::clicked, this, &MainWindow::showAbout);
    connect(import, &QToolButton::clicked, this, &MainWindow::importTrades);
    return bar;
}

QWidget *MainWindow::buildNavigation()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFixedHeight(px(171));
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(6, 4, 6, 4);

    auto *first = new QHBoxLayout;
    const int small = 20;
    m_monthPrior = makeToolButton(QStringLiteral("sbMonthPrior"), QStringLiteral("prior"),
                                  QStringLiteral("Previous month"), small);
    m_monthNext = makeToolButton(QStringLiteral("sbMonthNext"), QStringLiteral("next"),
                                 QStringLiteral("Next month"), small);
    m_currentDayButton = makeToolButton(QStringLiteral("sbCurrentDay"), QStringLiteral("today"),
                                        QStringLiteral("Today"), small);
    m_yearPrior = makeToolButton(QStringLiteral("sbYearPrior"), QStringLiteral("prior-year"),
                                 QStringLiteral("Previous year"), small);
    m_yearNext = makeToolButton(QStringLiteral("sbYearNext"), QStringLiteral("next-year"),
                                QStringLiteral("Next year"), small);
    m_monthLabel = new QLabel;
    m_monthLabel->setObjectName(QStringLiteral("lblMonth"));
    m_yearLabel = new QLabel;
    m_yearLabel->setObjectName(QStringLiteral("lblYear"));
    QFont big = font();
    big.setPointSize(18);
    m_monthLabel->setFont(big);
    m_yearLabel->setFont(big);
    m_monthLabel->setMinimumWidth(170);
    m_monthLabel->setAlignment(Qt::AlignCenter);
    m_yearLabel->setMinimumWidth(80);
    m_yearLabel->setAlignment(Qt::AlignCenter);
    // Hidden labels keep their place, so the buttons do not move between ranges.
    for (QLabel *label : {m_monthLabel, m_yearLabel}) {
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
    }
    first->addWidget(m_monthPrior);
    first->addWidget(m_monthLabel);
    first->addWidget(m_monthNext);
    first->addSpacing(8);
    first->addWidget(m_currentDayButton);
    first->addSpacing(8);
    first->addWidget(m_yearPrior);
    first->addWidget(m_yearLabel);
    first->addWidget(m_yearNext);
    first->addStretch(1);
    rows->addLayout(first);

    auto *second = new QHBoxLayout;
    m_rangeGroup = new QButtonGroup(this);
    m_sortGroup = new QButtonGroup(this);
    m_tagsGroup = new QButtonGroup(this);
    second->addWidget(makeRadioGroup(QStringLiteral("rbgDisplayRange"), QStringLiteral("Display selected"),
                                     {QStringLiteral("Month"), QStringLiteral("Year"), QStringLiteral("All")},
                                     m_rangeGroup));
    second->addWidget(makeRadioGroup(QStringLiteral("rbgDisplaySort"), QStringLiteral("Sort"),
                                     {QStringLiteral("Asc"), QStringLiteral("Desc")}, m_sortGroup));
    second->addWidget(makeRadioGroup(QStringLiteral("rbgTags"), QStringLiteral("Filter tags"),
                                     {QStringLiteral("Yes"), QStringLiteral("No")}, m_tagsGroup));
    auto *tagFilter = makeToolButton(QStringLiteral("SpeedButton3"), QStringLiteral("filter"),
                                     QStringLiteral("Filter on tags"), 24);
    second->addWidget(tagFilter, 0, Qt::AlignBottom);
    connect(tagFilter, &QToolButton::clicked, this, &MainWindow::filterOnTags);
    second->addStretch(1);
    rows->addLayout(second);

    m_rangeGroup->button(0)->setChecked(true);
    m_sortGroup->button(1)->setChecked(true);
    m_tagsGroup->button(1)->setChecked(true);

    connect(m_monthPrior, &QToolButton::clicked, this, &MainWindow::monthPrior);
    connect(m_monthNext, &QToolButton::clicked, this, &MainWindow::monthNext);
    connect(m_yearPrior, &QToolButton::clicked, this, &MainWindow::yearPrior);
    connect(m_yearNext, &QToolButton::clicked, this, &MainWindow::yearNext);
    connect(m_currentDayButton, &QToolButton::clicked, this, &MainWindow::currentDayClicked);
    connect(m_rangeGroup, &QButtonGroup::idClicked, this, &MainWindow::onDisplayRangeClicked);
    connect(m_sortGroup, &QButtonGroup::idClicked, this, &MainWindow::onDisplaySortClicked);
    connect(m_tagsGroup, &QButtonGroup::idClicked, this, &MainWindow::onTagsClicked);
    return panel;
}

QWidget *MainWindow::buildDayColumn()
{
    m_dayColumn = new QWidget;
    m_dayColumn->setObjectName(QStringLiteral("Panel6"));
    auto *layout = new QVBoxLayout(m_dayColumn);
    layout->setContentsMargins(0, 0, 0, 0);

    m_dayList = makeList(QStringLiteral("DBGrid1"));
    m_dayList->setModel(m_dayModel);
    m_dayList->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Description takes what the list is wider than the other columns.
    m_dayList->horizontalHeader()->setSectionResizeMode(DayListModel::DescriptionColumn,
                                                        QHeaderView::Stretch);
    m_dayList->setColumnWidth(DayListModel::DateColumn, px(192));
    m_dayList->setColumnWidth(DayListModel::DescriptionColumn, px(488));
    m_dayList->setColumnWidth(DayListModel::ResultColumn, px(147));
    m_dayColors = new ResultColorDelegate(DayListModel::ResultColumn, this);
    m_dayList->setItemDelegate(m_dayColors);

    m_calendarPanel = new QWidget;
    m_calendarPanel->setObjectName(QStringLiteral("pnlCalendar"));
    auto *calendarLayout = new QVBoxLayout(m_calendarPanel);
    calendarLayout->setContentsMargins(0, 0, 0, 0);
    m_calendar = new CalendarWidget;
    calendarLayout->addWidget(m_calendar);
    connect(this, &MainWindow::calendarRepaintRequested, this, &MainWindow::refreshCalendar);

    m_daySplitter = new QSplitter(Qt::Vertical);
    m_daySplitter->setObjectName(QStringLiteral("Splitter1"));
    m_daySplitter->setChildrenCollapsible(false);
    m_daySplitter->addWidget(m_dayList);
    m_daySplitter->addWidget(m_calendarPanel);
    // The calendar keeps room for a six-row month; the day list gives way first.
    m_calendarPanel->setMinimumHeight(std::max(45, m_calendar->minimumSizeHint().height()));
    m_dayList->setMinimumHeight(45);
    m_daySplitter->setStretchFactor(0, 0);
    m_daySplitter->setStretchFactor(1, 1);
    layout->addWidget(m_daySplitter);
    connect(m_daySplitter, &QSplitter::splitterMoved, this, [this] { m_splitterFollowsRatio = false; });

    connect(m_dayList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::onCurrentDayRowChanged);
    connect(m_dayList, &QTableView::doubleClicked, this, &MainWindow::editTradingDay);
    // A double click on an empty list reaches only the viewport; it starts a new day there.
    m_dayList->viewport()->installEventFilter(this);
    connect(m_dayModel, &QAbstractItemModel::modelReset, this, [this] {
        m_shownDayId = -1; // a rebuilt list always reloads what follows the current day
        if (m_dayModel->rowCount() > 0)
            m_dayList->setCurrentIndex(m_dayModel->index(0, 0));
        onCurrentDayRowChanged();
    });
    return m_dayColumn;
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
    // The chips follow the current day and every change of its values.
    connect(this, &MainWindow::currentDayChanged, this, &MainWindow::showTagsOfCurrentDay);
    connect(m_dayModel, &QAbstractItemModel::dataChanged, this, &MainWindow::showTagsOfCurrentDay);
    return bar;
}

// --- Tags -------------------------------------------------------------------------------------

void MainWindow::showTagsOfCurrentDay()
{
    const std::optional<Day> day = currentDay();
    m_tagChips->setTagText(day ? day->tags : QString());
}

void MainWindow::editDayTags()
{
    const std::optional<Day> day = currentDay();
    if (!day) {
        Prompter::instance().information(this, QStringLiteral("You must select a day before adding tags"));
        return;
    }
    if (!m_dayTagDialog)
        m_dayTagDialog = new DayTagDialog(
            m_homePath, [this](const QString &tags) { return storeDayTags(tags); }, this);
    m_dayTagDialog->load(day->tags);
    m_dayTagDialog->exec();
}

bool MainWindow::storeDayTags(const QString &tags)
{
    std::optional<Day> day = currentDay();
    if (!day || !storePendingNotes()) // typed notes go with the day row
        return false;
    QString error;
    if (!DayRepository(m_journal->connection()).setTags(day->idNoDays, tags, &error))
        return showError(error);
    day->tags = tags;
    m_dayModel->updateDay(*day);
    return true;
}

void MainWindow::filterOnTags()
{
    if (!m_tagFilterDialog)
        m_tagFilterDialog = new TagFilterDialog(m_homePath, this);
    m_tagFilterDialog->load();
    m_tagFilterDialog->exec();
    if (!m_tagFilterDialog->confirmed())
        return;
    // Confirming switches "Filter tags" to "Yes" and puts the new filter in force.
    m_tagsGroup->button(0)->setChecked(true);
    m_filter.tagFilterOn = true;
    m_filter.tagFilterText = m_tagFilterDialog->sqlString();
    filterDaysQuery();
    emit calendarRepaintRequested();
}

QWidget *MainWindow::buildTabs()
{
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_notesPage = new QWidget;
    m_notesPage->setObjectName(QStringLiteral("tabDayNote"));
    new QVBoxLayout(m_notesPage);
    m_notesPage->layout()->setContentsMargins(0, 0, 0, 0);
    m_notesEditor = new DayNotesEditor;
    m_notesPage->layout()->addWidget(m_notesEditor);
    connect(m_notesEditor, &DayNotesEditor::saveRequested, this, &MainWindow::storeNotes);
    m_tradesPage = buildTradesPage();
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
    return m_tabs;
}

QWidget *MainWindow::buildTradesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabSheetTrades"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);

    m_tradeList = makeList(QStringLiteral("DBGrid2"));
    m_tradeList->setModel(m_tradeModel);
    m_tradeList->setFixedHeight(px(363));
    static const int kTradeWidths[] = {96, 120, 72, 72, 72, 72, 72, 99, 126, 312};
    // The designed widths, widened where this platform's font needs more room for a title.
    const QFontMetrics titleMetrics(m_tradeList->horizontalHeader()->font());
    for (int column = 0; column < TradeListModel::ColumnCount; ++column) {
        const QString title = m_tradeModel->headerData(column, Qt::Horizontal).toString();
        m_tradeList->setColumnWidth(
            column, std::max(px(kTradeWidths[column]), titleMetrics.horizontalAdvance(title) + 14));
    }
    m_tradeList->horizontalHeader()->setStretchLastSection(true);
    m_tradeColors = new ResultColorDelegate(TradeListModel::ResultColumn, this);
    m_tradeList->setItemDelegate(m_tradeColors);
    layout->addWidget(m_tradeList);

    m_tradeNote = new QPlainTextEdit;
    m_tradeNote->setObjectName(QStringLiteral("DBMemo1"));
    m_tradeNote->setReadOnly(true);
    m_tradeNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_tradeNote->setFixedHeight(px(192));
    m_chartPanel = new ChartPanel(m_journal, [this] { return currentDay(); });
    m_chartPanel->placeBesideList(m_tradeNote);
    layout->addWidget(m_chartPanel, 1);
    connect(m_chartPanel, &ChartPanel::chartSaved, this, [this] { m_tabs->setCurrentWidget(m_tradesPage); });

    connect(m_tradeList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::onCurrentTradeChanged);
    connect(m_tradeList, &QTableView::doubleClicked, this, &MainWindow::editTrade);
    // A double click on an empty list reaches only the viewport.
    m_tradeList->viewport()->installEventFilter(this);
    return page;
}

void MainWindow::buildContextMenus()
{
    auto *dayMenu = new QMenu(this);
    dayMenu->setObjectName(QStringLiteral("pMenyDays"));
    dayMenu->addAction(QStringLiteral("Delete trading day"), this, &MainWindow::deleteTradingDay)
        ->setObjectName(QStringLiteral("Deletetradingday1"));
    auto *tradeMenu = new QMenu(this);
    tradeMenu->setObjectName(QStringLiteral("pMenuTrades"));
    tradeMenu->addAction(QStringLiteral("Delete selected trade"), this, &MainWindow::deleteSelectedTrade)
        ->setObjectName(QStringLiteral("D1"));
    tradeMenu
        ->addAction(QStringLiteral("Delete all trades for this date"), this,
                    &MainWindow::deleteAllTradesOfDay)
        ->setObjectName(QStringLiteral("Deletealltradesforthisdate1"));

    const auto attach = [](QTableView *view, QMenu *menu) {
        QObject::connect(view, &QWidget::customContextMenuRequested, menu, [view, menu](const QPoint &pos) {
            menu->popup(view->viewport()->mapToGlobal(pos));
        });
    };
    attach(m_dayList, dayMenu);
    attach(m_tradeList, tradeMenu);

    // Delete in a list asks the same questions as its menu item, when a row is selected.
    bindWidgetKey(m_dayList, QKeySequence::Delete, [this] {
        if (currentDay())
            deleteTradingDay();
    });
    bindWidgetKey(m_tradeList, QKeySequence::Delete, [this] {
        if (currentTrade())
            deleteSelectedTrade();
    });
}

// --- Start-up and shutdown --------------------------------------------------------------------

bool MainWindow::showError(const QString &message)
{
    Prompter::instance().error(this, message);
    return false;
}

bool MainWindow::readSettings()
{
    QString error;
    const bool ok = tj::readSettings(m_homePath, &m_settings, &error);
    applyResultColors();
    m_notesEditor->setTemplatePath(QDir(m_homePath).filePath(m_settings.fileTemplate));
    if (!ok)
        return showError(error);
    if (m_settings.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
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
    m_filter.selectedAccounts = {QStringLiteral("0")};
    if (!readSettings())
        return false;
    if (!m_journal)
        return showError(QStringLiteral("No journal is open."));
    if (!restructure())
        return false;
    StartupMaintenance maintenance(m_journal->connection());
    if (!m_journal->open(&error))
        return showError(error);
    setCurrentDate();
    m_rangeGroup->button(0)->setChecked(true);
    m_sortGroup->button(1)->setChecked(true);
    m_tagsGroup->button(1)->setChecked(true);
    m_dayModel->setOrder(DayListModel::Order::DateDesc);
    m_filter.range = DisplayRange::Month;
    m_filter.tagFilterOn = false;
    m_filter.tagFilterText.clear();
    applyRangeControls();
    updateSelectedAccountLabels();
    // Reading every page of a journal full of pictures takes a while: the check runs in the
    // background once the window has been painted (startIntegrityCheck).
    m_integrityCheckDue = true;
    if (!maintenance.initializeIndexes(&error))
        return showError(error);
    if (!filterDaysQuery())
        return false;
    m_tabs->setCurrentWidget(m_notesPage);
    setWindowTitle(QStringLiteral("Tolvane Journal"));
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    storePendingNotes();
    if (m_journal)
        m_journal->close();
    QString error;
    if (!writeWindowSettings(m_homePath, splitterRatio(), isMaximized(), &error))
        showError(error);
    QMainWindow::closeEvent(event);
}

// The day list's share of the panel holding the list and the calendar. Until the trader moves the
// splitter it is the ratio applied, exactly, so it does not drift from start to start.
double MainWindow::splitterRatio() const
{
    if (m_splitterFollowsRatio)
        return m_settings.calendarSplitterRatio;
    const int panel = m_dayColumn->height();
    return panel > 0 ? static_cast<double>(m_dayList->height()) / panel : m_settings.calendarSplitterRatio;
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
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
    if (!m_integrityCheck) {
        m_integrityCheck = new IntegrityCheckJob(this);
        connect(m_integrityCheck, &IntegrityCheckJob::finished, this, [this](bool ok) {
            if (!ok)
                Prompter::instance().information(this, QStringLiteral("Database integrity check failed!"));
        });
    }
    m_integrityCheck->start(m_journal->filePath());
}

void MainWindow::applySplitterRatio()
{
    const int panel = m_dayColumn->height();
    const int total = m_daySplitter->height() - m_daySplitter->handleWidth();
    if (panel <= 0 || total <= 0)
        return;
    // Rounded half to even, as the stored ratio was taken against the whole panel.
    const int calendarMinimum = m_calendarPanel->minimumHeight();
    const int listHeight =
        std::clamp(static_cast<int>(std::nearbyint(panel * m_settings.calendarSplitterRatio)), 45,
                   std::max(45, total - calendarMinimum));
    m_daySplitter->setSizes({listHeight, total - listHeight});
}

// --- Day list ---------------------------------------------------------------------------------

bool MainWindow::filterDaysQuery()
{
    if (!m_journal || !m_journal->isOpen())
        return false;
    QVector<Day> days;
    QString error;
    if (!DayRepository(m_journal->connection()).listDays(m_filter, &days, &error)) {
        m_dayModel->setDays({});
        return showError(error);
    }
    m_dayModel->setDays(std::move(days));
    refreshCalendar();
    return true;
}

std::optional<Day> MainWindow::currentDay() const
{
    const QModelIndex index = m_dayList->currentIndex();
    if (!index.isValid() || index.row() >= m_dayModel->rowCount())
        return std::nullopt;
    return m_dayModel->dayAt(index.row());
}

std::optional<Trade> MainWindow::currentTrade() const
{
    const QModelIndex index = m_tradeList->currentIndex();
    if (!index.isValid() || index.row() >= m_tradeModel->rowCount())
        return std::nullopt;
    return m_tradeModel->tradeAt(index.row());
}

void MainWindow::selectDay(qint64 idNoDays)
{
    const int row = m_dayModel->rowOfDay(idNoDays);
    if (row >= 0)
        m_dayList->setCurrentIndex(m_dayModel->index(row, 0));
}

void MainWindow::onCurrentDayRowChanged()
{
    const std::optional<Day> day = currentDay();
    const qint64 id = day ? day->idNoDays : 0;
    if (id == m_shownDayId && id != 0)
        return;
    storePendingNotes();
    m_shownDayId = id;
    reloadDetails();
    showNotesOfCurrentDay();
    emit currentDayChanged();
}

bool MainWindow::storePendingNotes()
{
    const std::optional<qint64> day = m_notesEditor->day();
    if (!m_notesEditor->isModified() || !day || *day <= 0 || !m_journal || !m_journal->isOpen())
        return true;
    QString error;
    if (!DayRepository(m_journal->connection()).setNotes(*day, m_notesEditor->notesRtf(), &error))
        return showError(error);
    m_notesEditor->markSaved();
    return true;
}

void MainWindow::storeNotes(qint64 idNoDays, const QByteArray &notes)
{
    QString error;
    if (idNoDays <= 0 || !m_journal || !m_journal->isOpen())
        return;
    if (!DayRepository(m_journal->connection()).setNotes(idNoDays, notes, &error)) {
        showError(error); // the typed notes stay in the editor
        return;
    }
    m_notesEditor->markSaved();
}

void MainWindow::showNotesOfCurrentDay()
{
    QByteArray notes;
    if (m_shownDayId > 0 && m_journal && m_journal->isOpen()) {
        QString error;
        if (!DayRepository(m_journal->connection()).notes(m_shownDayId, &notes, &error))
            showError(error);
        m_notesEditor->setDay(m_shownDayId, notes);
    } else {
        m_notesEditor->setDay(std::nullopt, {});
    }
}

void MainWindow::reloadDetails()
{
    QVector<Trade> trades;
    QString error;
    if (m_shownDayId > 0 && m_journal && m_journal->isOpen()) {
        if (!TradeRepository(m_journal->connection()).tradesOfDay(m_shownDayId, &trades, &error))
            showError(error);
    }
    m_tradeModel->setTrades(std::move(trades));
    if (m_tradeModel->rowCount() > 0)
        m_tradeList->setCurrentIndex(m_tradeModel->index(m_tradeModel->rowCount() - 1, 0));
    onCurrentTradeChanged();
    m_chartPanel->reload();
}

void MainWindow::onCurrentTradeChanged()
{
    const std::optional<Trade> trade = currentTrade();
    m_tradeNote->setPlainText(trade ? trade->tradeNote : QString());
    // The trade windows' market list follows the current trade's market, when it is in the list.
    if (trade && !trade->market.isEmpty() && trade->market != m_marketTickId && m_journal) {
        const QList<Market> markets = marketList();
        m_marketTickId = markets.value(followMarket(markets, trade->market, marketRow(markets))).tickId;
    }
}

QList<Market> MainWindow::marketList() const
{
    QVector<Market> markets;
    QString error;
    MarketRepository(m_journal->connection()).list(&markets, &error);
    return QList<Market>(markets.begin(), markets.end());
}

// The row the market list stands on: the one of m_marketTickId, else the first.
qsizetype MainWindow::marketRow(const QList<Market> &markets) const
{
    return followMarket(markets, m_marketTickId, 0);
}

void MainWindow::updateTotalSum()
{
    const std::optional<Day> day = currentDay();
    if (!day || !m_journal)
        return;
    QString error;
    double sum = 0;
    DayRepository days(m_journal->connection());
    if (!days.updateTotalSum(day->idNoDays, &sum, &error)) {
        showError(error);
        return;
    }
    Day updated = *day;
    updated.sumTrades = sum;
    m_dayModel->updateDay(updated);
    reloadDetails();
    refreshCalendar();
}

// --- Navigation -------------------------------------------------------------------------------

void MainWindow::setMonthLabel()
{
    if (m_filter.month >= 1 && m_filter.month <= 12)
        m_monthLabel->setText(QString::fromLatin1(kMonthNames[m_filter.month - 1]));
    m_yearLabel->setText(QString::number(m_filter.year));
}

void MainWindow::setCurrentDate()
{
    const QDate today = Clock::today();
    m_filter.month = today.month();
    m_filter.year = today.year();
    setMonthLabel();
}

void MainWindow::applyRangeControls()
{
    const bool month = m_filter.range == DisplayRange::Month;
    const bool year = m_filter.range == DisplayRange::Year;
    m_monthPrior->setEnabled(month);
    m_monthNext->setEnabled(month);
    m_yearPrior->setEnabled(month || year);
    m_yearNext->setEnabled(month || year);
    m_currentDayButton->setEnabled(month || year);
    m_monthLabel->setVisible(month);
    m_yearLabel->setVisible(month || year);
}

void MainWindow::onDisplayRangeClicked(int id)
{
    m_filter.range = id == 0 ? DisplayRange::Month : id == 1 ? DisplayRange::Year : DisplayRange::All;
    filterDaysQuery();
    applyRangeControls();
    emit calendarRepaintRequested();
}

void MainWindow::onDisplaySortClicked(int id)
{
    const std::optional<Day> day = currentDay();
    m_dayModel->setOrder(id == 0 ? DayListModel::Order::DateAsc : DayListModel::Order::DateDesc);
    if (day)
        selectDay(day->idNoDays);
}

void MainWindow::onTagsClicked(int id)
{
    m_filter.tagFilterOn = id == 0;
    filterDaysQuery();
    emit calendarRepaintRequested();
}

void MainWindow::monthNext()
{
    if (++m_filter.month == 13) {
        m_filter.month = 1;
        yearNext();
    }
    setMonthLabel();
    filterDaysQuery();
    emit calendarRepaintRequested();
}

void MainWindow::monthPrior()
{
    if (--m_filter.month == 0) {
        m_filter.month = 12;
        yearPrior();
    }
    setMonthLabel();
    filterDaysQuery();
    emit calendarRepaintRequested();
}

void MainWindow::yearNext()
{
    ++m_filter.year;
    setMonthLabel();
    filterDaysQuery();
    emit calendarRepaintRequested();
}

void MainWindow::yearPrior()
{
    if (--m_filter.year < 1)
        m_filter.year = 1;
    setMonthLabel();
    filterDaysQuery();
    emit calendarRepaintRequested();
}

void MainWindow::currentDayClicked()
{
    setCurrentDate();
    filterDaysQuery();
    emit calendarRepaintRequested();
}

void MainWindow::setSelectedAccounts(const QStringList &accounts)
{
    m_filter.selectedAccounts = accounts;
}

void MainWindow::updateSelectedAccountLabels()
{
    QVector<Account> accounts;
    // Names are needed only for an explicit selection.
    if (!meansAllAccounts(m_filter.selectedAccounts) && m_journal)
        listAccounts(&accounts);
    m_accountLabels->setTexts(accountLabelTexts(m_filter.selectedAccounts, accounts));
}

bool MainWindow::listAccounts(QVector<Account> *accounts)
{
    QString error;
    if (AccountRepository(m_journal->connection()).list(accounts, &error))
        return true;
    return showError(error);
}

void MainWindow::selectAccounts()
{
    if (!m_journal || !m_journal->isOpen())
        return;
    QVector<Account> accounts;
    if (!listAccounts(&accounts))
        return;
    AccountSelectionDialog dialog(this);
    dialog.setAccounts(accounts, m_filter.selectedAccounts);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_filter.selectedAccounts = dialog.selectedAccounts();
    updateSelectedAccountLabels();
    filterDaysQuery();
    emit calendarRepaintRequested();
}

void MainWindow::setTagFilterText(const QString &text)
{
    m_filter.tagFilterText = text;
}

void MainWindow::applyResultColors()
{
    const QColor win = toQColor(m_settings.colorWin);
    const QColor loss = toQColor(m_settings.colorLoose);
    m_dayColors->setColors(win, loss, m_settings.colorDay);
    m_tradeColors->setColors(win, loss, m_settings.colorTrade);
    m_dayList->viewport()->update();
    m_tradeList->viewport()->update();
    refreshCalendar();
}

void MainWindow::refreshCalendar()
{
    CalendarInput input;
    input.currentMonth = m_filter.month;
    input.currentYear = m_filter.year;
    input.colorWin = toQColor(m_settings.colorWin).rgba();
    input.colorLoose = toQColor(m_settings.colorLoose).rgba();
    input.panelColor = m_calendar->palette().color(QPalette::Window).rgba();
    input.colorCalendar = m_settings.colorCalendar;
    input.tradeCountCalendar = m_settings.tradeCountCalendar;
    input.fontFamily = font().family();
    for (const Day &day : m_dayModel->days())
        input.days.append({day.date, day.sumTrades, day.idNoDays, day.idNoAccount});
    if (m_filter.range == DisplayRange::Month && m_journal && m_journal->isOpen()) {
        QString error;
        if (!tradeCountsOfMonth(m_journal->connection(), m_filter.month, m_filter.year,
                                m_filter.selectedAccounts, &input.tradeCounts, &error))
            showError(error);
    }
    m_calendar->setCalendar(input, m_filter.range);
}

// --- Days and trades ------------------------------------------------------------------------

bool MainWindow::newDayNotes(QByteArray *notes)
{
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
    if (!m_journal || !m_journal->isOpen())
        return;
    QByteArray notes;
    if (!newDayNotes(&notes))
        return;
    showDayWindow(Day(), true, notes);
}

void MainWindow::editTradingDay()
{
    if (!m_journal || !m_journal->isOpen())
        return;
    // With an empty list the window starts a new day.
    const std::optional<Day> current = currentDay();
    showDayWindow(current.value_or(Day()), !current.has_value(), {});
}

void MainWindow::showDayWindow(const Day &day, bool isNew, const QByteArray &notes)
{
    QVector<Account> accounts;
    if (!listAccounts(&accounts))
        return;
    TradingDayDialog dialog(this);
    dialog.setDay(day, accounts, m_filter.selectedAccounts);
    if (dialog.exec() == QDialog::Accepted)
        storeDay(dialog.day(), isNew, notes);
}

void MainWindow::storeDay(Day day, bool isNew, const QByteArray &notes)
{
    storePendingNotes(); // typed notes go with the day row
    QString error;
    DayRepository days(m_journal->connection());
    if (isNew ? !days.insert(&day, notes, &error) : !days.update(day, &error)) {
        showError(error);
        return;
    }
    // The stored day stays listed until the list is next rebuilt, as the trader just made it.
    if (isNew)
        m_dayModel->insertDay(day);
    else
        m_dayModel->updateDay(day);
    selectDay(day.idNoDays);
    refreshCalendar();
}

void MainWindow::newTrade()
{
    const std::optional<Day> day = currentDay();
    if (!day || !day->date.isValid()) {
        Prompter::instance().information(this,
                                         QStringLiteral("You must select a day before register a new trade"));
        return;
    }
    Trade trade;
    trade.idNoDays = day->idNoDays;
    trade.longOrShort = true;
    TradeDialog dialog(TradeDialog::Mode::New, m_homePath, *m_journal, this);
    showTradeDialog(dialog, trade);
}

void MainWindow::editTrade()
{
    if (!m_journal || !m_journal->isOpen())
        return;
    std::optional<Trade> trade = currentTrade();
    if (!trade) {
        // An empty trade list: the edit window starts a new trade of the selected day.
        trade = Trade();
        const std::optional<Day> day = currentDay();
        trade->idNoDays = day ? day->idNoDays : 0;
    }
    TradeDialog dialog(TradeDialog::Mode::Edit, m_homePath, *m_journal, this);
    showTradeDialog(dialog, *trade);
}

void MainWindow::showTradeDialog(TradeDialog &dialog, const Trade &trade)
{
    connect(&dialog, &TradeDialog::tradeStored, this, [this] { updateTotalSum(); });
    dialog.setTrade(trade, marketRow(marketList()), currentDay() ? currentDay()->date : QDate());
    const bool saved = dialog.exec() == QDialog::Accepted;
    // Only a market of the list moves it; a trade on a market missing from it leaves it.
    if (const QString market = dialog.marketTickId(); !market.isEmpty())
        m_marketTickId = market;
    if (saved && dialog.mode() == TradeDialog::Mode::New)
        m_tabs->setCurrentWidget(m_tradesPage);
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
        m_settingsDialog = new SettingsDialog(m_homePath, *m_journal, this);
        connect(m_settingsDialog->accountsPage(), &AccountsPage::accountDeleted, this,
                &MainWindow::filterDaysQuery);
    }
    m_settingsDialog->exec();
    // Whatever way the window closed: take the settings again and refresh what shows them.
    const std::optional<Day> day = currentDay();
    readSettings();
    filterDaysQuery();
    if (day)
        selectDay(day->idNoDays);
    emit calendarRepaintRequested();
}

void MainWindow::importTrades()
{
    if (!m_journal || !m_journal->isOpen())
        return;
    if (const QString warning = ImportDialog::checkAccountSelection(m_filter.selectedAccounts);
        !warning.isEmpty()) {
        Prompter::instance().warning(this, warning);
        return;
    }
    storePendingNotes();
    ImportDialog dialog(m_homePath, *m_journal, m_filter.selectedAccounts, this);
    connect(&dialog, &ImportDialog::importFinished, this, [this] {
        filterDaysQuery();
        emit calendarRepaintRequested();
    });
    dialog.exec();
}

void MainWindow::generateStatistics()
{
    if (!m_journal || !m_journal->isOpen())
        return;
    // A copy: the window stays live while the walk reports progress.
    const QVector<Day> listed = m_dayModel->days();
    StatisticsResult result;
    QString error;
    if (!computeStatistics(m_journal->connection(), listed, &result, &error,
                           m_statistics->progressReporter())) {
        showError(error);
        return;
    }
    m_statistics->showStatistics(result);
    // The walk ends on the newest day, which stays the current one.
    if (!listed.isEmpty()) {
        selectDay(std::max_element(listed.begin(), listed.end(), dayOrderLess)->idNoDays);
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on an empty list reaches only its viewport; it opens the entry window.
    // Events arrive while the window is still being built, before both lists exist.
    if (event->type() == QEvent::MouseButtonDblClick && m_dayList && m_tradeList) {
        if (watched == m_tradeList->viewport() && m_tradeModel->rowCount() == 0) {
            editTrade();
            return true;
        }
        if (watched == m_dayList->viewport() && m_dayModel->rowCount() == 0) {
            editTradingDay();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Deletions --------------------------------------------------------------------------------

void MainWindow::deleteSelectedTrade()
{
    if (Prompter::instance().askYesNoInformation(this, QStringLiteral("Do you want to delete this trade"))) {
        if (const std::optional<Trade> trade = currentTrade()) {
            QString error;
            if (!TradeRepository(m_journal->connection()).remove(trade->idNoTrade, &error))
                showError(error);
        }
    }
    updateTotalSum();
    emit calendarRepaintRequested();
}

void MainWindow::deleteAllTradesOfDay()
{
    const std::optional<Day> day = currentDay();
    if (Prompter::instance().askYesNoInformation(
            this, QStringLiteral("Do you want to delete all trades for the selected date"))) {
        if (day) {
            QString error;
            if (!TradeRepository(m_journal->connection()).removeAllOfDay(day->idNoDays, &error))
                showError(error);
        }
    }
    updateTotalSum();
    emit calendarRepaintRequested();
}

void MainWindow::deleteTradingDay()
{
    Prompter &prompter = Prompter::instance();
    if (!prompter.askYesNoInformation(this, QStringLiteral("Do you really want to delete this trading day?")))
        return;
    if (!prompter.askYesNoInformation(
            this,
            QStringLiteral("This will delete all trades and charts for the selected day. Are you sure?")))
        return;
    const std::optional<Day> day = currentDay();
    if (day) {
        const int row = m_dayList->currentIndex().row();
        QString error;
        if (!DayRepository(m_journal->connection()).deleteDayCascade(day->idNoDays, &error)) {
            showError(error);
        } else {
            m_dayModel->removeDay(day->idNoDays);
            // The following day becomes current, or the preceding one when the last went.
            const int next = std::min(row, m_dayModel->rowCount() - 1);
            if (next >= 0)
                m_dayList->setCurrentIndex(m_dayModel->index(next, 0));
            onCurrentDayRowChanged();
        }
    }
    emit calendarRepaintRequested();
}

} // namespace tj
