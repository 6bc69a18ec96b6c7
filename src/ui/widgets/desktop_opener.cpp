#include "ui/widgets/desktop_opener.h"

#include <QDesktopServices>

namespace tj {

namespace {

std::function<void(const QUrl &)> &opener()
{
    static std::function<void(const QUrl &)> instance;
    return instance;
}

} // namespace

void openWithDesktop(const QUrl &url)
{
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
}

void setDesktopOpener(std::function<void(const QUrl &)> replacement)
{
    opener() = std::move(replacement);
}

} // namespace tj
