#include "store/reader_yield.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <cstdint>

#include <sqlite3.h>

namespace tj {

namespace {

constexpr int kBusyPollMs = 10;

// The connections of the reads that run now. A connection is interrupted only while it is listed,
// and it is unlisted before it closes.
QMutex readsMutex;
QList<sqlite3 *> yieldingReads;

int busyHandler(void *timeout, int calls)
{
    if (calls * kBusyPollMs >= static_cast<int>(reinterpret_cast<std::intptr_t>(timeout)))
        return 0;
    askReadsToYield();
    sqlite3_sleep(kBusyPollMs);
    return 1;
}

} // namespace

void installYieldingBusyHandler(sqlite3 *db, int timeoutMs)
{
    if (db)
        sqlite3_busy_handler(db, busyHandler,
                             reinterpret_cast<void *>(static_cast<std::intptr_t>(timeoutMs)));
}

void askReadsToYield()
{
    const QMutexLocker lock(&readsMutex);
    for (sqlite3 *db : std::as_const(yieldingReads))
        sqlite3_interrupt(db);
}

YieldingRead::YieldingRead(sqlite3 *db) : m_db(db)
{
    if (!m_db)
        return;
    const QMutexLocker lock(&readsMutex);
    yieldingReads.append(m_db);
}

YieldingRead::~YieldingRead()
{
    if (!m_db)
        return;
    const QMutexLocker lock(&readsMutex);
    yieldingReads.removeOne(m_db);
}

} // namespace tj
