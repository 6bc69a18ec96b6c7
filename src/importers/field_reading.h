#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <optional>

// Reading the fields of delimited export lines: numbers, money, columns found by their header name.
namespace tj {

// A price or other number, in the row's decimal separator ("$" and accounting parentheses allowed).
std::optional<double> readNumber(QStringView field, QChar separator);
// Money, which may also group its thousands ("$1,125.00", "1.125,00").
std::optional<double> readMoney(QStringView field, QChar separator);
// The row's decimal separator: the first price or money field that shows one beyond doubt decides
// (whole-point prices such as 39500 show none, "$1,250.00" shows '.'). When no field holds a '.' or
// ',' at all, every number is whole and reads the same with either. Null: the row cannot be read.
QChar rowSeparator(std::initializer_list<QStringView> fields);
std::optional<int> readInteger(QStringView text);
// "<lead><row>: <text>", the shape of every message about one row's field.
QString rowMessage(const QString &lead, int row, QStringView text);
// The message for a row with more fields than its header.
QString tooManyFieldsMessage(int row, qsizetype fields, qsizetype headerFields);

// The warning for a row too short to reach every column read: "Skipped row 3, it has fewer than
// 12 fields: <the line>" (`unit` "row" or "line").
QString tooFewFieldsMessage(const char *unit, int row, int requiredFields, QStringView line);

// ";" when the header line holds one, else "," when it holds one, else a tab, else none.
QChar headerDelimiter(QStringView header);

class FieldSplitter;
class HeaderColumns;
// Splits a header line with its own delimiter (',' when it shows none), which the splitter keeps
// for the rows below it.
HeaderColumns splitHeader(QStringView header, FieldSplitter *splitter);

// The fields of one delimited line, split without copying: views into the line (or into a copy of
// a field that held quotes). Reused from line to line.
class FieldSplitter
{
public:
    explicit FieldSplitter(QChar delimiter = u',') : m_delimiter(delimiter) {}
    void setDelimiter(QChar delimiter) { m_delimiter = delimiter; }
    QChar delimiter() const { return m_delimiter; }

    // Splits the line (quotes handled); fields trimmed when asked. Valid until the next call.
    const QList<QStringView> &split(QStringView line, bool trimmed);
    const QList<QStringView> &fields() const { return m_fields; }

private:
    QChar m_delimiter;
    QList<QStringView> m_fields;
    QStringList m_storage;
};

// One shared copy of each distinct text of a file (markets, accounts): rows take it without
// allocating their own.
class TextPool
{
public:
    const QString &intern(QStringView text);

private:
    QHash<QStringView, QString> m_texts; // each key views its own value's characters
};

// Where each named column of a header sits: case and blanks are ignored.
class HeaderColumns
{
public:
    HeaderColumns() = default;
    explicit HeaderColumns(const QList<QStringView> &headerFields);
    // The 0-based position of the column, or `fallback` when the header has no such column.
    int indexOf(QStringView name, int fallback = -1) const;
    // The positions of every column whose name contains `part`.
    QList<int> indexesContaining(QStringView part) const;
    qsizetype size() const { return m_names.size(); }
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names; // lower case, trimmed
};

} // namespace tj
