#include "core/day_list_query.h"

#include "core/tag_text.h"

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

SqlStatement dayListStatement(const DayListFilter &filter)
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
    lines << accountCondition(filter.selectedAccounts);
    if (filter.tagFilterOn && !filter.tagFilterText.trimmed().isEmpty()) {
        QStringList conditions;
        const QStringList tags = splitCommaText(filter.tagFilterText);
        for (const QString &tag : tags)
            conditions << QStringLiteral("INSTR(Tags, %1) > 0").arg(sqlStringLiteral(tag));
        lines << QStringLiteral(" AND (") + conditions.join(QStringLiteral(" AND ")) + u')';
    }
    lines << QStringLiteral(" ORDER BY YEARNO DESC, MONTHNO DESC");
    statement.text = lines.join(u'\n');
    return statement;
}

} // namespace tj
