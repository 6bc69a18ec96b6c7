#pragma once

#include "core/app_settings.h"
#include "core/journal_types.h"

#include <QMainWindow>
#include <QTimer>

class QScreen;
class QTabWidget;

namespace tj {

class AccountLabels;
class DayListHub;
class DayListPanel;
class DayNotesBinding;
class DayNotesEditor;
class DayTagDialog;
class FolderImportService;
class ImportNoticeBar;
class IntegrityCheckJob;
class JournalDatabase;
class SessionGuard;
class SettingsDialog;
class StatisticsPanel;
class TagChipPanel;
class TradesPage;

// The journal's one main window: the filtered day list with its calendar on the left, and the
// selected day's notes, trades, charts and the statistics on the right. It places the panels,
// wires them to the day-list hub, and holds the commands of the top bar with the windows they
// open, start-up and closing.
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

    // Opens at the designed size where the screen's work area holds it, else maximised (so a window
    // manager's frame stays on the screen).
    void placeOnScreen(const QScreen *screen);

    DayListHub *hub() const { return m_hub; }
    TradesPage *tradesPage() const { return m_tradesPage; }
    const AppSettings &settings() const { return m_settings; }
    // Re-reads settings.ini and applies it (start, and after the settings window closed).
    bool readSettings();
    // Rewrites the account labels from the selection.
    void updateSelectedAccountLabels();

    // Top-bar and list commands.
    void newTradingDay();
    void editTradingDay();
    void openSettings();
    void selectAccounts();
    void importTrades();
    void generateStatistics();
    // How long the statistics shown wait after a change of the day list before they follow it.
    static constexpr int kStatisticsFollowDelayMs = 300;
    void showAbout();
    // The session guard window (Ctrl+G), shown for the selected account and kept up to date.
    void showSessionGuard();
    SessionGuard *sessionGuard() const { return m_guard; }
    // The imports of the journal's watched folders, and the line that tells of them.
    FolderImportService *folderImports() const { return m_folderImports; }
    ImportNoticeBar *importNotice() const { return m_importNotice; }
    // The tag button under the day list.
    void editDayTags();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildUi();
    QWidget *buildTopBar();
    QWidget *buildTagBar();
    QWidget *buildTabs();
    // After the window frame is known: shrinks and moves the window so its frame fits the screen.
    void fitFrameToScreen();

    void showTagsOfCurrentDay();
    void showDayWindow(const Day &day, bool isNew, const QByteArray &notes);
    // The notes a new day starts with: the template when AddTemplate is on.
    bool newDayNotes(QByteArray *notes);
    bool showError(const QString &message);
    // All accounts by name, then id; false (with the error shown) when they could not be read.
    bool listAccounts(QVector<Account> *accounts);
    bool restructure();
    // The integrity check runs in the background once the window has been painted.
    void startIntegrityCheck();
    void applySplitterRatio();
    // Rebuilds the day list after the journal changed underneath it, staying on the current day.
    void reloadKeepingDay();
    // Computes and shows the statistics of these days; false (with the error shown) when it failed.
    bool showStatisticsOf(const QVector<Day> &listed);
    // Statistics once generated follow the day list: computed again shortly after each change of
    // the list while they are shown, or when they are shown again after one.
    void statisticsListChanged();
    void followDayListInStatistics();
    void watchFolders();
    double splitterRatio() const;

    QString m_homePath;
    JournalDatabase *m_journal;
    DayListHub *m_hub;
    AppSettings m_settings;
    bool m_splitterFollowsRatio = true; // the stored ratio holds until the trader moves the splitter
    bool m_integrityCheckDue = false;
    IntegrityCheckJob *m_integrityCheck = nullptr;

    DayListPanel *m_dayListPanel = nullptr;
    AccountLabels *m_accountLabels = nullptr;
    TagChipPanel *m_tagChips = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_notesPage = nullptr;
    DayNotesEditor *m_notesEditor = nullptr;
    DayNotesBinding *m_notes = nullptr;
    TradesPage *m_tradesPage = nullptr;
    StatisticsPanel *m_statistics = nullptr;
    QWidget *m_statisticsPage = nullptr;
    QTimer m_statisticsFollow;
    bool m_statisticsStale = false;
    DayTagDialog *m_dayTagDialog = nullptr;
    SettingsDialog *m_settingsDialog = nullptr;
    SessionGuard *m_guard = nullptr;
    ImportNoticeBar *m_importNotice = nullptr;
    FolderImportService *m_folderImports = nullptr;
};

} // namespace tj
