#pragma once

#include "core/app_settings.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QSqlDatabase>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace tj {

class AccountsPage;
class ImportsPage;
class JournalDatabase;
class TablePage;
class TagsPage;

// The settings window: the preferences of settings.ini, the markets and the trade setups, and
// the pages of the tags, the accounts and the maintenance. Created once and shown modally;
// each showing reloads the preferences from the file and starts on the "Settings" page.
// "Save" writes the preferences and accepts; "Close" discards pending market and setup edits
// and rejects; the close box just closes. Market and setup changes are stored when posted.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(const QString &homePath, JournalDatabase &database, QWidget *parent = nullptr);
    ~SettingsDialog() override;

    // The page controls; each page is named by its objectName (TabSheet1 ... TabSheet4).
    QTabWidget *pages() const { return m_pages; }
    TablePage *marketsPage() const { return m_marketsPage; }
    TablePage *setupsPage() const { return m_setupsPage; }
    TagsPage *tagsPage() const { return m_tagsPage; }
    AccountsPage *accountsPage() const { return m_accountsPage; }
    ImportsPage *importsPage() const { return m_importsPage; }

    // Reloads the "Settings" page from settings.ini (done at every showing); an unreadable
    // value is shown and the loading stops at its key. The break-even tolerance is read apart:
    // it never fails.
    void loadPreferences();
    // Writes the "Settings" page, the break-even tolerance last, to settings.ini; false (with
    // the error shown) if it failed.
    bool savePreferences();

public slots:
    // Every way of closing ends here: unsaved tag lists are offered to be saved first.
    void done(int result) override;

signals:
    // A market was stored or deleted: the trade window's market list must be re-read.
    void marketsChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createSettingsPage();
    QLayout *createBreakEvenRow(QWidget *page);
    Preferences preferencesShown() const;
    void showPreferences(const Preferences &preferences);
    void setSwatch(QLineEdit *swatch, ColorValue value);
    void pickColor(QLineEdit *swatch);
    void resetColors();
    void closeDiscarding();
    // The round-trip costs of the markets as last read; a cost that changed since offers to price
    // the trades entered by hand on that market again.
    QHash<QString, double> readMarketCosts() const;
    void offerFeeRecalculation();

    QString m_homePath;
    QSqlDatabase m_db;
    QHash<QString, double> m_marketCosts;
    QTabWidget *m_pages = nullptr;
    TablePage *m_marketsPage = nullptr;
    TablePage *m_setupsPage = nullptr;
    TagsPage *m_tagsPage = nullptr;
    AccountsPage *m_accountsPage = nullptr;
    ImportsPage *m_importsPage = nullptr;
    QLineEdit *m_contractsScalp = nullptr;
    QLineEdit *m_contractsRunner = nullptr;
    QLineEdit *m_targetScalp = nullptr;
    QLineEdit *m_targetRunner = nullptr;
    QLineEdit *m_colorWin = nullptr;
    QLineEdit *m_colorLoose = nullptr;
    QCheckBox *m_colorTrade = nullptr;
    QCheckBox *m_colorDays = nullptr;
    QCheckBox *m_colorCalendar = nullptr;
    QCheckBox *m_tradeCountCalendar = nullptr;
    QLineEdit *m_dayNoteTemplate = nullptr;
    QCheckBox *m_addTemplate = nullptr;
    QCheckBox *m_update = nullptr;
    QSpinBox *m_breakEvenTicks = nullptr;
    QDoubleSpinBox *m_breakEvenAmount = nullptr;
    // Both colour pickers open on the colour last chosen in either (black the first time).
    QColor m_lastPickedColor = Qt::black;
};

} // namespace tj
