#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace tj {

inline constexpr auto kUpdateHostKey = "UpdateHost";
inline constexpr auto kDefaultUpdateHost = "updates.tolvanejournal.org";
inline constexpr auto kVersionFilePath = "/tolvanejournal/version.txt";

// The address of the version file on the update server: always HTTPS.
QUrl versionFileUrl(const QString &host);

// The host of the update server from settings.ini; the first time the key is written with its
// default so that a user or a packager can change it there.
QString updateHost(const QString &homePath);

// Asks the update server for the newest version. The request bypasses caches, refuses redirects
// to a less safe address, gives up after a time-out, and keeps at most the first 1024 bytes.
// The window keeps painting meanwhile: the wait runs a local event loop.
class UpdateChecker
{
public:
    // With a `waitParent`, a window over it says what is awaited and offers Cancel.
    explicit UpdateChecker(QUrl versionUrl, int timeoutMs = 10000, QWidget *waitParent = nullptr);

    // The version text, trimmed of blanks and control characters; empty on any failure: no
    // answer, a time-out, a TLS error, a status other than 200 or an empty body, or Cancel.
    QString remoteVersion() const;

    // "A new version (…) is available! Please update.", "You are using the latest version." or
    // "Could not check for updates.", for the running program's version; empty after Cancel.
    QString checkForUpdates(const QString &currentVersion) const;

private:
    QUrl m_url;
    int m_timeoutMs;
    QPointer<QWidget> m_waitParent;
    mutable bool m_cancelled = false;
};

} // namespace tj
