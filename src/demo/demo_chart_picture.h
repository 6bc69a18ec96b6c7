#pragma once

#include <QByteArray>
#include <QRandomGenerator>

namespace tj {

// A candlestick chart of a made-up session as a complete PNG file, painted without any text so
// that it needs no fonts. The generator decides the price path, so a seeded generator always
// gives the same picture.
QByteArray paintDemoChart(QRandomGenerator &random, double startPrice, double tickSize);

} // namespace tj
