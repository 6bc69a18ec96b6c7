// The options that choose what a report or an export covers, on any text: --month, --year, --all,
// --account and --tag values and the --format name. A selection either comes with a reason it
// was refused or is a real one (a month 1-12 of a year from 1, accounts that are ids), and the
// tags it filters on reach the day list's statement only as a bound value that reads back as them.
#include "commands/journal_commands.h"
#include "core/day_list_query.h"
#include "fuzz_support.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>

namespace {

// The input's NUL-separated fields: month, year, format, then alternating accounts and tags.
struct OptionValues
{
    QString month, year, format;
    QStringList accounts, tags;
};

OptionValues splitOptions(const QByteArray &bytes)
{
    const QList<QByteArray> fields = bytes.split('\0');
    OptionValues values;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString field = QString::fromUtf8(fields.at(i));
        switch (i) {
        case 0:
            values.month = field;
            break;
        case 1:
            values.year = field;
            break;
        case 2:
            values.format = field;
            break;
        default:
            (i % 2 ? values.accounts : values.tags).append(field);
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool all = data[0] & 1;
    const OptionValues values = splitOptions(fuzzBytes(data + 1, size - 1));

    const std::optional<tj::ReportFormat> format = tj::parseReportFormat(values.format);
    TJ_FUZZ_CHECK(format.has_value() ==
                  (values.format.isEmpty() || tj::reportFormatNames().contains(values.format)));

    QString error;
    const std::optional<tj::DaySelection> selection = tj::parseDaySelection(
        values.month, values.year, all, values.accounts, values.tags, QDate(2026, 12, 16), &error);
    if (!selection) {
        TJ_FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    const tj::DayListFilter &filter = selection->filter;
    TJ_FUZZ_CHECK(!selection->title.isEmpty());
    TJ_FUZZ_CHECK(filter.month >= 1 && filter.month <= 12 && filter.year >= 1);
    for (const QString &account : filter.selectedAccounts) {
        bool ok = false;
        TJ_FUZZ_CHECK(account.toLongLong(&ok) >= 0 && ok);
    }

    // The tags travel as one bound JSON array that reads back as the terms, whatever they hold.
    const tj::SqlStatement statement = tj::dayListStatement(filter);
    const QStringList terms = tj::tagFilterTerms(filter.tagFilterText);
    if (!terms.isEmpty()) {
        const QJsonDocument bound = QJsonDocument::fromJson(
            statement.bindings.value(QStringLiteral(":TagFilter")).toString().toUtf8());
        QStringList boundTerms;
        for (const QJsonValue &value : bound.array())
            boundTerms << value.toString();
        TJ_FUZZ_CHECK(boundTerms == terms);
        // No tag text reaches the statement itself: it reads the same for a plain tag.
        tj::DayListFilter plain = filter;
        plain.tagFilterText = QStringLiteral("x");
        TJ_FUZZ_CHECK(tj::dayListStatement(plain).text == statement.text);
    }
    return 0;
}
