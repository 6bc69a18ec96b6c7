#pragma once

#include <QRect>
#include <QSize>

// Where a window goes on a screen, as plain rectangles so the rules are testable without one.
namespace tj {

// The designed size where it fits the available area, else as much of it as fits, centred in
// the available area.
QRect initialWindowRect(QSize designed, const QRect &available);

// A remembered window rectangle moved and shrunk until it lies wholly inside the available area
// of the screen it lands on.
QRect clampWindowRect(const QRect &window, const QRect &available);

} // namespace tj
