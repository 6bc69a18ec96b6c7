/*
 * Builds the left column: a search line above a vertical splitter that holds the day table and the
 * calendar. The DayListHub drives all of it. The table shows the hub's model, and a header click
 * hands the sort back to the hub. The hub's currentDayChanged and listChanged signals bring the
 * table's current row and the calendar back in line. Typing restarts a single-shot timer, so the
 * hub gets one search per pause. The calendar is rebuilt from the model's days and, in a month
 * view of an open journal, the month's trade counts and rule breaches.
 */
#include "ui/main/day_list_panel.h"

#include "core/calendar_layout.h"
#include "core/clock.h"
#include "store/account_rules_repository.h"
#include "store/calendar_queries.h"
#include "store/journal_database.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/main/day_list_hub.h"
#include "ui/main/day_naming.h"
#include "ui/widgets/color_conversion.h"
#include "ui/widgets/keyboard_commands.h"
#include "ui/widgets/list_views.h"
#include "ui/widgets/prompter.h"
#include "ui/widgets/result_color_delegate.h"

#include <QDate>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSet>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

// The width the locale's short date needs at its widest (the longest month name, two-digit day),
// with the cell's margins: a date is never cut.
int widestDateWidth(const QFontMetrics &metrics)
{
    // Day 28 exists in every month, so each of the twelve strings has a two-digit day and only the
    // month name differs between them.
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, metrics.horizontalAdvance(
                                      QLocale().toString(QDate(2026, month, 28), QLocale::ShortFormat)));
    // The cell margin is two average character widths plus eight pixels, added on top of the
    // widest measured text.
    return widest + 2 * metrics.averageCharWidth() + 8;
}

} // namespace

DayListPanel::DayListPanel(DayListHub *hub, QWidget *parent) : QWidget(parent), m_hub(hub)
{
    setObjectName(QStringLiteral("Panel6"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_list = makeList(QStringLiteral("DBGrid1"));
    // The table shows the hub's own model, so sorts, updates and removals made through the hub
    // appear here directly.
    m_list->setModel(m_hub->model());
    // Every column is fixed by default and only the description stretches, so the date and result
    // columns keep the widths set below.
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Description takes what the list is wider than the other columns.
    m_list->horizontalHeader()->setSectionResizeMode(DayListModel::DescriptionColumn, QHeaderView::Stretch);
    // The date column takes the larger of its designed width and what the locale's widest short
    // date needs, so a wordier locale widens it instead of cutting the date.
    m_list->setColumnWidth(DayListModel::DateColumn,
                           std::max(px(192), widestDateWidth(m_list->fontMetrics())));
    m_list->setColumnWidth(DayListModel::DescriptionColumn, px(488));
    m_list->setColumnWidth(DayListModel::ResultColumn, px(147));
    // A click on a column's header sorts by it; a second click turns the order round.
    QHeaderView *header = m_list->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // The header starts out showing the model's current column and direction.
    showSort();
    connect(header, &QHeaderView::sortIndicatorChanged, m_hub, [this](int column, Qt::SortOrder order) {
        m_hub->sortBy(static_cast<DayListModel::Column>(column), order);
    });
    // A filter change can also change the sort (the Asc/Desc buttons), so the indicator is read
    // from the model again then.
    connect(m_hub, &DayListHub::filterChanged, this, &DayListPanel::showSort);
    // The delegate paints the result column; applySettings later hands it the win and loss
    // colours.
    m_colors = new ResultColorDelegate(DayListModel::ResultColumn, this);
    m_list->setItemDelegate(m_colors);

    m_calendarPanel = new QWidget;
    m_calendarPanel->setObjectName(QStringLiteral("pnlCalendar"));
    auto *calendarLayout = new QVBoxLayout(m_calendarPanel);
    calendarLayout->setContentsMargins(0, 0, 0, 0);
    m_calendar = new CalendarWidget;
    connect(m_calendar, &CalendarWidget::dateClicked, this,
            [this](const QDate &date) { pickCalendarDate(date, false); });
    connect(m_calendar, &CalendarWidget::dateDoubleClicked, this,
            [this](const QDate &date) { pickCalendarDate(date, true); });
    calendarLayout->addWidget(m_calendar);

    m_splitter = new QSplitter(Qt::Vertical);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_calendarPanel);
    // The calendar keeps room for a six-row month; the day list gives way first.
    m_calendarPanel->setMinimumHeight(std::max(45, m_calendar->minimumSizeHint().height()));
    m_list->setMinimumHeight(45);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("edSearchDays"));
    m_search->setPlaceholderText(QStringLiteral("Search days: description, tags, notes"));
    m_search->setClearButtonEnabled(true);
    m_searchDelay.setSingleShot(true);
    m_searchDelay.setInterval(kSearchDelayMs); // one search once the typing pauses
    // Each keystroke restarts the single-shot timer, and only a pause of kSearchDelayMs lets the
    // timeout pass the whole text to the hub. Typing "abc" quickly gives one search for "abc", not
    // three.
    connect(m_search, &QLineEdit::textChanged, &m_searchDelay, qOverload<>(&QTimer::start));
    connect(&m_searchDelay, &QTimer::timeout, this, [this] { m_hub->setSearchText(m_search->text()); });
    layout->addWidget(m_search);
    layout->addWidget(m_splitter);
    connect(m_splitter, &QSplitter::splitterMoved, this, &DayListPanel::splitterMoved);

    // Moving the table's current row makes the hub's current row follow. The hub then answers with
    // currentDayChanged, and showCurrentDay finds that row already current, which ends the round
    // trip.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_hub->selectRow(current.row()); });
    connect(m_list, &QTableView::doubleClicked, this, &DayListPanel::editDayRequested);
    // A double click on an empty list reaches only the viewport; it starts a new day there.
    m_list->viewport()->installEventFilter(this);
    // The table follows the hub's current day, and every change of the list rebuilds the calendar.
    connect(m_hub, &DayListHub::currentDayChanged, this, &DayListPanel::showCurrentDay);
    connect(m_hub, &DayListHub::listChanged, this, &DayListPanel::refreshCalendar);
    buildContextMenu();
}

void DayListPanel::buildContextMenu()
{
    // The menu is parented to the panel and lives as long as it does; the popup opens at the
    // clicked point, mapped from viewport to screen coordinates.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pMenyDays"));
    menu->addAction(QStringLiteral("Delete trading day"), this, &DayListPanel::deleteCurrentDay)
        ->setObjectName(QStringLiteral("Deletetradingday1"));
    connect(m_list, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &pos) { menu->popup(m_list->viewport()->mapToGlobal(pos)); });
    // Delete asks the same questions as the menu item, when a day is selected.
    bindWidgetKey(m_list, QKeySequence::Delete, [this] {
        // With no current day the key does nothing at all, so no question is asked.
        if (m_hub->currentDay())
            deleteCurrentDay();
    });
}

void DayListPanel::showSort()
{
    const DayListModel *model = m_hub->model();
    // The blocker keeps setSortIndicator from emitting sortIndicatorChanged, so mirroring the
    // model's sort never loops back into the hub's sortBy.
    const QSignalBlocker quiet(m_list->horizontalHeader());
    m_list->horizontalHeader()->setSortIndicator(model->sortColumn(), model->sortOrder());
}

void DayListPanel::showCurrentDay()
{
    const int row = m_hub->currentRow();
    // Row -1 means no current day, and the invalid index clears the table's current cell. Setting
    // is skipped when the table already shows that row, which is the usual case when the change
    // began in the table.
    const QModelIndex current = row >= 0 ? m_hub->model()->index(row, 0) : QModelIndex();
    if (m_list->currentIndex() != current)
        m_list->setCurrentIndex(current);
}

void DayListPanel::applySettings(const AppSettings &settings)
{
    m_settings = settings;
    m_colors->setColors(toQColor(settings.colorWin), toQColor(settings.colorLoose), settings.colorDay);
    // update() schedules a repaint of the visible cells, so the new colours show without touching
    // the model.
    m_list->viewport()->update();
    // The listed days and their trade counts stay as they are: only the look changes.
    CalendarInput input = m_calendar->calendarInput();
    applyCalendarSettings(&input);
    m_calendar->setCalendar(input, m_calendar->displayRange());
}

void DayListPanel::applyCalendarSettings(CalendarInput *input) const
{
    // Win and loss colours go to the calendar as ARGB values from the same conversion the table's
    // delegate uses, so both views agree.
    input->colorWin = toQColor(m_settings.colorWin).rgba();
    input->colorLoose = toQColor(m_settings.colorLoose).rgba();
    input->panelColor = m_calendar->palette().color(QPalette::Window).rgba();
    input->colorCalendar = m_settings.colorCalendar;
    input->tradeCountCalendar = m_settings.tradeCountCalendar;
    input->fontFamily = font().family();
    // today is read on every call, so a calendar refreshed after midnight marks the new date.
    input->today = Clock::today();
}

// A date cell picks the day listed on it (the first, when several accounts have one); a month tile
// of the year shows that month.
void DayListPanel::pickCalendarDate(const QDate &date, bool open)
{
    // In the year view a click lands on a month tile: the hub switches to that month, and nothing
    // is selected or opened.
    if (m_calendar->displayRange() == DisplayRange::Year) {
        m_hub->showMonth(date.month(), date.year());
        return;
    }
    // The first day with this date in the model's current sort order wins; when two accounts have
    // a day on the date, which one comes first depends on the sort.
    const QVector<Day> &days = m_hub->model()->days();
    const auto listed =
        std::find_if(days.cbegin(), days.cend(), [&date](const Day &day) { return day.date == date; });
    // A date with no listed day, including one hidden by the filter, does nothing, even on a
    // double click.
    if (listed == days.cend())
        return;
    // The day is made current before editDayRequested goes out, so the edit window opens on it.
    m_hub->selectDay(listed->idNoDays);
    if (open)
        emit editDayRequested();
}

bool DayListPanel::markBreaches(CalendarInput *input, QString *error) const
{
    QList<AccountRulesReport> accounts;
    // Standings are read for the filter's selected accounts as of today; if the read fails, the
    // method returns false with the error set and leaves the breaches untouched.
    if (!AccountRulesRepository(m_hub->journal()->connection())
             .selectedStandings(m_hub->filter().selectedAccounts, Clock::today(), &accounts, error))
        return false;
    // Only dates the list shows a day of that account for: a tag filter hides their marks too.
    QSet<QPair<qint64, QDate>> listed;
    // The set holds each listed (account, date) pair, so a breach is marked only where that same
    // account has a listed day.
    for (const CalendarDay &day : std::as_const(input->days))
        listed.insert({day.idNoAccount, day.date});
    for (const AccountRulesReport &account : std::as_const(accounts))
        for (const RuleBreach &breach : account.standing.breaches)
            if (listed.contains({account.idNoAccount, breach.date})) {
                // Each breach becomes a line "<rule name> broken". The account name is added in
                // parentheses only when more than one account has standings.
                QString line = QStringLiteral("%1 broken").arg(ruleKindName(breach.rule));
                if (accounts.size() > 1)
                    line += QStringLiteral(" (%1)").arg(account.name);
                // Indexing by date creates the date's list on first use, so several breaches on
                // one date pile up under it.
                input->breaches[breach.date].append(line);
            }
    return true;
}

void DayListPanel::refreshCalendar()
{
    const DayListFilter &filter = m_hub->filter();
    CalendarInput input;
    // Month and year come from the filter, not from the listed days, so a month without days still
    // shows its grid.
    input.currentMonth = filter.month;
    input.currentYear = filter.year;
    applyCalendarSettings(&input);
    for (const Day &day : m_hub->model()->days())
        input.days.append({day.date, day.sumTrades, day.idNoDays, day.idNoAccount});
    // Trade counts and breaches are read only for a month view of an open journal.
    if (filter.range == DisplayRange::Month && m_hub->isJournalOpen()) {
        QString error;
        // If the trade-count read fails, the error is shown and breaches are skipped; the calendar
        // is still painted with the days it has.
        if (!tradeCountsOfMonth(m_hub->journal()->connection(), filter.month, filter.year,
                                filter.selectedAccounts, &input.tradeCounts, &error))
            Prompter::instance().error(this, error);
        else if (!markBreaches(&input, &error))
            Prompter::instance().error(this, error);
    }
    m_calendar->setCalendar(input, filter.range);
}

void DayListPanel::deleteCurrentDay()
{
    const std::optional<Day> day = m_hub->currentDay();
    if (!day || !m_hub->isJournalOpen())
        return;
    // Each question names the day it deletes.
    const QString named = u'\n' + dayTitle(m_hub->journal()->connection(), *day);
    Prompter &prompter = Prompter::instance();
    // There are two confirmations in a row. A No to either returns before anything changes, and
    // the day is removed only through the hub's deleteDay.
    if (!prompter.askYesNoInformation(this, QStringLiteral("Do you really want to delete this trading day?") +
                                                named))
        return;
    if (!prompter.askYesNoInformation(
            this,
            QStringLiteral("This will delete all trades and charts for the selected day. Are you sure?") +
                named))
        return;
    m_hub->deleteDay(day->idNoDays);
}

void DayListPanel::applySplitterRatio(double ratio)
{
    // The ratio is taken against the whole panel, search line included, while the splitter's two
    // sizes share the splitter's height minus its handle.
    const int panel = height();
    const int total = m_splitter->height() - m_splitter->handleWidth();
    // Before layout has given the panel and splitter a height, nothing is set; the ratio is
    // applied again when the window is shown and resized.
    if (panel <= 0 || total <= 0)
        return;
    // Rounded half to even, as the stored ratio was taken against the whole panel.
    const int calendarMinimum = m_calendarPanel->minimumHeight();
    // Example: a panel of 1000, a ratio of 0.4, a splitter total of 950 and a calendar minimum of
    // 300 give 400, inside [45, 650], so the calendar gets 550. A ratio of 0.9 gives 900, which is
    // clamped to 650 and leaves the calendar its 300.
    const int listHeight = std::clamp(static_cast<int>(std::nearbyint(panel * ratio)), 45,
                                      std::max(45, total - calendarMinimum));
    m_splitter->setSizes({listHeight, total - listHeight});
}

// 0 before the panel has a height.
double DayListPanel::listShare() const
{
    const int panel = height();
    // The list's height is divided by the whole panel's height, the same measure
    // applySplitterRatio takes in: a list of 400 in a panel of 1000 gives 0.4.
    return panel > 0 ? static_cast<double>(m_list->height()) / panel : 0;
}

bool DayListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double click on the table's viewport while the model has no rows is taken. It is
    // consumed so the view does not act on it, and every other event passes on.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_list->viewport() &&
        m_hub->model()->rowCount() == 0) {
        emit editDayRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tj
