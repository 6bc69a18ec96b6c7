/*
 * QtTest calls initTestCase once, then init and cleanup around each test function. init makes a
 * fresh fixture on the pinned day, and cleanup destroys the window before the fixture, because the
 * window was made on the fixture's folder and database.
 */
#include "main_window_test_case.h"

#include "ui/main/app_paths.h"

#include <QTest>

namespace tj::test {

MainWindowTestCase::MainWindowTestCase(const QDate &today) : m_today(today) {}

MainWindowTestCase::~MainWindowTestCase() = default;

void MainWindowTestCase::startWindow()
{
    m_window = std::make_unique<MainWindow>(m_fixture->folder(), &m_fixture->database());
    // QVERIFY only returns from this helper, so the calling test goes on after a failed start-up.
    QVERIFY(m_window->startUp());
}

void MainWindowTestCase::showWindow()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void MainWindowTestCase::initTestCase()
{
    applyTheme();
}

void MainWindowTestCase::init()
{
    m_fixture = std::make_unique<JournalFixture>(m_today);
}

void MainWindowTestCase::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

} // namespace tj::test
