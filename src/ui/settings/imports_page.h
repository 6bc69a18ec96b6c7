#pragma once

#include "store/import_history.h"
#include "store/watched_folders.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tj {

class JournalDatabase;

// The "Imports" page of the settings window: every import of the journal, newest first, with
// "Undo import"; and the folders whose exports are imported while the program runs, with the form
// that adds one ("Watch a folder": the folder, the format or "Recognise from the file", and the
// account the trades go to).
class ImportsPage : public QWidget
{
    Q_OBJECT

public:
    ImportsPage(JournalDatabase &database, QWidget *parent = nullptr);

    // Reads the history, the watched folders and the accounts again.
    void reload();

    // Undoes the import of the history's current row, after the questions.
    void undoSelectedImport();
    // Watches the folder of the form with the format and account chosen there.
    void watchFolder();
    void stopWatchingSelectedFolder();

signals:
    // An undo changed the days and trades.
    void journalChanged();
    // A folder was added or removed: the running watch must follow.
    void watchedFoldersChanged();

private:
    QWidget *buildHistory();
    QWidget *buildWatchedFolders();
    void showHistory();
    void showWatchedFolders();
    void updateButtons();
    void browseForFolder();
    QString watchedAccountName(qint64 idNoAccount) const;
    QString formatTitle(const QString &formatId) const;

    JournalDatabase &m_database;
    QList<ImportHistoryEntry> m_entries;
    QList<WatchedFolder> m_folders;
    QList<QPair<qint64, QString>> m_accounts; // active accounts, All first

    QTableWidget *m_history = nullptr;
    QPushButton *m_undo = nullptr;
    QTableWidget *m_watched = nullptr;
    QPushButton *m_stopWatching = nullptr;
    QLineEdit *m_folder = nullptr;
    QComboBox *m_format = nullptr;
    QComboBox *m_account = nullptr;
};

} // namespace tj
