#pragma once

#include "core/journal_types.h"

#include <QList>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace tj {

struct HeldTrades;

// The trades of days that make up much of the journal, read in key order rather than a seek
// per trade, and handed out day by day from memory. A large journal is read in two halves side by
// side, the upper one on a connection of its own (a journal file with no transaction open on
// `handle` and no WAL; else in one scan).
class WholeJournalWalk
{
public:
    enum class Halves
    {
        Never,
        WhenLarge,
        Always
    };

    WholeJournalWalk();
    ~WholeJournalWalk();

    bool read(sqlite3 *handle, bool withTimes, const QList<Day> &days, Halves halves, QString *error);
    // The days in the order given, each followed by its trades in key order.
    void handOut(const QList<Day> &days, const std::function<void(const Day &)> &onDay,
                 const std::function<void(const Trade &)> &onTrade) const;

private:
    std::unique_ptr<HeldTrades> m_held;
};

} // namespace tj
