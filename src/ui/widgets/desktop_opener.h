#pragma once

#include <QUrl>

#include <functional>

namespace tj {

// Hands a file to the program the desktop associates with its type. False when the desktop has
// nothing to hand it to (no opener such as xdg-open installed); what the program then does with
// the file is not followed.
bool openWithDesktop(const QUrl &url);

// Replaces the desktop call (tests record the request instead); an empty function restores it.
void setDesktopOpener(std::function<bool(const QUrl &)> opener);

} // namespace tj
