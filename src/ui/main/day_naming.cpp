/*
 * Builds the names that confirmation questions give a day and its account, reading the journal's
 * account list only when the account is not 0.
 */
#include "ui/main/day_naming.h"

#include "core/account_selection.h"
#include "store/lookup_repositories.h"

#include <QLocale>

namespace tj {

QString accountTitle(const QSqlDatabase &db, qint64 idNoAccount)
{
    QVector<Account> accounts;
    QString error;
    if (idNoAccount != 0)
        AccountRepository(db).list(&accounts, &error);
    return accountName(accounts, idNoAccount);
}

QString dayTitle(const QSqlDatabase &db, const Day &day)
{
    // The C locale keeps the month abbreviation the same whatever the system language is.
    return QLocale::c().toString(day.date, QStringLiteral("d MMM yyyy")) + QStringLiteral(" · ") +
           accountTitle(db, day.idNoAccount);
}

} // namespace tj
