#pragma once

#include <QDate>

namespace tj {

// The one source of today's date; tests pin it with setToday().
class Clock
{
public:
    static QDate today();
    static void setToday(const QDate &date); // an invalid date returns to the system clock
};

} // namespace tj
