/*
 * Checks the conversions between colour text, stored colour values and QColor in both directions.
 * Named and hex text must read to the expected QColor and come back to the same value. A picked
 * QColor is written by name when one matches, and in the hex form otherwise. System colour names
 * follow the application palette.
 */
#include "ui/widgets/color_conversion.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

using namespace tj;

class ColorConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void ordinaryColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // As the (1, 2, 3) case below shows, the digits after $00 give blue, green and red in that
        // order, while the # form lists red first; both rows therefore mean red 226, green 253,
        // blue 225.
        QTest::newRow("default win") << "$00E1FDE2" << QColor(226, 253, 225);
        QTest::newRow("hash form") << "#E2FDE1" << QColor(226, 253, 225);
        QTest::newRow("red") << "clRed" << QColor(255, 0, 0);
        QTest::newRow("aliceblue") << "clAliceblue" << QColor(0xF0, 0xF8, 0xFF);
    }
    void ordinaryColours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const ColorValue value = colorFromText(text).value();
        QCOMPARE(toQColor(value), color);
        // The round trip must return exactly the value that was read, so a QColor matching a named
        // colour gives that name's value back.
        QCOMPARE(fromQColor(color), value);
    }

    void chosenColourIsWrittenByName()
    {
        QCOMPARE(colorToText(fromQColor(QColor(255, 0, 0))), QString("clRed"));
        QCOMPARE(colorToText(fromQColor(QColor(1, 2, 3))), QString("$00030201"));
        // Alpha and colour model of the chosen colour do not matter.
        QCOMPARE(fromQColor(QColor::fromHsv(0, 255, 255, 10)), rgbColor(255, 0, 0));
    }

    void systemColoursTakeThePalette()
    {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Base, QColor(10, 20, 30));
        palette.setColor(QPalette::Button, QColor(40, 50, 60));
        palette.setColor(QPalette::Highlight, QColor(70, 80, 90));
        QApplication::setPalette(palette);
        QCOMPARE(toQColor(colorFromText("clWindow").value()), QColor(10, 20, 30));
        QCOMPARE(toQColor(colorFromText("clBtnFace").value()), QColor(40, 50, 60));
        QCOMPARE(toQColor(colorFromText("clHighlight").value()), QColor(70, 80, 90));
        QCOMPARE(toQColor(kColorNone).alpha(), 0);
        // The raw value is what gets written back.
        QCOMPARE(colorToText(colorFromText("clwindow").value()), QString("clWindow"));
    }
};

QTEST_MAIN(ColorConversionTest)
#include "tst_color_conversion.moc"
