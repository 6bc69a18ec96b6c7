#include "ui/settings/update_checker.h"

#include "core/app_settings.h"
#include "core/ini_file.h"
#include "core/text_decoding.h"
#include "core/version_compare.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace tj {

namespace {

constexpr qint64 kMaxVersionBytes = 1024;

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32 || c.category() == QChar::Other_Control;
}

QString trimBlanksAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QUrl versionFileUrl(const QString &host)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(QString::fromLatin1(kVersionFilePath));
    return url;
}

QString updateHost(const QString &homePath)
{
    IniFile settings(settingsFilePath(homePath));
    const auto stored =
        settings.value(QString::fromLatin1(kSettingsSection), QString::fromLatin1(kUpdateHostKey));
    if (stored && !stored->isEmpty())
        return *stored;
    const QString host = QString::fromLatin1(kDefaultUpdateHost);
    if (!stored) // an empty value the user wrote stays; only a missing key is filled in
        settings.writeString(QString::fromLatin1(kSettingsSection), QString::fromLatin1(kUpdateHostKey), host,
                             nullptr);
    return host;
}

UpdateChecker::UpdateChecker(QUrl versionUrl, int timeoutMs, QWidget *waitParent)
    : m_url(std::move(versionUrl)), m_timeoutMs(timeoutMs), m_waitParent(waitParent)
{
}

QString UpdateChecker::remoteVersion() const
{
    // Only HTTPS leaves the machine; plain HTTP is accepted on the loopback address alone.
    const bool loopback = QHostAddress(m_url.host()).isLoopback();
    if (m_url.scheme() != QLatin1String("https") && !loopback)
        return QString();

    // A proxy the system names is used, as by every other program the trader runs.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager network;
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TolvaneJournal"));
    request.setTransferTimeout(m_timeoutMs);

    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The first bytes are all a version needs: the rest of a long (or endless) body is never read.
    QByteArray body;
    bool enough = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->read(kMaxVersionBytes - body.size());
        if (body.size() >= kMaxVersionBytes && !enough) {
            enough = true;
            reply->abort();
        }
    });
    // The time-out covers the whole check: a server that sends a byte now and then does not
    // keep it waiting.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(m_timeoutMs);
    m_cancelled = false;
    std::unique_ptr<QProgressDialog> waiting;
    if (m_waitParent) {
        // Modal over the window: Cancel is the one thing to click while the server is asked.
        waiting = std::make_unique<QProgressDialog>(
            QStringLiteral("Asking the update server for the newest version…"), QStringLiteral("Cancel"), 0,
            0, m_waitParent);
        waiting->setObjectName(QStringLiteral("dlgUpdateCheck"));
        waiting->setWindowModality(Qt::WindowModal);
        waiting->setMinimumDuration(0);
        QObject::connect(waiting.get(), &QProgressDialog::canceled, reply, [this, reply] {
            m_cancelled = true;
            reply->abort();
        });
        waiting->show();
    }
    if (!reply->isFinished())
        loop.exec(waiting ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    waiting.reset();

    QString version;
    if (m_cancelled) {
        delete reply;
        return version;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool secureEnough = reply->url().scheme() == m_url.scheme();
    if ((reply->error() == QNetworkReply::NoError || enough) && status == 200 && secureEnough) {
        if (!enough)
            body += reply->read(kMaxVersionBytes - body.size());
        version = trimBlanksAndControls(decodeText(body));
    }
    delete reply;
    return version;
}

QString UpdateChecker::checkForUpdates(const QString &currentVersion) const
{
    // Only a version number is shown: any other answer (a page, a link, junk) is no answer.
    static const QRegularExpression versionNumber(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    const QString remote = remoteVersion();
    if (m_cancelled)
        return QString();
    if (!versionNumber.match(remote).hasMatch())
        return QStringLiteral("Could not check for updates.");
    if (isNewerVersion(currentVersion, remote))
        return QStringLiteral("A new version (") + remote + QStringLiteral(") is available! Please update.");
    return QStringLiteral("You are using the latest version.");
}

} // namespace tj
