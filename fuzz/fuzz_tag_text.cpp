// Tag texts: a list of tags written as tag text reads back as the same list with both splitters,
// and the day-list statement built from any tag filter and account selection always prepares.
#include "core/day_list_query.h"
#include "core/tag_text.h"
#include "fuzz_support.h"
#include "store/journal_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QTemporaryDir *folder = nullptr;
tj::JournalDatabase *journal = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv); // the SQL driver plugin is loaded through the application
    folder = new QTemporaryDir;
    QString error;
    if (!tj::JournalDatabase::createJournal(folder->path(), &error))
        qFatal("%s", qPrintable(error));
    journal = new tj::JournalDatabase(tj::journalFilePath(folder->path()));
    if (!journal->open(&error))
        qFatal("%s", qPrintable(error));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzzBytes(data, size));

    for (const QStringList &tags : {tj::splitCommaText(text), tj::splitTagTextStrict(text)}) {
        if (tags.contains(QString()))
            continue; // an empty tag has no written form of its own
        const QString written = tj::joinTagText(tags);
        TJ_FUZZ_CHECK(tj::splitTagTextStrict(written) == tags);
        TJ_FUZZ_CHECK(tj::splitCommaText(written) == tags);
    }

    // First line: the account selection; the rest: the tag filter.
    tj::DayListFilter filter;
    const qsizetype lineEnd = text.indexOf(u'\n');
    filter.selectedAccounts = text.left(lineEnd < 0 ? 0 : lineEnd).split(u',');
    filter.tagFilterOn = true;
    filter.tagFilterText = lineEnd < 0 ? text : text.mid(lineEnd + 1);
    filter.range = tj::DisplayRange(size % 3);
    const tj::SqlStatement statement = tj::dayListStatement(filter);
    QSqlQuery query(journal->connection());
    TJ_FUZZ_CHECK(query.prepare(statement.text));
    for (auto it = statement.bindings.cbegin(); it != statement.bindings.cend(); ++it)
        query.bindValue(it.key(), it.value());
    TJ_FUZZ_CHECK(query.exec());
    return 0;
}
