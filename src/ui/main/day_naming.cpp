#include "ui/main/day_naming.h"

#include "store/lookup_repositories.h"

#include <QLocale>

namespace tj {

QString accountTitle(const QSqlDatabase &db, qint64 idNoAccount)
{
    if (idNoAccount == 0)
        return QStringLiteral("All");
    QVector<Account> accounts;
    QString error;
    AccountRepository(db).list(&accounts, &error);
    for (const Account &account : std::as_const(accounts)) {
        if (account.idNoAccount == idNoAccount)
            return account.description;
    }
    return QStringLiteral("account %1").arg(idNoAccount);
}

QString dayTitle(const QSqlDatabase &db, const Day &day)
{
    return QLocale::c().toString(day.date, QStringLiteral("d MMM yyyy")) + QStringLiteral(" · ") +
           accountTitle(db, day.idNoAccount);
}

} // namespace tj
