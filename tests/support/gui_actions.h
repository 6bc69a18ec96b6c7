#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

class QDialog;
class QLineEdit;
class QWidget;

namespace tj::test {

// The named child widget; a missing one ends the test at once, naming it.
template <typename T> T *child(QObject *root, const QString &name)
{
    T *widget = root->findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

// Clicks the named button with the mouse.
void click(QObject *root, const QString &button);

// Types into a field as the trader would, replacing what it showed; the focus stays in it.
void type(QLineEdit *edit, const QString &text);

// A double click as the mouse gives it: press and release, then the second press.
void doubleClick(QWidget *widget, const QPoint &at);

// What a modal window opened by a command showed, once the test's action ran in it.
struct ModalRun
{
    bool opened = false;
    QString objectName;
    QString title;
    bool leftOpen = false; // the action did not close the window; it was rejected afterwards
};

// Runs the command; a modal dialog it opens becomes the active window and the action runs in it.
// A dialog still open after the action is rejected, so a failing test never hangs.
ModalRun runModal(const std::function<void()> &command, const std::function<void(QDialog *)> &action);

// Runs a GUI test object on the offscreen platform with these screens side by side, left to
// right (the first is the primary); plain offscreen has a single 800 x 600 screen.
int execOnScreens(QObject *test, int argc, char **argv, const QList<QSize> &screens);

} // namespace tj::test
