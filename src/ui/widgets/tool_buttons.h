#pragma once

#include <QString>

class QToolButton;

namespace tj {

// A flat button showing one of the program's icons (":/icons/<icon>.svg") with a hint.
QToolButton *makeToolButton(const QString &objectName, const QString &icon, const QString &hint,
                            int iconSize);

} // namespace tj
