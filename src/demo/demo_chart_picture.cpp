/*
 * Generates a random five-minute session of 78 candles and paints it as a PNG: grid lines, wick
 * and body per candle, and a running average of the closes. Every random choice comes from the
 * caller's generator.
 */
#include "demo/demo_chart_picture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 640;
constexpr int kCandles = 78; // a regular session in five-minute bars
constexpr int kMargin = 24;

struct Candle
{
    double open;
    double high;
    double low;
    double close;
};

QVector<Candle> randomSession(QRandomGenerator &random, double startPrice, double tickSize)
{
    QVector<Candle> candles;
    candles.reserve(kCandles);
    double price = startPrice;
    // Drift lies in [-1, 1) ticks per bar. Each bar adds noise of up to ±7 ticks and wicks of 0 to
    // 5 ticks on each side. Prices are not snapped to the tick grid.
    double drift = (random.generateDouble() - 0.5) * 2.0; // ticks per bar: a trend or a range day
    for (int i = 0; i < kCandles; ++i) {
        const double move = (drift + (random.generateDouble() - 0.5) * 14.0) * tickSize;
        const double open = price;
        const double close = price + move;
        const double high = std::max(open, close) + random.bounded(6) * tickSize;
        const double low = std::min(open, close) - random.bounded(6) * tickSize;
        candles.append({open, high, low, close});
        price = close;
        // About one bar in twenty flips the drift.
        if (random.bounded(20) == 0)
            drift = -drift; // the session turns
    }
    return candles;
}

} // namespace

QByteArray paintDemoChart(QRandomGenerator &random, double startPrice, double tickSize)
{
    const QVector<Candle> candles = randomSession(random, startPrice, tickSize);
    double high = candles.first().high;
    double low = candles.first().low;
    for (const Candle &candle : candles) {
        high = std::max(high, candle.high);
        low = std::min(low, candle.low);
    }
    // The range is at least one tick, so a flat session never divides by zero in yOf.
    const double range = std::max(high - low, tickSize);
    // Maps the session high to the top margin and the low to the bottom margin, with higher prices
    // drawn higher.
    const auto yOf = [&](double price) { return kMargin + (high - price) / range * (kHeight - 2 * kMargin); };
    const double step = double(kWidth - 2 * kMargin) / kCandles;

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(0x0f, 0x17, 0x2a));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(QPen(QColor(0x1e, 0x29, 0x3b), 1));
    // Seven inner lines split the plot height into eight bands.
    for (int i = 1; i < 8; ++i) {
        const int y = kMargin + i * (kHeight - 2 * kMargin) / 8;
        painter.drawLine(kMargin, y, kWidth - kMargin, y);
    }

    const QColor up(0x33, 0xb3, 0xff);
    const QColor down(0xf8, 0x71, 0x71);
    QPainterPath average;
    double sum = 0.0;
    for (int i = 0; i < candles.size(); ++i) {
        const Candle &candle = candles.at(i);
        const double x = kMargin + (i + 0.5) * step;
        // A close equal to the open is drawn in the up colour.
        const QColor colour = candle.close >= candle.open ? up : down;
        painter.setPen(QPen(colour, 1.2));
        painter.drawLine(QPointF(x, yOf(candle.high)), QPointF(x, yOf(candle.low)));
        const double top = yOf(std::max(candle.open, candle.close));
        const double bottom = yOf(std::min(candle.open, candle.close));
        // The body is at least one pixel tall so an unchanged bar still shows; it takes 70 % of
        // the bar's slot.
        painter.fillRect(QRectF(x - step * 0.35, top, step * 0.7, std::max(bottom - top, 1.0)), colour);

        // The running average of the closes, as a trader's VWAP-like guide line.
        sum += candle.close;
        // Mean of the closes so far: after closes 10, 12 and 14, the point sits at 12.
        const QPointF point(x, yOf(sum / (i + 1)));
        if (i == 0)
            average.moveTo(point);
        else
            average.lineTo(point);
    }
    painter.setPen(QPen(QColor(0xfa, 0xcc, 0x15), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(average);
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encodes the image as PNG into the byte array through the in-memory buffer.
    image.save(&buffer, "PNG");
    return png;
}

} // namespace tj
