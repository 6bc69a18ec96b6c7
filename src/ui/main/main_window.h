#pragma once

#include "core/app_settings.h"
#include "core/day_list_query.h"
#include "core/journal_types.h"

#include <QColor>
#include <QMainWindow>
#include <QStringList>

#include <optional>

class QButtonGroup;
class QScreen;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace tj {

class AccountLabels;
class CalendarWidget;
class ChartPanel;
class DayTagDialog;
class TagChipPanel;
class TagFilterDialog;
class DayNotesEditor;
class DayListModel;
class IntegrityCheckJob;
class SettingsDialog;
class StatisticsPanel;
class JournalDatabase;
class ResultColorDelegate;
class TradeListModel;

// The journal's one main window: the filtered day list with its calendar on the left, and the
// selected day's notes, trades, charts and the statistics on the right.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The window does not own the journal; it may be null when no journal could be opened.
    MainWindow(const QString &homePath, JournalDatabase *journal, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Runs the start-up sequence. A failing step shows its message and skips the rest; the
    // window still opens. Returns false when a step failed.
    bool startUp();

    // Opens at the designed size where the screen's work area holds it, else at the work area.
    void placeOnScreen(const QScreen *screen);

    // The day-list state.
    int currentMonth() const { return m_filter.month; }
    int currentYear() const { return m_filter.year; }
    const QStringList &selectedAccounts() const { return m_filter.selectedAccounts; }
    void setSelectedAccounts(const QStringList &accounts);
    // Rewrites the account labels from the selection.
    void updateSelectedAccountLabels();
    QString tagFilterText() const { return m_filter.tagFilterText; }
    void setTagFilterText(const QString &text);
    const AppSettings &settings() const { return m_settings; }
    // Re-reads settings.ini and applies it (start, and after the settings window closed).
    bool readSettings();

    // Rebuilds the day list from the state; the first row in the list's order becomes current.
    bool filterDaysQuery();
    std::optional<Day> currentDay() const;
    std::optional<Trade> currentTrade() const;
    void selectDay(qint64 idNoDays);

    // Recomputes and stores the selected day's total from its trades.
    void updateTotalSum();

    // Top-bar and list commands.
    void newTradingDay();
    void editTradingDay();
    void newTrade();
    void editTrade();
    void openSettings();
    void selectAccounts();
    void importTrades();
    void generateStatistics();
    void showAbout();
    // The tag button under the day list and "Filter on tags".
    void editDayTags();
    void filterOnTags();

    QString homePath() const { return m_homePath; }
    JournalDatabase *journal() const { return m_journal; }

signals:
    void currentDayChanged();
    // The calendar must be painted again (navigation, filters, deletions).
    void calendarRepaintRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildUi();
    // After the window frame is known: shrinks and moves the window so its frame fits the screen.
    void fitFrameToScreen();
    QWidget *buildTopBar();
    QWidget *buildNavigation();
    QWidget *buildDayColumn();
    QWidget *buildTagBar();
    QWidget *buildTabs();
    QWidget *buildTradesPage();
    void buildContextMenus();

    // Tags of the current day: the chips, and storing the day tag dialog's choice.
    void showTagsOfCurrentDay();
    bool storeDayTags(const QString &tags);

    // Navigation and filters.
    void setMonthLabel();
    void setCurrentDate();
    void onDisplayRangeClicked(int id);
    void onDisplaySortClicked(int id);
    void onTagsClicked(int id);
    void monthNext();
    void monthPrior();
    void yearNext();
    void yearPrior();
    void currentDayClicked();
    void applyRangeControls();

    // The selected day and what follows it.
    void onCurrentDayRowChanged();
    // Stores notes typed into the editor for the day it shows; false when that failed.
    bool storePendingNotes();
    void storeNotes(qint64 idNoDays, const QByteArray &notes);
    void showNotesOfCurrentDay();
    void reloadDetails();
    void onCurrentTradeChanged();

    // Deletions.
    void deleteSelectedTrade();
    void deleteAllTradesOfDay();
    void deleteTradingDay();

    void applyResultColors();
    void refreshCalendar();
    void showTradeDialog(class TradeDialog &dialog, const Trade &trade);
    QList<Market> marketList() const;
    qsizetype marketRow(const QList<Market> &markets) const;
    void showDayWindow(const Day &day, bool isNew, const QByteArray &notes);
    // Stores a day from the day window and shows it as the selected day.
    void storeDay(Day day, bool isNew, const QByteArray &notes);
    // The notes a new day starts with: the template when AddTemplate is on.
    bool newDayNotes(QByteArray *notes);
    void applySplitterRatio();
    bool showError(const QString &message);
    // All accounts by name, then id; false (with the error shown) when they could not be read.
    bool listAccounts(QVector<Account> *accounts);
    bool restructure();
    // The integrity check runs in the background once the window has been painted.
    void startIntegrityCheck();
    double splitterRatio() const;

    QString m_homePath;
    JournalDatabase *m_journal;
    DayListFilter m_filter;
    AppSettings m_settings;
    bool m_splitterFollowsRatio = true; // the stored ratio holds until the trader moves the splitter
    bool m_integrityCheckDue = false;
    IntegrityCheckJob *m_integrityCheck = nullptr;

    DayListModel *m_dayModel = nullptr;
    TradeListModel *m_tradeModel = nullptr;
    ResultColorDelegate *m_dayColors = nullptr;
    ResultColorDelegate *m_tradeColors = nullptr;

    QTableView *m_dayList = nullptr;
    QTableView *m_tradeList = nullptr;
    QPlainTextEdit *m_tradeNote = nullptr;
    ChartPanel *m_chartPanel = nullptr;
    QSplitter *m_daySplitter = nullptr;
    QWidget *m_dayColumn = nullptr;
    QWidget *m_calendarPanel = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_notesPage = nullptr;
    QWidget *m_tradesPage = nullptr;
    QWidget *m_statisticsPage = nullptr;
    TagChipPanel *m_tagChips = nullptr;
    DayTagDialog *m_dayTagDialog = nullptr;
    TagFilterDialog *m_tagFilterDialog = nullptr;
    QLabel *m_monthLabel = nullptr;
    QLabel *m_yearLabel = nullptr;
    AccountLabels *m_accountLabels = nullptr;
    QToolButton *m_monthPrior = nullptr;
    QToolButton *m_monthNext = nullptr;
    QToolButton *m_yearPrior = nullptr;
    QToolButton *m_yearNext = nullptr;
    QToolButton *m_currentDayButton = nullptr;
    QButtonGroup *m_rangeGroup = nullptr;
    QButtonGroup *m_sortGroup = nullptr;
    QButtonGroup *m_tagsGroup = nullptr;
    qint64 m_shownDayId = 0;
    QString m_marketTickId; // the market the trade windows' market list stands on
    CalendarWidget *m_calendar = nullptr;
    DayNotesEditor *m_notesEditor = nullptr;
    StatisticsPanel *m_statistics = nullptr;
    SettingsDialog *m_settingsDialog = nullptr;
};

} // namespace tj
