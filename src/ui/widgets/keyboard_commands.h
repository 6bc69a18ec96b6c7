#pragma once

#include <QKeySequence>

#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

// Keys for the commands of the main window.
namespace tj {

// A window-wide key that clicks the button, so the key does exactly what the button does; the
// button's tooltip names the key.
QAction *bindButtonKey(QWidget *window, QAbstractButton *button, const QKeySequence &keys);

// A key that works only while the widget (a list) has the focus.
QAction *bindWidgetKey(QWidget *widget, const QKeySequence &keys, std::function<void()> command);

// "Hint (Ctrl+N)".
QString hintWithKey(const QString &hint, const QKeySequence &keys);

} // namespace tj
