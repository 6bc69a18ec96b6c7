/*
 * Returns the date pinned by setToday while it is valid, otherwise the system's current date.
 */
#include "core/clock.h"

namespace tj {

namespace {
QDate g_pinnedToday;
}

QDate Clock::today()
{
    return g_pinnedToday.isValid() ? g_pinnedToday : QDate::currentDate();
}

void Clock::setToday(const QDate &date)
{
    g_pinnedToday = date;
}

} // namespace tj
