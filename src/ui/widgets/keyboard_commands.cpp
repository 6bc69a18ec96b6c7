/*
 * Binds keys to actions: a window-wide key that clicks a button, a key limited to one widget's
 * focus, and the tooltip text that names a key.
 */
#include "ui/widgets/keyboard_commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace tj {

QString hintWithKey(const QString &hint, const QKeySequence &keys)
{
    return QStringLiteral("%1 (%2)").arg(hint, keys.toString(QKeySequence::NativeText));
}

QAction *bindButtonKey(QWidget *window, QAbstractButton *button, const QKeySequence &keys)
{
    // The action takes the button's tooltip before the key is appended to it; binding the same
    // button twice appends the key twice.
    auto *action = new QAction(button->toolTip(), window);
    action->setObjectName(button->objectName() + QStringLiteral("Key"));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    button->setToolTip(hintWithKey(button->toolTip(), keys));
    // A disabled button stays disabled for its key too.
    QObject::connect(action, &QAction::triggered, button, [button] {
        if (button->isEnabled())
            button->click();
    });
    // The action responds only once it is added to the window.
    window->addAction(action);
    return action;
}

QAction *bindWidgetKey(QWidget *widget, const QKeySequence &keys, std::function<void()> command)
{
    auto *action = new QAction(widget);
    action->setShortcut(keys);
    // Fires only while the focus is on the widget or one of its children.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(action, &QAction::triggered, widget, std::move(command));
    widget->addAction(action);
    return action;
}

} // namespace tj
