#include "core/window_geometry.h"

#include <QTest>

using namespace tj;

class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initialRect_data()
    {
        QTest::addColumn<QSize>("designed");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // A full-HD screen holds the designed size, centred.
        QTest::newRow("fits") << QSize(1400, 989) << QRect(0, 0, 1920, 1040) << QRect(260, 25, 1400, 989);
        // A laptop's work area is lower and narrower than the designed size: the window takes it all.
        QTest::newRow("laptop") << QSize(1400, 989) << QRect(0, 0, 1366, 740) << QRect(0, 0, 1366, 740);
        // Only the height is too large: the width stays, the window is centred across.
        QTest::newRow("too low") << QSize(1400, 989) << QRect(0, 0, 1600, 870) << QRect(100, 0, 1400, 870);
        // A second screen to the right, below a top panel.
        QTest::newRow("offset screen")
            << QSize(1400, 989) << QRect(1920, 30, 1366, 738) << QRect(1920, 30, 1366, 738);
    }
    void initialRect()
    {
        QFETCH(QSize, designed);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        const QRect rect = initialWindowRect(designed, available);
        QCOMPARE(rect, expected);
        QVERIFY(available.contains(rect));
    }

    void clampRect_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        const QRect laptop(0, 0, 1366, 740);
        QTest::newRow("inside stays") << QRect(10, 20, 800, 600) << laptop << QRect(10, 20, 800, 600);
        QTest::newRow("too large shrinks") << QRect(0, 0, 1400, 989) << laptop << laptop;
        QTest::newRow("hanging off right and bottom moves back")
            << QRect(1000, 500, 800, 600) << laptop << QRect(566, 140, 800, 600);
        QTest::newRow("left of the screen moves in")
            << QRect(-300, -40, 800, 600) << laptop << QRect(0, 0, 800, 600);
        QTest::newRow("from a larger screen")
            << QRect(1800, 900, 1400, 989) << QRect(0, 0, 1920, 1040) << QRect(520, 51, 1400, 989);
        QTest::newRow("no screen area leaves it")
            << QRect(5, 5, 100, 100) << QRect() << QRect(5, 5, 100, 100);
    }
    void clampRect()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(clampWindowRect(window, available), expected);
    }
};

QTEST_GUILESS_MAIN(TestWindowGeometry)
#include "tst_window_geometry.moc"
