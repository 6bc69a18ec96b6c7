#pragma once

#include <QWidget>

namespace tj {

// The "Maintenance" page of the settings window: checks and sweeps the journal file, each on a
// short-lived connection of its own, and asks the update server for a newer version.
class MaintenancePage : public QWidget
{
    Q_OBJECT

public:
    MaintenancePage(const QString &homePath, const QString &journalFilePath, QWidget *parent = nullptr);

    void checkDatabase();
    void sweepDatabase();
    void checkForUpdates();

signals:
    void closeRequested();

private:
    QString m_homePath;
    QString m_journalFilePath;
};

} // namespace tj
