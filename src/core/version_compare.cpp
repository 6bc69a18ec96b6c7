/*
 * Decides whether a dotted remote version text is newer than the current one, comparing four parts
 * as whole numbers.
 */
#include "core/version_compare.h"

#include <QStringList>

namespace tj {

namespace {

constexpr int kComparedParts = 4;

QStringList versionParts(const QString &text)
{
    QStringList parts = text.split(QLatin1Char('.'));
    // Missing parts count as 0: "1.2" compares as 1, 2, 0, 0.
    while (parts.size() < kComparedParts)
        parts.append(QStringLiteral("0"));
    return parts;
}

} // namespace

bool isNewerVersion(const QString &current, const QString &remote)
{
    const QStringList currentParts = versionParts(current);
    const QStringList remoteParts = versionParts(remote);
    for (int i = 0; i < kComparedParts; ++i) {
        bool currentOk = false;
        bool remoteOk = false;
        const qlonglong currentPart = currentParts.at(i).trimmed().toLongLong(&currentOk);
        const qlonglong remotePart = remoteParts.at(i).trimmed().toLongLong(&remoteOk);
        // Any non-numeric part ends with false: "1.2-beta" fails on "2-beta". Numbers compare by
        // value, so "1.10" is newer than "1.2".
        if (!currentOk || !remoteOk)
            return false;
        if (remotePart != currentPart)
            return remotePart > currentPart;
    }
    return false;
}

} // namespace tj
