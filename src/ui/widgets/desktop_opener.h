#pragma once

#include <QUrl>

#include <functional>

namespace tj {

// Hands a file to the program the desktop associates with its type. The outcome is not
// examined: without such a program nothing further happens.
void openWithDesktop(const QUrl &url);

// Replaces the desktop call (tests record the request instead); an empty function restores it.
void setDesktopOpener(std::function<void(const QUrl &)> opener);

} // namespace tj
