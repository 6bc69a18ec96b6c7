#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;
class QPushButton;

namespace tj {

class JournalDatabase;
struct ImportFormat;

// The "Import trades" window: choose an export and file its trades in the journal, one tab per
// import format; choosing a file turns to the tab of the export its header names. The imports run inside the
// click of their start button; the window stays painted and refuses to close or start another import
// meanwhile. Every message goes through Prompter. After each import, whatever its outcome, importFinished()
// is emitted so the main window rebuilds its day list.
class ImportDialog : public QDialog
{
    Q_OBJECT

public:
    ImportDialog(const QString &journalFolder, JournalDatabase &database, const QStringList &selectedAccounts,
                 QWidget *parent = nullptr);

    // What the main window's import button must say instead of opening the window: a warning
    // text when several accounts are selected and "All" ("0") is not among them, else empty.
    static QString checkAccountSelection(const QStringList &selectedAccounts);

    bool isImporting() const { return m_importing; }

signals:
    void importFinished();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void selectFile();
    // Shows the file and turns to the tab (and date format) its header and dates name.
    void useFile(const QString &path);
    void startImport(const ImportFormat &format);
    // The date format, the trading day's start, the one-trade-per-row choice and the last file.
    void loadSettings();
    void saveSettings();
    void showFormatSettings(int page);
    void setImporting(bool importing);
    // Why the days cannot be filed under the selected account (missing or inactive), or empty;
    // *name receives the account's name when it exists.
    QString importAccountProblem(QString *name) const;
    void showImportAccount();

    QString m_journalFolder;
    JournalDatabase &m_database;
    QStringList m_selectedAccounts;
    bool m_importing = false;

    QProgressBar *m_progressBar = nullptr;
    QLabel *m_accountLabel = nullptr;
    QLineEdit *m_pathEdit = nullptr;
    QTabWidget *m_pages = nullptr;
    QComboBox *m_dateFormat = nullptr;
    QGroupBox *m_dateFormatBox = nullptr;
    QTimeEdit *m_tradingDayStart = nullptr;
    QCheckBox *m_oneTradePerRow = nullptr;
    QList<QWidget *> m_lockedWhileImporting;
};

} // namespace tj
