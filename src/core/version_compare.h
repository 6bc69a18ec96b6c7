#pragma once

#include <QString>

namespace tj {

// True when the remote version text names a newer version than the current one. Both texts are
// split at dots and padded with "0" parts to four; the first four parts are compared in order as
// whole numbers. A part that is not a whole number makes the answer false; parts after the
// fourth are not compared.
bool isNewerVersion(const QString &current, const QString &remote);

} // namespace tj
