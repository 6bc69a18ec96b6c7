#pragma once

struct sqlite3;

namespace tj {

// Long reads on connections of their own (the integrity check) hold SQLite's shared lock for their
// whole run, and a write cannot commit while any reader holds it. So the journal's connection,
// when it finds the file busy, asks such reads to step aside: they stop (SQLITE_INTERRUPT),
// release the lock, and their owner runs them again later. A write never waits for a check.

// Makes `db` wait up to timeoutMs for a lock, asking yielding reads to step aside while it waits.
void installYieldingBusyHandler(sqlite3 *db, int timeoutMs);

// Stops every yielding read that runs now.
void askReadsToYield();

// Marks the reads on `db` as yielding while the guard lives.
class YieldingRead
{
public:
    explicit YieldingRead(sqlite3 *db);
    ~YieldingRead();
    YieldingRead(const YieldingRead &) = delete;
    YieldingRead &operator=(const YieldingRead &) = delete;

private:
    sqlite3 *m_db;
};

} // namespace tj
