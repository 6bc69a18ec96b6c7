#include "store/sql_util.h"

#include <QDate>
#include <QSqlError>

namespace tj {

bool execQuery(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

bool execStatement(QSqlQuery &query, const QString &text, const QVariantMap &bindings, QString *error)
{
    if (!query.prepare(text)) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it)
        query.bindValue(it.key(), it.value());
    return execQuery(query, error);
}

bool readStoredBool(const QVariant &value, bool fallback)
{
    if (value.isNull())
        return fallback;
    const QString text = value.toString().trimmed();
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? number != 0.0 : fallback;
}

QDate readStoredDate(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return date;
    bool ok = false;
    const double julian = text.toDouble(&ok);
    if (ok && julian > 0)
        return QDate::fromJulianDay(static_cast<qint64>(julian + 0.5));
    return QDate();
}

QString storedDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace tj
