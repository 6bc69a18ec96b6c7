#include "store/integrity_check_job.h"

#include "store/database_maintenance.h"
#include "store/reader_yield.h"

#include <QThread>
#include <QTimer>

namespace tj {

IntegrityCheckJob::IntegrityCheckJob(QObject *parent) : QObject(parent) {}

IntegrityCheckJob::~IntegrityCheckJob()
{
    m_stopping = true;
    // A check of a large journal reads for seconds; closing the window does not wait for it.
    while (m_thread && !m_thread->wait(20))
        askReadsToYield();
}

void IntegrityCheckJob::start(const QString &filePath)
{
    if (isRunning())
        return;
    m_filePath = filePath;
    runCheck();
}

void IntegrityCheckJob::runCheck()
{
    if (m_stopping || isRunning())
        return;
    delete m_thread;
    m_thread = QThread::create([this, filePath = m_filePath] {
        const IntegrityCheck outcome =
            checkJournalIntegrity(filePath, nullptr, [this] { return m_stopping.load(); });
        // Queued to this object's thread; dropped if the job is gone by then.
        QMetaObject::invokeMethod(
            this, [this, outcome] { handleOutcome(outcome); }, Qt::QueuedConnection);
    });
    m_thread->setParent(this);
    m_thread->start(QThread::LowPriority);
}

void IntegrityCheckJob::handleOutcome(IntegrityCheck outcome)
{
    if (outcome == IntegrityCheck::Interrupted) {
        QTimer::singleShot(kRetryDelayMs, this, &IntegrityCheckJob::runCheck);
        return;
    }
    emit finished(outcome == IntegrityCheck::Passed);
}

bool IntegrityCheckJob::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

} // namespace tj
