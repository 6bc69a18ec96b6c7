#pragma once

#include <QString>

class QTableView;

namespace tj {

// Layout sizes are designed at 150 % scaling; the windows work in device-independent pixels.
constexpr int px(int designed)
{
    return (designed * 2 + 1) / 3;
}

// A read-only list of whole rows with titles, a row indicator column and a context menu.
QTableView *makeList(const QString &objectName);

} // namespace tj
