#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

namespace tj {

// How the trades of a file would look with its dates read in one format.
struct DateFormatEvidence
{
    QString format;
    bool fits = true;        // every date of the file reads in it
    int firstFailureRow = 0; // the first row whose date does not
    QString firstFailureText;
    QDate firstDay; // the day of the first trade
    QDate firstDate, lastDate;
    int exitBeforeEntry = 0; // trades that would end before they begin
    int marketClosed = 0;    // entered between Saturday 11:00 and Sunday 12:00: no futures market is open
                             // then in any time zone from Hawaii to New Zealand
    int weekend = 0;         // entered on a Saturday, or on a Sunday before the evening session
    int future = 0;          // dated after tomorrow
    // Every row enters at or after the row before it, each with a time of day: a round trip's
    // rows then all come before any row that enters later.
    bool entriesInOrder = true;
    QDate lastEntryDate;
    QTime lastEntryTime;

    bool plausible() const { return exitBeforeEntry == 0 && marketClosed == 0 && future == 0; }
    // "2 trades would end before they begin, 3 would fall on a weekend"; empty when none would.
    QString doubts() const;
};

// The dates of an export, gathered in a first pass over its date texts before anything is filed:
// the range of its days, and, for a file whose date format is not fixed, which of the date formats
// read every date and how plausible its trades would be in each.
class DateScan
{
public:
    explicit DateScan(const QDate &today);

    // A date of a file whose format is fixed.
    void addDate(const QDate &date);
    // The entry and exit stamps of one trade ("1/28/2025 9:31:05 AM"), date first.
    void addStamps(int row, QStringView entryStamp, QStringView exitStamp);

    // The earliest and the latest day of the file (in the chosen format, for stamps).
    QDate firstDate(const QString &format = QString()) const;
    QDate lastDate(const QString &format = QString()) const;

    int datedRows() const { return m_rows; }
    const QList<DateFormatEvidence> &evidence() const { return m_evidence; }
    const DateFormatEvidence *evidenceOf(const QString &format) const;
    QStringList fittingFormats() const;

private:
    const QList<QDate> &datesOf(QStringView dateText);

    QDate m_today;
    QDate m_first, m_last;
    int m_rows = 0;
    QList<DateFormatEvidence> m_evidence;     // one per format name, in list order
    QStringList m_texts;                      // the distinct date texts, owning what the keys view
    QHash<QStringView, QList<QDate>> m_dates; // date text -> its date in each format
    QStringView m_lastText;                   // the text looked up last (in m_texts), and its dates
    QList<QDate> m_lastDates;
};

// The date format an import uses, decided from the scan.
struct DateFormatDecision
{
    enum class Kind
    {
        Use,       // `format`; `note` says why when it is not the preferred one
        Ask,       // the trader must choose among `candidates`; `message` explains
        Undecided, // no one can be asked (`message`: which formats fit)
        Stop,      // no format fits, or the given one does not: `message`
    };
    Kind kind = Kind::Use;
    QString format;
    QStringList candidates;
    QString message;
    QString note;
};

// `preferred` is the format the trader last chose; `given` says it was named for this import (the
// command line), so it is used when it fits. `canAsk` says whether a question can be asked.
DateFormatDecision decideDateFormat(const DateScan &scan, const QString &preferred, bool given, bool canAsk);

// "DD/MM/YYYY (first trade on Monday, February 3, 2025)", for the question.
QString describeDateFormatChoice(const DateFormatEvidence &evidence);

} // namespace tj
