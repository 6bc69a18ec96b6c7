#pragma once

#include "core/journal_types.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tj {

// The journal accounts the trades of a file's accounts go to. Each file account keeps the journal
// account last chosen for it (ImportAccounts, a table of the journal's own), as long as that
// account is still active.
class ImportAccountMap
{
public:
    explicit ImportAccountMap(QSqlDatabase db) : m_db(std::move(db)) {}

    // The journal's active accounts, for the choice.
    bool activeAccounts(QVector<Account> *accounts, QString *error) const;

    // For each file account: the account remembered for it, else an active account of the same
    // name (case ignored), else a new one.
    bool propose(const QStringList &fileAccounts, QList<ImportAccountChoice> *choices, QString *error) const;

    // Creates the new accounts, remembers every choice and returns the journal account of each file
    // account; the names of the accounts created go to `created`. Runs inside the caller's
    // transaction, so an import that is undone takes its new accounts with it.
    bool apply(const QList<ImportAccountChoice> &choices, QHash<QString, qint64> *accountIds,
               QStringList *created, QString *error);

private:
    bool ensureTable(QString *error);

    QSqlDatabase m_db;
};

} // namespace tj
