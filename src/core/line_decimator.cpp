#include "core/line_decimator.h"

#include <algorithm>
#include <cmath>

namespace tj {

LineDecimator::LineDecimator(double xFirst, double xLast, double pixelFirst, double pixelLast)
    : m_xFirst(xFirst), m_pixelFirst(pixelFirst)
{
    if (xLast > xFirst && pixelLast > pixelFirst)
        m_pixelsPerX = (pixelLast - pixelFirst) / (xLast - xFirst);
}

QList<QPointF> LineDecimator::thin(const QList<QPointF> &points) const
{
    if (m_pixelsPerX <= 0.0 || points.size() <= 4)
        return points;
    const auto columnOf = [this](const QPointF &point) {
        return std::floor(m_pixelFirst + (point.x() - m_xFirst) * m_pixelsPerX);
    };
    QList<QPointF> kept;
    qsizetype first = 0;
    while (first < points.size()) {
        // The run of points in the column of points[first].
        const double column = columnOf(points[first]);
        qsizetype lowest = first;
        qsizetype highest = first;
        qsizetype last = first;
        while (last + 1 < points.size() && columnOf(points[last + 1]) == column) {
            ++last;
            if (points[last].y() < points[lowest].y())
                lowest = last;
            if (points[last].y() > points[highest].y())
                highest = last;
        }
        if (last - first < 4) {
            // Four points or fewer: all of them, as they are.
            for (qsizetype i = first; i <= last; ++i)
                kept.append(points[i]);
        } else {
            // The lowest and the highest in their order, unless they are the run's ends.
            const qsizetype inner[2] = {std::min(lowest, highest), std::max(lowest, highest)};
            qsizetype previous = first;
            kept.append(points[first]);
            for (const qsizetype i : inner) {
                if (i > previous && i < last) {
                    kept.append(points[i]);
                    previous = i;
                }
            }
            kept.append(points[last]);
        }
        first = last + 1;
    }
    if (kept.size() == points.size())
        return points; // nothing thinned: share the caller's list
    // A level stretch over several columns (a running peak between two highs) draws as one
    // segment: only its ends stay.
    qsizetype end = 0; // kept[0, end) is the line so far
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QPointF point = kept[i];
        if (end >= 2 && kept[end - 1].y() == kept[end - 2].y() && point.y() == kept[end - 1].y())
            kept[end - 1] = point; // the stretch goes on: move its end
        else
            kept[end++] = point;
    }
    kept.resize(end);
    return kept;
}

} // namespace tj
