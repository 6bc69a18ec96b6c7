#pragma once

#include "core/journal_types.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>

namespace tj {

// CSV exports of listed days for spreadsheets and scripts (UTF-8, RFC 4180, a header row).
// Days come out in the day list's ascending order whatever order they are given in. Money
// columns (SumFees, SumScalp, SumRunner, SumTotal, SumTrades) hold two decimals; the other
// columns hold what is stored.

// One row per trade: its day's Date, Account (the account's name), DayTags (the tags as plain
// text, "Followed plan, FOMO") and DayDescription, then every column of Trades, LongOrShort as
// "Long" or "Short". One statement reads the trades in the order they are written, whatever the
// number of days.
bool exportTradesCsv(const QSqlDatabase &db, QVector<Day> days, QByteArray *csv, QString *error);

// The text of a day's stored notes (RTF or plain text) for the days export.
using NotesText = std::function<QString(const QByteArray &notes)>;

// One row per day: Date, Account, Trades (the number of trades), every column of Days but its
// stored Date and the notes (Tags as plain text), and Notes, the notes as `notesText` gives them.
bool exportDaysCsv(const QSqlDatabase &db, QVector<Day> days, const NotesText &notesText, QByteArray *csv,
                   QString *error);

// The same exports written to a file as they are made, through SafeFileWriter: memory stays flat
// at any number of rows (a chunk of about `chunkBytes` is held at a time), and the file is put in
// place only when the whole export reached the disk. On any failure the old file stays as it was.
inline constexpr qsizetype kExportChunkBytes = 256 * 1024;
bool exportTradesCsvFile(const QSqlDatabase &db, QVector<Day> days, const QString &path, QString *error,
                         qsizetype chunkBytes = kExportChunkBytes);
bool exportDaysCsvFile(const QSqlDatabase &db, QVector<Day> days, const NotesText &notesText,
                       const QString &path, QString *error, qsizetype chunkBytes = kExportChunkBytes);

} // namespace tj
