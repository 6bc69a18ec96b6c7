#pragma once

#include <QObject>
#include <QString>

class QThread;

namespace tj {

// Runs SQLite's integrity check of a journal file in a worker thread, on a read-only connection
// of its own without the memory map, so a journal full of pictures opens without waiting for
// every page to be read, and those pages never count as the program's resident memory.
class IntegrityCheckJob : public QObject
{
    Q_OBJECT

public:
    explicit IntegrityCheckJob(QObject *parent = nullptr);
    // Waits for a running check: its connection must close before the journal's does.
    ~IntegrityCheckJob() override;

    void start(const QString &filePath);
    bool isRunning() const;

signals:
    // Delivered in the thread of the job's owner; ok is false when the check did not read "ok"
    // or could not run.
    void finished(bool ok);

private:
    QThread *m_thread = nullptr;
};

} // namespace tj
