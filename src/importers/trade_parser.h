#pragma once

#include "importers/parsed_fill.h"
#include "importers/parsed_trade.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tj {

class DateScan;

// What one line of an export holds: a trade (LineOutcome::Kind::Trade) or a fill (Kind::Fill).
struct ParsedRow
{
    ParsedTrade trade;
    ParsedFill fill;
};

// Turns the lines of one kind of export into closed trades or fills, without a journal. An import
// reads the file twice: scanLine() over every line to gather the dates and accounts, then
// readLine() over every line again, once the date format is known. Lines are numbered from 1,
// blank ones included.
class TradeParser
{
public:
    virtual ~TradeParser() = default;

    // First pass: the dates of the line (its header is found here too).
    virtual void scanLine(QStringView line, int lineNumber, DateScan *scan) = 0;
    // After the first pass: a message that stops the import before anything is filed, or empty.
    virtual QString checkScan(const DateScan &scan) const = 0;
    // Whether the dates need a format chosen from the scan (else they are read in the file's own).
    virtual bool needsDateFormat() const { return false; }
    virtual void setDateFormat(const QString &) {}

    // Second pass: one line.
    virtual LineOutcome readLine(QStringView line, int lineNumber, ParsedRow *row) = 0;

    // The accounts the file names, in the order the first pass met them.
    const QStringList &fileAccounts() const { return m_accounts; }

protected:
    void noteAccount(QStringView account)
    {
        const QStringView name = account.trimmed();
        // An export lists an account's rows together: most rows name the account of the row before.
        if (name.isEmpty() || name == m_lastAccount)
            return;
        m_lastAccount = name.toString();
        if (!m_accountSet.contains(m_lastAccount)) {
            m_accountSet.insert(m_lastAccount);
            m_accounts.append(m_lastAccount);
        }
    }

private:
    QStringList m_accounts;
    QSet<QString> m_accountSet;
    QString m_lastAccount; // the account noted last
};

} // namespace tj
