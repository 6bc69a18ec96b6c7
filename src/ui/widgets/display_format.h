#pragma once

#include <Qt>

namespace tj {

// The role under which list models give the raw result of a row, for the result colouring.
inline constexpr int ResultValueRole = Qt::UserRole + 1;

} // namespace tj
