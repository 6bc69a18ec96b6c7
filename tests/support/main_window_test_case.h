#pragma once

#include "gui_actions.h"
#include "journal_fixture.h"
#include "ui/main/day_list_hub.h"
#include "ui/main/main_window.h"
#include "ui/main/trades_page.h"

#include <QDate>
#include <QObject>

#include <memory>

namespace tj::test {

// Base of the GUI test cases that drive the main window. Every test function gets a fresh journal
// (on the given day, when one is given) with the program's theme; startWindow() opens the window
// on it, and the window goes before the journal after each function.
//
// A derived case that needs more in init() or cleanup() declares its own and calls these.
class MainWindowTestCase : public QObject
{
    Q_OBJECT

protected:
    explicit MainWindowTestCase(const QDate &today = {});
    ~MainWindowTestCase() override;

    // Makes the main window on the fixture's journal and runs its start-up, which must succeed.
    void startWindow();
    // Shows the window and waits until it is on the screen.
    void showWindow();

    DayListHub *hub() const { return m_window->hub(); }
    template <typename T> T *find(const QString &name) { return child<T>(m_window.get(), name); }

    std::unique_ptr<JournalFixture> m_fixture;
    std::unique_ptr<MainWindow> m_window;

protected slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    QDate m_today;
};

} // namespace tj::test
