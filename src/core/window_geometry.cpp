/*
 * Computes window rectangles that fit inside a screen's available area: a centred first placement,
 * and a clamp for remembered positions.
 */
#include "core/window_geometry.h"

#include <algorithm>

namespace tj {

QRect initialWindowRect(QSize designed, const QRect &available)
{
    const QSize size = designed.boundedTo(available.size());
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(available.center());
    return clampWindowRect(rect, available);
}

QRect clampWindowRect(const QRect &window, const QRect &available)
{
    if (available.isEmpty())
        return window;
    const QSize size = window.size().boundedTo(available.size());
    // The +1 is needed because QRect::right() is left + width − 1. The upper bound is never below
    // the lower one, because the size was first shrunk to fit. Example: available x 0 to 1919,
    // width 800, gives a left edge between 0 and 1120.
    const int left = std::clamp(window.left(), available.left(), available.right() + 1 - size.width());
    const int top = std::clamp(window.top(), available.top(), available.bottom() + 1 - size.height());
    return QRect(QPoint(left, top), size);
}

} // namespace tj
