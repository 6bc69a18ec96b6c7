/*
 * Tests rtf::drawMetafile, which renders WMF or EMF bytes into a QImage of a requested size. The
 * inputs are metafiles built record by record with the metafile namespace helpers. Bitmap records
 * must stretch their picture over the whole image, the right way up. Vector shapes and text must
 * land where the window, viewport and map mode place them. Malformed input must give a null image.
 * Randomly damaged files must give either a null image or one of the requested size. Colours are
 * compared with near, because smoothed edges blend into neighbouring pixels.
 */
#include "metafile_builder_support.h"
#include "rtf/metafile_image.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTest>

using namespace metafile;
using namespace tj;

namespace {

// Each channel must lie within 39 of the expected value, which is loose enough for anti-aliased
// edges and stretched bitmaps.
bool near(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) < 40 && std::abs(actual.green() - expected.green()) < 40 &&
           std::abs(actual.blue() - expected.blue()) < 40;
}

// Red and green over blue and white.
QByteArray fourColourDib()
{
    // Rows are listed top first, so red is top left and white is bottom right once the bottom-up
    // rows are turned over.
    return dib({{Qt::red, Qt::green}, {Qt::blue, Qt::white}});
}

// The window spans 100 to 200 in both axes, so on a 100 x 100 picture, unit 100 + n lands on pixel
// n. The brush takes slot 0 and the pen slot 1, and both are selected before the shape is drawn.
QByteArray wmfShape(quint16 function, const QByteArray &params)
{
    // A red brush and no pen in a window of 100 x 100 units whose corner is at (100, 100).
    return Wmf()
        .window(100, 100, 100, 100)
        .record(WmfCreateBrush, words({0}) + le32(colorRef(Qt::red)) + words({0}))
        .record(WmfCreatePen, words({5, 0, 0}) + le32(0))
        .record(WmfSelectObject, words({0}))
        .record(WmfSelectObject, words({1}))
        .record(function, params)
        .bytes();
}

// The brush is created at index 1 and selected. Coordinates are device pixels of the 100 x 100
// frame.
QByteArray emfShape(quint32 type, const QByteArray &params)
{
    return Emf(QRect(0, 0, 100, 100))
        .record(EmfCreateBrush, longs({1, 0, colorRef(Qt::red), 0}))
        .record(EmfSelectObject, longs({1}))
        .record(EmfSelectObject, longs({0x80000008})) // the stock null pen
        .record(type, params)
        .bytes();
}

} // namespace

class TestMetafileImage : public QObject
{
    Q_OBJECT

private slots:
    void bitmapRecordsFillThePicture_data();
    void bitmapRecordsFillThePicture();
    void vectorRecordsDraw_data();
    void vectorRecordsDraw();
    void textIsDrawnInTheFontAndColourSelected_data();
    void textIsDrawnInTheFontAndColourSelected();
    void undrawableBytesGiveNoImage_data();
    void undrawableBytesGiveNoImage();
    void mutatedMetafilesNeverCrash();
};

// Each row draws the same 2 x 2 bitmap through a different record and coordinate space: 100 x 50
// windows for the stretching records, and 2 x 2 for those drawn one to one. WMF parameters run in
// reverse order, heights before widths, as the wmfWrappingBitmap comment lists.
void TestMetafileImage::bitmapRecordsFillThePicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray bitmap = fourColourDib();
    const QByteArray copy = le32(0x00CC0020);
    QTest::newRow("wmf StretchDIB") << wmfWrappingBitmap(bitmap, 100, 50);
    QTest::newRow("wmf DIBStretchBlt")
        << Wmf()
               .window(0, 0, 100, 50)
               .record(WmfDibStretchBlt, copy + words({2, 2, 0, 0, 50, 100, 0, 0}) + bitmap)
               .bytes();
    QTest::newRow("wmf SetDIBitsToDevice")
        << Wmf()
               .window(0, 0, 2, 2)
               .record(WmfSetDibToDev, words({0, 2, 0, 0, 0, 2, 2, 0, 0}) + bitmap)
               .bytes();
    QTest::newRow("wmf DIBBitBlt")
        << Wmf().window(0, 0, 2, 2).record(WmfDibBitBlt, copy + words({0, 0, 2, 2, 0, 0}) + bitmap).bytes();
    QTest::newRow("emf StretchDIBits") << emfWrappingBitmap(EmfStretchDiBits, bitmap, 100, 50);
    QTest::newRow("emf BitBlt") << emfWrappingBitmap(EmfBitBlt, bitmap, 2, 2);
    QTest::newRow("emf SetDIBitsToDevice") << emfWrappingBitmap(EmfSetDiBitsToDevice, bitmap, 2, 2);
}

// Whatever the metafile's own units, its bitmap covers the picture, the right way up.
void TestMetafileImage::bitmapRecordsFillThePicture()
{
    QFETCH(QByteArray, bytes);
    // 60 x 30 matches none of the metafiles' own sizes. Each probe sits 3 to 5 pixels in from a
    // corner, so every quadrant of the bitmap must cover a quarter of the image.
    const QImage image = rtf::drawMetafile(bytes, QSize(60, 30));
    QCOMPARE(image.size(), QSize(60, 30));
    QVERIFY(near(image.pixelColor(5, 3), Qt::red));
    QVERIFY(near(image.pixelColor(54, 3), Qt::green));
    QVERIFY(near(image.pixelColor(5, 26), Qt::blue));
    QVERIFY(near(image.pixelColor(54, 26), Qt::white));
}

void TestMetafileImage::vectorRecordsDraw_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QPoint>("outside"); // stays white

    // Pictures are 100 x 100 pixels. Windows metafile points are y first in most records.
    QTest::newRow("wmf rectangle") << wmfShape(WmfRectangle, words({150, 150, 110, 110})) << QPoint(30, 30)
                                   << QColor(Qt::red) << QPoint(60, 30);
    QTest::newRow("wmf ellipse") << wmfShape(WmfEllipse, words({200, 200, 100, 100})) << QPoint(50, 50)
                                 << QColor(Qt::red) << QPoint(3, 3);
    // The points are (100, 100), (200, 100) and (100, 200), a triangle over the top-left half;
    // (80, 80) falls on its far side.
    QTest::newRow("wmf polygon") << wmfShape(WmfPolygon, words({3, 100, 100, 200, 100, 100, 200}))
                                 << QPoint(20, 20) << QColor(Qt::red) << QPoint(80, 80);
    // Two triangles of three points each fill opposite corners. Pixel (90, 90) is unit (190, 190),
    // inside the second triangle, while the centre lies in neither.
    QTest::newRow("wmf polypolygon") << wmfShape(WmfPolyPolygon, words({2, 3, 3, 100, 100, 140, 100, 100, 140,
                                                                        200, 200, 160, 200, 200, 160}))
                                     << QPoint(90, 90) << QColor(Qt::red) << QPoint(50, 50);
    // MoveTo and LineTo take y first, so this is a horizontal line at y = 50 from x = 0 to 100.
    // With a 10-unit pen it covers (50, 52) but not (50, 30).
    QTest::newRow("wmf thick line") << Wmf()
                                           .window(0, 0, 100, 100)
                                           .record(WmfCreatePen, words({0, 10, 0}) + le32(colorRef(Qt::blue)))
                                           .record(WmfSelectObject, words({0}))
                                           .record(WmfMoveTo, words({50, 0}))
                                           .record(WmfLineTo, words({50, 100}))
                                           .bytes()
                                    << QPoint(50, 52) << QColor(Qt::blue) << QPoint(50, 30);
    // Polyline points are x first: (0, 20), (50, 20), (50, 100). The vertical leg at x = 50 covers
    // (50, 60), but nothing reaches (80, 60).
    QTest::newRow("wmf polyline") << Wmf()
                                         .window(0, 0, 100, 100)
                                         .record(WmfCreatePen, words({0, 10, 0}) + le32(colorRef(Qt::blue)))
                                         .record(WmfSelectObject, words({0}))
                                         .record(WmfPolyline, words({3, 0, 20, 50, 20, 50, 100}))
                                         .bytes()
                                  << QPoint(50, 60) << QColor(Qt::blue) << QPoint(80, 60);
    // A deleted object's slot is taken by the next one: the blue brush lands in slot 0.
    QTest::newRow("wmf object slots reused")
        << Wmf()
               .window(0, 0, 100, 100)
               .record(WmfCreatePalette, words({0x300, 0}))
               .record(WmfCreateBrush, words({0}) + le32(colorRef(Qt::red)) + words({0}))
               .record(WmfDeleteObject, words({0}))
               .record(WmfCreateBrush, words({0}) + le32(colorRef(Qt::blue)) + words({0}))
               .record(WmfSelectObject, words({0}))
               .record(WmfRectangle, words({100, 100, 0, 0}))
               .bytes()
        << QPoint(50, 50) << QColor(Qt::blue) << QPoint(-1, -1);

    // EMF rectangles are left, top, right, bottom in pixels, here 10 to 50.
    QTest::newRow("emf rectangle") << emfShape(EmfRectangle, longs({10, 10, 50, 50})) << QPoint(30, 30)
                                   << QColor(Qt::red) << QPoint(60, 30);
    QTest::newRow("emf ellipse") << emfShape(EmfEllipse, longs({0, 0, 100, 100})) << QPoint(50, 50)
                                 << QColor(Qt::red) << QPoint(3, 3);
    QTest::newRow("emf polygon16") << emfShape(EmfPolygon16,
                                               longs({0, 0, 100, 100, 3}) + words({0, 0, 100, 0, 0, 100}))
                                   << QPoint(20, 20) << QColor(Qt::red) << QPoint(80, 80);
    // Map mode 8 with a window of 1000 and a viewport of 100 divides logical units by ten, so x
    // from 500 to 1000 is the right half, pixels 50 to 100.
    QTest::newRow("emf anisotropic window and viewport")
        << Emf(QRect(0, 0, 100, 100))
               .record(EmfSetMapMode, longs({8}))
               .record(EmfSetWindowExt, longs({1000, 1000}))
               .record(EmfSetViewportExt, longs({100, 100}))
               .record(EmfCreateBrush, longs({1, 0, colorRef(Qt::red), 0}))
               .record(EmfSelectObject, longs({1}))
               .record(EmfRectangle, longs({500, 0, 1000, 1000}))
               .bytes()
        << QPoint(75, 50) << QColor(Qt::red) << QPoint(25, 50);
    // A window origin of −50 moves logical x 0 to pixel 50, so the rectangle from 0 to 50 fills
    // pixels 50 to 100.
    QTest::newRow("emf window origin") << Emf(QRect(0, 0, 100, 100))
                                              .record(EmfSetWindowOrg, longs({-50, 0}))
                                              .record(EmfCreateBrush, longs({1, 0, colorRef(Qt::red), 0}))
                                              .record(EmfSelectObject, longs({1}))
                                              .record(EmfRectangle, longs({0, 0, 50, 100}))
                                              .bytes()
                                       << QPoint(75, 50) << QColor(Qt::red) << QPoint(25, 50);
}

void TestMetafileImage::vectorRecordsDraw()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QPoint, inside);
    QFETCH(QColor, colour);
    QFETCH(QPoint, outside);
    const QImage image = rtf::drawMetafile(bytes, QSize(100, 100));
    QVERIFY(!image.isNull());
    QVERIFY2(near(image.pixelColor(inside), colour), qPrintable(image.pixelColor(inside).name()));
    // An outside point off the image, such as (−1, −1), means the shape is meant to cover
    // everything, so no white check is made.
    if (image.valid(outside))
        QVERIFY2(near(image.pixelColor(outside), Qt::white), qPrintable(image.pixelColor(outside).name()));
}

void TestMetafileImage::textIsDrawnInTheFontAndColourSelected_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray face("DejaVu Sans");
    // The face name field is 32 bytes, padded with zeros after the name.
    face.append(QByteArray(32 - face.size(), '\0'));
    // A 40-unit font, green text, transparent background, text at (10, 10) from its top.
    QTest::newRow("wmf TextOut") << Wmf()
                                        .window(0, 0, 100, 100)
                                        .record(WmfCreateFont,
                                                words({-40, 0, 0, 0, 700}) + QByteArray(8, '\0') + face)
                                        .record(WmfSelectObject, words({0}))
                                        .record(WmfSetTextColor, le32(colorRef(Qt::green)))
                                        .record(WmfSetBkMode, words({1}))
                                        .record(WmfTextOut, words({4}) + "HHHH" + words({10, 10}))
                                        .bytes();
    // The EMF face is 32 UTF-16 characters, so it is padded to 64 bytes.
    QByteArray wideFace;
    for (const char c : QByteArray("DejaVu Sans"))
        wideFace += le16(c);
    wideFace.append(QByteArray(64 - wideFace.size(), '\0'));
    QByteArray text;
    for (const char c : QByteArray("HHHH"))
        text += le16(c);
    // Reference point, characters, offset of the string, options, rectangle, offset of widths.
    const QByteArray emfText = longs({0, 0, 100, 100, 1, 0, 0, 10, 10, 4, 76, 0, 0, 0, 0, 0, 0}) + text;
    QTest::newRow("emf ExtTextOutW") << Emf(QRect(0, 0, 100, 100))
                                            .record(EmfCreateFont,
                                                    longs({1, -40, 0, 0, 0, 700, 0, 0}) + wideFace)
                                            .record(EmfSelectObject, longs({1}))
                                            .record(24 /* text colour */, le32(colorRef(Qt::green)))
                                            .record(18 /* background mode */, longs({1}))
                                            .record(EmfExtTextOutW, emfText)
                                            .bytes();
}

// Text at (10, 10), 40 units high in a 100-unit window, must stay inside the box x ≥ 8, 8 ≤ y <
// 55. Every drawn pixel must lean green, and more than 100 must be drawn.
void TestMetafileImage::textIsDrawnInTheFontAndColourSelected()
{
    QFETCH(QByteArray, bytes);
    const QImage image = rtf::drawMetafile(bytes, QSize(100, 100));
    QVERIFY(!image.isNull());
    int inBox = 0;
    int elsewhere = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == Qt::white)
                continue;
            QVERIFY2(c.green() > c.red() && c.green() > c.blue(),
                     qPrintable(c.name())); // green, or its smoothed edge
            (x >= 8 && y >= 8 && y < 55 ? inBox : elsewhere)++;
        }
    }
    QVERIFY(inBox > 100);
    QCOMPARE(elsewhere, 0);
}

void TestMetafileImage::undrawableBytesGiveNoImage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray bitmap = fourColourDib();
    // Bytes 4 to 7 of the header hold the width; here it becomes 100000 while the pixel data still
    // covers two columns.
    QByteArray huge = bitmap;
    huge.replace(4, 4, le32(100000));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no metafile") << QByteArray("GIF89a, or any other bytes at all");
    QTest::newRow("wmf with nothing to draw")
        << Wmf().window(0, 0, 10, 10).record(0x0103, words({8})).bytes();
    // Colour use 1 asks for palette indices instead of the bitmap's own 24-bit colours.
    QTest::newRow("wmf bitmap in palette indices")
        << Wmf()
               .window(0, 0, 2, 2)
               .record(WmfStretchDib, le32(0xCC0020) + words({1, 2, 2, 0, 0, 2, 2, 0, 0}) + bitmap)
               .bytes();
    // Fifty bytes keep the 40-byte header but only 10 bytes of pixels, less than the two 8-byte
    // rows a 2-pixel-wide bitmap needs.
    QTest::newRow("wmf bitmap cut short") << wmfWrappingBitmap(bitmap.left(50), 2, 2);
    QTest::newRow("wmf bitmap claiming 100000 columns") << wmfWrappingBitmap(huge, 2, 2);
    QTest::newRow("wmf polygon counting past its record")
        << wmfShape(WmfPolygon, words({30000, 0, 0, 10, 10}));
    // The first record starts after the 18-byte header, so this overwrites its size with
    // 0x7FFFFFFF words.
    QTest::newRow("wmf record longer than the file")
        << Wmf().window(0, 0, 10, 10).bytes().replace(18, 4, le32(0x7FFFFFFF));
    QTest::newRow("emf header alone") << Emf(QRect(0, 0, 10, 10)).bytes();
    // The header and bits offsets (9999, 99999) point far past the end of the record.
    QTest::newRow("emf bitmap outside its record")
        << Emf(QRect(0, 0, 2, 2))
               .record(EmfStretchDiBits,
                       longs({0, 0, 1, 1, 0, 0, 0, 0, 2, 2, 9999, 40, 99999, 16, 0, 0xCC0020, 2, 2}))
               .bytes();
    QTest::newRow("emf polyline counting past its record")
        << Emf(QRect(0, 0, 10, 10)).record(EmfPolyline, longs({0, 0, 9, 9, 0x40000000, 1, 1, 5, 5})).bytes();
}

// Nothing drawn: the caller keeps its grey frame.
void TestMetafileImage::undrawableBytesGiveNoImage()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(rtf::drawMetafile(bytes, QSize(20, 20)).isNull());
}

// Starts from four valid pictures, one of them an ellipse at the extremes of the 32-bit range.
// Each picture gets 400 rounds of 1 to 6 random edits: one in three removes 1 to 8 bytes, and the
// rest overwrite one byte, half of them with 0xFF. The fixed seed 31 makes every run repeat the
// same mutants.
void TestMetafileImage::mutatedMetafilesNeverCrash()
{
    const QList<QByteArray> seeds = {
        wmfWrappingBitmap(fourColourDib(), 100, 50),
        emfWrappingBitmap(EmfStretchDiBits, fourColourDib(), 100, 50),
        wmfShape(WmfPolyPolygon,
                 words({2, 3, 3, 100, 100, 140, 100, 100, 140, 200, 200, 160, 200, 200, 160})),
        emfShape(EmfEllipse, longs({-2147483647, -2147483647, 2147483647, 2147483647})),
    };
    QRandomGenerator random(31);
    int drawn = 0;
    for (const QByteArray &seed : seeds) {
        for (int round = 0; round < 400; ++round) {
            QByteArray mutated = seed;
            for (int e = 1 + random.bounded(6); e > 0; --e) {
                const int at = random.bounded(int(mutated.size()));
                if (random.bounded(3) == 0)
                    mutated.remove(at, 1 + random.bounded(8));
                else
                    mutated[at] = char(random.bounded(2) ? 0xFF : random.bounded(256));
                // Stopping on an empty array keeps bounded from being called with a size of 0.
                if (mutated.isEmpty())
                    break;
            }
            const QImage image = rtf::drawMetafile(mutated, QSize(40, 20));
            QVERIFY(image.isNull() || image.size() == QSize(40, 20));
            drawn += image.isNull() ? 0 : 1;
        }
    }
    // At least one damaged file must still draw, so the test cannot pass with the renderer
    // refusing everything.
    QVERIFY(drawn > 0);
}

QTEST_MAIN(TestMetafileImage)
#include "tst_metafile_image.moc"
