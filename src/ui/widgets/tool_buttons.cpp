/*
 * Builds an auto-raised tool button with a square icon from the program's resources and a tooltip;
 * it has no parent until the caller adds it somewhere.
 */
#include "ui/widgets/tool_buttons.h"

#include <QIcon>
#include <QToolButton>

namespace tj {

QToolButton *makeToolButton(const QString &objectName, const QString &icon, const QString &hint, int iconSize)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace tj
