/*
 * Opens URLs through the desktop unless a replacement has been set; the replacement is one static
 * shared by every call.
 */
#include "ui/widgets/desktop_opener.h"

#include <QDesktopServices>

namespace tj {

namespace {

std::function<bool(const QUrl &)> &opener()
{
    static std::function<bool(const QUrl &)> instance;
    return instance;
}

} // namespace

bool openWithDesktop(const QUrl &url)
{
    // An empty function means no replacement is set.
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

void setDesktopOpener(std::function<bool(const QUrl &)> replacement)
{
    opener() = std::move(replacement);
}

} // namespace tj
