#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QThread;

namespace tj {

enum class IntegrityCheck;

// Runs SQLite's integrity check of a journal file in a worker thread, on a read-only connection
// of its own without the memory map, so a journal full of pictures opens without waiting for
// every page to be read, and those pages never count as the program's resident memory.
// The check steps aside whenever the journal writes and starts over a little later, so the
// trader's saves never wait for it.
class IntegrityCheckJob : public QObject
{
    Q_OBJECT

public:
    explicit IntegrityCheckJob(QObject *parent = nullptr);
    // Stops a running check and waits for it: its connection must close before the journal's
    // does. The check stops within a few milliseconds.
    ~IntegrityCheckJob() override;

    void start(const QString &filePath);
    bool isRunning() const;

    // Pause before a check that stepped aside starts over.
    static constexpr int kRetryDelayMs = 3000;

signals:
    // Delivered in the thread of the job's owner; ok is false when the check did not read "ok"
    // or could not run.
    void finished(bool ok);

private:
    void runCheck();
    void handleOutcome(IntegrityCheck outcome);

    QString m_filePath;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_stopping{false};
};

} // namespace tj
