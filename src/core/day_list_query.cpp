#include "core/day_list_query.h"

#include "core/tag_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace tj {

bool meansAllAccounts(const QStringList &selectedAccounts)
{
    return selectedAccounts.isEmpty() || selectedAccounts.contains(QStringLiteral("0"));
}

QString accountCondition(const QStringList &selectedAccounts, const QString &column)
{
    if (meansAllAccounts(selectedAccounts))
        return QStringLiteral(" AND %1 IN (SELECT IdNoAccount FROM Accounts WHERE isActive = 1)").arg(column);
    QStringList ids;
    for (const QString &entry : selectedAccounts) {
        bool ok = false;
        const qint64 id = entry.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(QString::number(id));
    }
    return QStringLiteral(" AND %1 IN (%2)").arg(column, ids.join(u','));
}

QStringList tagFilterTerms(const QString &tagFilterText)
{
    QStringList terms;
    QSet<QString> seen;
    for (QString tag : splitCommaText(tagFilterText)) {
        tag.remove(QChar(0));
        if (!tag.isEmpty() && !seen.contains(tag)) {
            seen.insert(tag);
            terms.append(tag);
        }
    }
    return terms;
}

namespace {

enum class DayOrder
{
    ByMonth,
    None
};

SqlStatement dayListStatement(const DayListFilter &filter, DayOrder order)
{
    SqlStatement statement;
    QStringList lines;
    lines << QStringLiteral("SELECT IdNoDays, DayNo, MonthNo, YearNo, Date, Tags, Description, SumTrades,"
                            " IdNoAccount FROM DAYS WHERE 1=1");
    switch (filter.range) {
    case DisplayRange::Month:
        lines << QStringLiteral(" AND MONTHNO = :MonthNo AND YEARNO = :YearNo");
        statement.bindings.insert(QStringLiteral(":MonthNo"), filter.month);
        statement.bindings.insert(QStringLiteral(":YearNo"), filter.year);
        break;
    case DisplayRange::Year:
        lines << QStringLiteral(" AND YEARNO = :YearNo");
        statement.bindings.insert(QStringLiteral(":YearNo"), filter.year);
        break;
    case DisplayRange::All:
        break;
    }
    // A unary plus keeps SQLite off the account index: most days of a journal are in active accounts.
    lines << accountCondition(filter.selectedAccounts, order == DayOrder::None
                                                           ? QStringLiteral("+IdNoAccount")
                                                           : QStringLiteral("IdNoAccount"));
    if (filter.tagFilterOn) {
        const QStringList tags = tagFilterTerms(filter.tagFilterText);
        if (!tags.isEmpty()) {
            // The tags travel as one bound JSON array, read once into a table: the statement is the
            // same for any tag text and any number of tags. A tag holding a double quote is stored
            // with the quote doubled (O"Neil as "O""Neil"), so it is looked for in that form too.
            lines.prepend(QStringLiteral(
                "WITH FilterTags(Tag) AS MATERIALIZED (SELECT value FROM json_each(:TagFilter))"));
            lines << QStringLiteral(
                " AND NOT EXISTS (SELECT 1 FROM FilterTags WHERE IFNULL(INSTR(DAYS.Tags, Tag), 0) = 0"
                " AND IFNULL(INSTR(DAYS.Tags, REPLACE(Tag, '\"', '\"\"')), 0) = 0)");
            statement.bindings.insert(
                QStringLiteral(":TagFilter"),
                QString::fromUtf8(
                    QJsonDocument(QJsonArray::fromStringList(tags)).toJson(QJsonDocument::Compact)));
        }
    }
    if (order == DayOrder::ByMonth)
        lines << QStringLiteral(" ORDER BY YEARNO DESC, MONTHNO DESC");
    statement.text = lines.join(u'\n');
    return statement;
}

} // namespace

SqlStatement dayListStatement(const DayListFilter &filter)
{
    return dayListStatement(filter, DayOrder::ByMonth);
}

SqlStatement unorderedDayListStatement(const DayListFilter &filter)
{
    return dayListStatement(filter, DayOrder::None);
}

} // namespace tj
