#pragma once

#include <QList>
#include <QPointF>

namespace tj {

// Thins a line for drawing to what the screen can show of it. The x values are mapped onto pixel
// positions; of the points falling in one pixel column it keeps the first, the lowest, the
// highest and the last, in their order; of a level stretch, its two ends. A line through them
// covers the same pixels as the whole line and keeps every extreme, while the chart lays out and
// strokes a few points per column instead of one per day. A column of four points or fewer keeps
// them all, and a line with no such column comes back unchanged.
class LineDecimator
{
public:
    // x = xFirst falls on pixel position pixelFirst, x = xLast on pixelLast (in device pixels).
    // An empty span on either side thins nothing.
    LineDecimator(double xFirst, double xLast, double pixelFirst, double pixelLast);

    // The points in ascending x.
    QList<QPointF> thin(const QList<QPointF> &points) const;

private:
    double m_xFirst;
    double m_pixelFirst;
    double m_pixelsPerX = 0.0;
};

} // namespace tj
