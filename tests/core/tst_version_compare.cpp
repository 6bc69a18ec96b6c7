/*
 * Checks isNewerVersion, which says whether a remote version string is later than the current one,
 * against a table of pairs. The rows show that parts are compared as numbers and missing parts
 * count as zero. Only the first four parts are used, a trailing line break is ignored, and
 * non-numeric or empty remote text gives false.
 */
#include "core/version_compare.h"

#include <QTest>

using namespace tj;

class TestVersionCompare : public QObject
{
    Q_OBJECT

private slots:
    void isNewerVersion_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<bool>("newer");

        QTest::newRow("shorter and newer") << "1.2.8.53"
                                           << "1.3" << true;
        QTest::newRow("padded with zeros") << "1.2.8.53"
                                           << "1.2.8" << false;
        QTest::newRow("the same") << "1.2.8.53"
                                  << "1.2.8.53" << false;
        QTest::newRow("major wins over the rest") << "1.9.9.9"
                                                  << "2" << true;
        QTest::newRow("older major") << "2.0.0.0"
                                     << "1.9.9.9" << false;
        QTest::newRow("build number") << "1.2.8.53"
                                      << "1.2.8.54" << true;
        // Compared as text, 10 would sort before 9.
        QTest::newRow("numeric not textual") << "1.2.8.9"
                                             << "1.2.8.10" << true;
        QTest::newRow("part not a number") << "1.2.8.53"
                                           << "1.2.9-beta" << false;
        QTest::newRow("fifth part ignored") << "1.2.8.53"
                                            << "1.2.8.53.7" << false;
        QTest::newRow("trailing line break") << "1.2.8.53"
                                             << "1.3.0.0\r\n"
                                             << true;
        QTest::newRow("error page") << "1.2.8.53"
                                    << "<html>Not found</html>" << false;
        QTest::newRow("empty remote") << "1.2.8.53"
                                      << "" << false;
    }

    void isNewerVersion()
    {
        QFETCH(QString, current);
        QFETCH(QString, remote);
        QFETCH(bool, newer);
        QCOMPARE(tj::isNewerVersion(current, remote), newer);
    }
};

QTEST_GUILESS_MAIN(TestVersionCompare)
#include "tst_version_compare.moc"
