/*
 * Writes a journal's trades or days as CSV for a spreadsheet, into a byte array or through a
 * SafeFileWriter. Each row writer sorts the days it is given with dayOrderLess, loads that order
 * into a temporary table through DayOrderTable, and steps one SQLite statement that joins it with
 * Trades or Days, so rows arrive in export order and each stored row is read once. Values are
 * formatted from SQLite's per-row type, with money, direction and tag columns restyled, and
 * appended to a CsvChunks buffer that hands chunks to a sink. exportToFile calls commit only after
 * every record and the final flush succeed.
 */
#include "store/journal_export.h"

#include "core/csv_text.h"
#include "core/file_io.h"
#include "core/tag_text.h"
#include "core/text_decoding.h"
#include "store/day_order_table.h"
#include "store/sql_util.h"
#include "store/statistics_queries.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace tj {

namespace {

// Where the records go: a chunk of at least `chunkBytes` at a time, and what is left at the end.
using ChunkSink = std::function<bool(const QByteArray &chunk, QString *error)>;

// A record is built by appending to record() and closed with endRecord(). Records pile up until
// the buffer reaches the chunk size, so a chunk can exceed it by the record that crossed it. The
// caller must flush() at the end to hand over the remainder.
class CsvChunks
{
public:
    CsvChunks(ChunkSink sink, qsizetype chunkBytes) : m_sink(std::move(sink)), m_chunkBytes(chunkBytes)
    {
        // The extra room past the threshold is for the record that crosses it.
        m_buffer.reserve(chunkBytes + 4096);
    }

    QByteArray &record() { return m_buffer; }

    bool endRecord(QString *error)
    {
        m_buffer += "\r\n";
        // With chunkBytes 65536, a buffer at 65530 bytes after a record stays; the next record
        // takes it to 65600, and all 65600 bytes go to the sink at once.
        return m_buffer.size() < m_chunkBytes || flush(error);
    }

    bool flush(QString *error)
    {
        // An empty buffer never reaches the sink, so a final flush right after endRecord flushed
        // hands over nothing.
        if (m_buffer.isEmpty())
            return true;
        const bool ok = m_sink(m_buffer, error);
        // The buffer is cleared even when the sink failed; the failure travels through the return
        // value.
        m_buffer.clear(); // keeps its capacity
        return ok;
    }

private:
    ChunkSink m_sink;
    qsizetype m_chunkBytes;
    QByteArray m_buffer;
};

// Joins fields with commas but ends no record: callers append more fields or call endRecord().
void appendFields(QByteArray *record, const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            *record += ',';
        appendCsvField(record, fields.at(i));
    }
}

// Stored numbers with a fractional part as csvValue writes them. Amounts and prices repeat
// (fees, tick multiples), so each distinct value is formatted once.
class DoubleTexts
{
public:
    void append(QByteArray *record, double value)
    {
        // The cache is keyed by bit pattern, not by value, so 0.0 and -0.0 keep separate texts and
        // a NaN, never equal to itself, still finds its entry.
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        auto known = m_texts.constFind(bits);
        if (known == m_texts.cend()) {
            // Once 65536 distinct values are held, the whole cache is dropped rather than one
            // entry, which bounds memory on exports with many different prices.
            if (m_texts.size() >= kMaxKept)
                m_texts.clear();
            // FloatingPointShortest gives the shortest text that reads back as the same double:
            // 0.1 becomes "0.1", not "0.10000000000000001".
            known =
                m_texts.insert(bits, QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1());
        }
        *record += *known;
    }

private:
    static constexpr qsizetype kMaxKept = 1 << 16;
    QHash<quint64, QByteArray> m_texts;
};

// One stored value as csvValue would give it from Qt's SQLite driver, which reads integers as
// 64-bit numbers, floats as doubles, text through SQLite's UTF-16 form and blobs as bytes.
void appendStoredValue(QByteArray *record, sqlite3_stmt *statement, int column, DoubleTexts *doubles)
{
    // The branch follows the type stored in this row, not the declared type of the column, since a
    // SQLite column can hold a different type in each row.
    switch (sqlite3_column_type(statement, column)) {
    // NULL writes nothing, leaving an empty field between the commas.
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER: {
        // 24 bytes hold any 64-bit integer in decimal: at most 19 digits plus a sign.
        char digits[24];
        const auto end =
            std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(statement, column));
        record->append(digits, end.ptr - digits);
        return;
    }
    case SQLITE_FLOAT:
        doubles->append(record, sqlite3_column_double(statement, column));
        return;
    case SQLITE_BLOB: {
        // Blob bytes are turned into text by decodeText and then go through csvText and
        // appendCsvField like any text.
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        appendCsvField(record,
                       csvText(decodeText(QByteArray(bytes, sqlite3_column_bytes(statement, column)))));
        return;
    }
    default:
        break;
    }
    // Text is first read as UTF-8; when isPlainCsvText accepts the bytes they are copied
    // unchanged, without building a QString.
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    if (isPlainCsvText(utf8, size)) {
        record->append(utf8, size);
        return;
    }
    // Otherwise the text is read in its UTF-16 form and goes through csvText and appendCsvField.
    const auto *utf16 = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
    const int units = sqlite3_column_bytes16(statement, column) / int(sizeof(QChar));
    appendCsvField(record, csvText(QString(utf16, units)));
}

// How a stored column comes out for a spreadsheet.
enum class ColumnStyle
{
    Stored,    // as csvValue gives it
    Money,     // rounded to cents with two decimals
    Direction, // LongOrShort as "Long" or "Short"
    Tags,      // a tag list as plain text
};

// The match ignores case, so a column declared as "sumtotal" is still Money.
ColumnStyle columnStyle(const QString &name)
{
    static const QStringList kMoney{QStringLiteral("SumFees"), QStringLiteral("SumScalp"),
                                    QStringLiteral("SumRunner"), QStringLiteral("SumTotal"),
                                    QStringLiteral("SumTrades")};
    if (kMoney.contains(name, Qt::CaseInsensitive))
        return ColumnStyle::Money;
    if (name.compare(QStringLiteral("LongOrShort"), Qt::CaseInsensitive) == 0)
        return ColumnStyle::Direction;
    if (name.compare(QStringLiteral("Tags"), Qt::CaseInsensitive) == 0)
        return ColumnStyle::Tags;
    return ColumnStyle::Stored;
}

// The direction as the journal may hold it: a number, or "True"/"False" text; nothing for a text
// that is neither, which is then written as it is stored.
std::optional<bool> storedIsLong(sqlite3_stmt *statement, int column)
{
    // Any nonzero number is Long and zero is Short (1 gives Long, 0.0 gives Short); a NULL or blob
    // gives nothing.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column) != 0.0;
    case SQLITE_TEXT:
        break;
    default:
        return std::nullopt;
    }
    const QString text = storedText(statement, column).trimmed();
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    // A text that parses as a number decides by its value ("1" is Long, "0.0" is Short); any other
    // text gives nothing.
    bool number = false;
    const double value = text.toDouble(&number);
    return number ? std::optional<bool>(value != 0.0) : std::nullopt;
}

void appendStyledValue(QByteArray *record, sqlite3_stmt *statement, int column, ColumnStyle style,
                       DoubleTexts *doubles)
{
    const int type = sqlite3_column_type(statement, column);
    // Only numeric values are rounded; text stored in a money column falls through to its stored
    // form.
    if (style == ColumnStyle::Money && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        *record += csvMoney(sqlite3_column_double(statement, column)).toLatin1();
        return;
    }
    if (style == ColumnStyle::Direction) {
        // A direction that cannot be read falls through and is written as stored.
        if (const std::optional<bool> isLong = storedIsLong(statement, column)) {
            *record += *isLong ? "Long" : "Short";
            return;
        }
    }
    // Tags are restyled only when stored as text; a tag value of any other type falls through to
    // its stored form.
    if (style == ColumnStyle::Tags && type == SQLITE_TEXT) {
        appendCsvField(record, csvText(plainTagText(storedText(statement, column))));
        return;
    }
    appendStoredValue(record, statement, column, doubles);
}

// A result column's name as Qt's driver gives it: without double quotes and a table prefix.
QString columnName(sqlite3_stmt *statement, int column)
{
    // The name is read as a null-terminated UTF-16 string; `"t"."Tags"` becomes `t.Tags`, then
    // `Tags`.
    QString name(static_cast<const QChar *>(sqlite3_column_name16(statement, column)));
    name.remove(u'"');
    return name.mid(name.lastIndexOf(u'.') + 1);
}

QString sqliteError(sqlite3 *handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

bool writeTradeRows(const QSqlDatabase &db, QVector<Day> days, CsvChunks &out, QString *error)
{
    // The days arrive by value, so sorting leaves the caller's vector untouched; the positions
    // read back from the statement index this sorted vector, so it must not change after fill().
    std::stable_sort(days.begin(), days.end(), dayOrderLess);
    AccountNames accounts;
    if (!accountNames(db, &accounts, error))
        return false;
    sqlite3 *handle = sqliteHandle(db);
    if (!handle) {
        *error = QStringLiteral("The journal is not open.");
        return false;
    }
    // The order table is declared before the statement's finalizer, so the statement is finalized
    // first, while the table object still exists.
    DayOrderTable order(handle);
    if (!order.fill(days, error))
        return false;
    // CROSS JOIN keeps the positions outside: the rows come in the export's order unsorted.
    const char *sql = "SELECT o.Position, t.* FROM temp.TjDayOrder o CROSS JOIN Trades t"
                      " ON t.IdNoDays = o.IdNoDays ORDER BY o.Position, t.IdNoTrade";
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) {
        *error = sqliteError(handle);
        return false;
    }
    // Finalizes the statement on every return, the early error returns included.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalizer(statement, sqlite3_finalize);
    const int columns = sqlite3_column_count(statement);

    // The header has four day fields, then every Trades column in stored order.
    QStringList header{QStringLiteral("Date"), QStringLiteral("Account"), QStringLiteral("DayTags"),
                       QStringLiteral("DayDescription")};
    // Styles are indexed by result column; column 0 is the position, which is never written, and
    // this entry keeps the indices aligned.
    QList<ColumnStyle> styles{ColumnStyle::Stored}; // the position
    for (int column = 1; column < columns; ++column) {
        header.append(columnName(statement, column));
        styles.append(columnStyle(header.constLast()));
    }
    appendFields(&out.record(), header);
    if (!out.endRecord(error))
        return false;

    DoubleTexts doubles;
    // The day's fields are rebuilt only when the position changes; -1 matches no row, because
    // days.at() takes only positions that are not negative.
    qint64 dayPosition = -1;
    QByteArray dayFields;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const qint64 position = sqlite3_column_int64(statement, 0);
        if (position != dayPosition) {
            // A day with three trades has its date, account, tags and description formatted once
            // and copied into three records.
            const Day &day = days.at(position);
            dayFields.clear();
            appendFields(&dayFields,
                         {day.date.toString(Qt::ISODate), csvText(accounts.value(day.idNoAccount)),
                          csvText(plainTagText(day.tags)), csvText(day.description)});
            dayPosition = position;
        }
        QByteArray &record = out.record();
        record += dayFields;
        for (int column = 1; column < columns; ++column) {
            record += ',';
            appendStyledValue(&record, statement, column, styles.at(column), &doubles);
        }
        if (!out.endRecord(error))
            return false;
    }
    // The loop stops on any code other than a row; only SQLITE_DONE means every row was read.
    if (rc != SQLITE_DONE) {
        *error = sqliteError(handle);
        return false;
    }
    return true;
}

bool writeDayRows(const QSqlDatabase &db, QVector<Day> days, const NotesText &notesText, CsvChunks &out,
                  QString *error)
{
    std::stable_sort(days.begin(), days.end(), dayOrderLess);
    AccountNames accounts;
    if (!accountNames(db, &accounts, error))
        return false;

    // Every column of Days but the stored Date (the day's date comes first, read) and the notes,
    // which come last as plain text.
    QSqlQuery columns(db);
    if (!execStatement(columns, QStringLiteral("PRAGMA table_info(Days)"), {}, error))
        return false;
    QStringList names;
    bool haveNotes = false;
    while (columns.next()) {
        const QString name = columns.value(1).toString();
        if (name.compare(QStringLiteral("Notes"), Qt::CaseInsensitive) == 0)
            haveNotes = true;
        else if (name.compare(QStringLiteral("Date"), Qt::CaseInsensitive) != 0)
            names.append(name);
    }
    QStringList selected;
    QList<ColumnStyle> styles;
    for (const QString &name : std::as_const(names)) {
        // Inner double quotes are doubled, so any stored name is a valid quoted identifier: a"b
        // becomes "a""b".
        selected.append(QStringLiteral("d.\"") + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"');
        styles.append(columnStyle(name));
    }

    sqlite3 *handle = sqliteHandle(db);
    if (!handle) {
        *error = QStringLiteral("The journal is not open.");
        return false;
    }
    DayOrderTable order(handle);
    if (!order.fill(days, error))
        return false;
    // One row at a time: the notes (pictures and all) of one day are held, never those of all.
    const QByteArray sql =
        QStringLiteral("SELECT o.Position, (SELECT COUNT(*) FROM Trades t WHERE t.IdNoDays = d.IdNoDays), %1,"
                       " %2 FROM temp.TjDayOrder o CROSS JOIN Days d ON d.IdNoDays = o.IdNoDays"
                       " ORDER BY o.Position")
            .arg(selected.join(u','), haveNotes ? QStringLiteral("d.Notes") : QStringLiteral("NULL"))
            .toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        *error = sqliteError(handle);
        return false;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalizer(statement, sqlite3_finalize);
    // Column 0 is the position and column 1 the trade count, then the names, then the notes; with
    // 8 names these are columns 2 to 9 and the notes are column 10.
    const int notesColumn = int(names.size()) + 2;

    appendFields(&out.record(),
                 QStringList{QStringLiteral("Date"), QStringLiteral("Account"), QStringLiteral("Trades")} +
                     names + QStringList{QStringLiteral("Notes")});
    if (!out.endRecord(error))
        return false;
    DoubleTexts doubles;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // The count of the day's trades is written in its stored form.
        const Day &day = days.at(sqlite3_column_int64(statement, 0));
        QByteArray &record = out.record();
        appendFields(&record, {day.date.toString(Qt::ISODate), csvText(accounts.value(day.idNoAccount))});
        record += ',';
        appendStoredValue(&record, statement, 1, &doubles);
        for (int i = 0; i < names.size(); ++i) {
            record += ',';
            appendStyledValue(&record, statement, i + 2, styles.at(i), &doubles);
        }
        record += ',';
        // A NULL notes value gives a null pointer and leaves the field empty; that includes the
        // NULL put in its place when Days has no Notes column.
        const auto *notes = static_cast<const char *>(sqlite3_column_blob(statement, notesColumn));
        if (notes)
            appendCsvField(
                &record, csvText(notesText(QByteArray(notes, sqlite3_column_bytes(statement, notesColumn)))));
        if (!out.endRecord(error))
            return false;
    }
    if (rc != SQLITE_DONE) {
        *error = sqliteError(handle);
        return false;
    }
    return true;
}

using RowWriter = std::function<bool(const QSqlDatabase &, QVector<Day>, CsvChunks &, QString *)>;

RowWriter dayRowWriter(const NotesText &notesText)
{
    // The closure keeps its own copy of notesText, so the writer has the same signature as
    // writeTradeRows.
    return [notesText](const QSqlDatabase &db, QVector<Day> days, CsvChunks &out, QString *error) {
        return writeDayRows(db, std::move(days), notesText, out, error);
    };
}

bool exportToBytes(const RowWriter &write, const QSqlDatabase &db, QVector<Day> days, QByteArray *csv,
                   QString *error)
{
    // Cleared first; after a failure, csv holds the chunks handed over before it.
    csv->clear();
    // This sink only appends to csv and never fails.
    CsvChunks out(
        [csv](const QByteArray &chunk, QString *) {
            *csv += chunk;
            return true;
        },
        kExportChunkBytes);
    // The final flush runs only after the writer succeeded.
    return write(db, std::move(days), out, error) && out.flush(error);
}

bool exportToFile(const RowWriter &write, const QSqlDatabase &db, QVector<Day> days, const QString &path,
                  QString *error, qsizetype chunkBytes)
{
    SafeFileWriter file(path);
    if (!file.open(error))
        return false;
    CsvChunks out(
        [&file](const QByteArray &chunk, QString *writeError) { return file.write(chunk, writeError); },
        chunkBytes);
    // commit is called only when every record and the final flush were written; on any failure it
    // is skipped.
    return write(db, std::move(days), out, error) && out.flush(error) && file.commit(error);
}

} // namespace

bool exportTradesCsv(const QSqlDatabase &db, QVector<Day> days, QByteArray *csv, QString *error)
{
    return exportToBytes(writeTradeRows, db, std::move(days), csv, error);
}

bool exportDaysCsv(const QSqlDatabase &db, QVector<Day> days, const NotesText &notesText, QByteArray *csv,
                   QString *error)
{
    return exportToBytes(dayRowWriter(notesText), db, std::move(days), csv, error);
}

// chunkBytes sets how much is buffered before each write to the file; the byte-array exports use
// kExportChunkBytes.
bool exportTradesCsvFile(const QSqlDatabase &db, QVector<Day> days, const QString &path, QString *error,
                         qsizetype chunkBytes)
{
    return exportToFile(writeTradeRows, db, std::move(days), path, error, chunkBytes);
}

bool exportDaysCsvFile(const QSqlDatabase &db, QVector<Day> days, const NotesText &notesText,
                       const QString &path, QString *error, qsizetype chunkBytes)
{
    return exportToFile(dayRowWriter(notesText), db, std::move(days), path, error, chunkBytes);
}

} // namespace tj
