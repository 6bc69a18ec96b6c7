#pragma once

#include "core/journal_types.h"

#include <QSqlDatabase>
#include <QVector>

#include <optional>

namespace tj {

// Instruments, listed by name from Z to A.
class MarketRepository
{
public:
    explicit MarketRepository(QSqlDatabase db) : m_db(std::move(db)) {}
    bool list(QVector<Market> *markets, QString *error) const;
    // The first market whose TickId equals the symbol.
    bool findByTickId(const QString &tickId, std::optional<Market> *market, QString *error) const;
    bool insert(Market *market, QString *error);
    bool update(const Market &market, QString *error);
    bool remove(qint64 idNoMarket, QString *error);

private:
    QSqlDatabase m_db;
};

// Trade setups, listed by name from A to Z.
class SetupRepository
{
public:
    explicit SetupRepository(QSqlDatabase db) : m_db(std::move(db)) {}
    bool list(QVector<Setup> *setups, QString *error) const;
    bool insert(const Setup &setup, QString *error);

private:
    QSqlDatabase m_db;
};

// Trading accounts, listed by name, then id.
class AccountRepository
{
public:
    explicit AccountRepository(QSqlDatabase db) : m_db(std::move(db)) {}
    bool list(QVector<Account> *accounts, QString *error) const;
    // An account stored without an activity flag is active.
    bool insert(Account *account, std::optional<bool> isActive, QString *error);
    bool update(const Account &account, QString *error);
    // The name is cut to its column's width.
    bool rename(qint64 idNoAccount, const QString &name, QString *error);
    // A stored 0, empty or false becomes 1, anything else 0. Account 0 is never deactivated.
    bool toggleActive(qint64 idNoAccount, QString *error);
    // Deletes the account with its days, their trades and their charts, all or nothing.
    bool deleteCascade(qint64 idNoAccount, QString *error);
    // Account 0 holds the days filed under "All" and is never deleted.
    static bool mayDelete(qint64 idNoAccount, QString *error);
    // Account 0 is "All" in every window and keeps that name.
    static bool mayRename(qint64 idNoAccount, QString *error);

private:
    QSqlDatabase m_db;
};

} // namespace tj
