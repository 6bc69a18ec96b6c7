#pragma once

#include "core/journal_types.h"
#include "store/journal_database.h"
#include "ui/widgets/prompter.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QDialog;
class QLineEdit;
class QWidget;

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

// A fresh journal in a temporary folder with a scripted prompter installed, for GUI tests.
// Given a date, the test runs on that day in US English; the real date is back afterwards.
class JournalFixture
{
public:
    explicit JournalFixture(const QDate &today = {});
    ~JournalFixture();

    // New days start without the notes template (the template has tests of its own).
    void leaveOutNotesTemplate();

    QString folder() const { return m_dir.path(); }
    tj::JournalDatabase &journal() { return *m_journal; }
    tj::ScriptedPrompter &prompter() { return m_prompter; }

    qint64 addDay(const QDate &date, qint64 account = 0, const QString &tags = {},
                  const QString &description = {});
    qint64 addTrade(qint64 idNoDays, double sumTotal, int ticksScalp = 0, const QString &setup = {});
    qint64 addTrade(tj::Trade trade);
    qint64 addChart(qint64 idNoDays, const QString &description, const QByteArray &picture = {});
    qint64 addAccount(const QString &name, bool active);
    int count(const QString &sql);
    QVariant value(const QString &sql);
    void exec(const QString &sql);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<tj::JournalDatabase> m_journal;
    tj::ScriptedPrompter m_prompter;
};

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
