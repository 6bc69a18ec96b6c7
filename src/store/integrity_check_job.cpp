#include "store/integrity_check_job.h"

#include "store/database_maintenance.h"

#include <QThread>

namespace tj {

IntegrityCheckJob::IntegrityCheckJob(QObject *parent) : QObject(parent) {}

IntegrityCheckJob::~IntegrityCheckJob()
{
    if (m_thread)
        m_thread->wait();
}

void IntegrityCheckJob::start(const QString &filePath)
{
    if (isRunning())
        return;
    delete m_thread;
    m_thread = QThread::create([this, filePath] {
        const bool ok = checkJournalIntegrity(filePath, nullptr) == IntegrityCheck::Passed;
        // Queued to this object's thread; dropped if the job is gone by then.
        QMetaObject::invokeMethod(
            this, [this, ok] { emit finished(ok); }, Qt::QueuedConnection);
    });
    m_thread->setParent(this);
    m_thread->start(QThread::LowPriority);
}

bool IntegrityCheckJob::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

} // namespace tj
