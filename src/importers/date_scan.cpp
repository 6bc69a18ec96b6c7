/*
 * Works out which of the known date formats a file's dates are written in. A DateScan holds one
 * DateFormatEvidence per format name, in importDateFormatNames order, and for each row parses the
 * entry and exit date texts in every format that still fits. A format drops out at its first
 * unreadable entry date; otherwise it counts what the trades would look like in it: exits before
 * entries, future dates, weekend and closed-market entries, and whether entries come in order.
 * Parsed dates are cached per distinct text. decideDateFormat then weighs the fitting formats
 * against a preferred one and returns a format, a stop with a message, or a question.
 */
#include "importers/date_scan.h"

#include "core/import_parsing.h"

#include <QLocale>

#include <algorithm>

#include <utility>

namespace tj {

namespace {

// Saturday from 11:00 or Sunday before 12:00. Every such entry is also counted by
// enteredOnWeekend, so marketClosed never exceeds weekend; Sunday 13:00 is a weekend entry but not
// a closed-market one.
bool enteredWhileClosed(const QDate &date, const QTime &time)
{
    const int day = date.dayOfWeek();
    return (day == Qt::Saturday && time >= QTime(11, 0)) || (day == Qt::Sunday && time < QTime(12, 0));
}

// All of Saturday and Sunday before 15:00; Saturday 10:00 counts here but not as a closed-market
// entry.
bool enteredOnWeekend(const QDate &date, const QTime &time)
{
    const int day = date.dayOfWeek();
    return day == Qt::Saturday || (day == Qt::Sunday && time < QTime(15, 0));
}

} // namespace

QString DateFormatEvidence::doubts() const
{
    // Builds e.g. 2 trades would end before they begin, 1 trade would fall on a weekend; with none
    // of these counts the result is an empty string. Closed-market entries are not listed apart.
    const auto trades = [](int n, const char *what) {
        return QStringLiteral("%1 %2 would %3")
            .arg(n)
            .arg(n == 1 ? "trade" : "trades")
            .arg(QLatin1String(what));
    };
    QStringList parts;
    if (exitBeforeEntry > 0)
        parts << trades(exitBeforeEntry,
                        exitBeforeEntry == 1 ? "end before it begins" : "end before they begin");
    if (weekend > 0) // the trades of a closed market are weekend trades too
        parts << trades(weekend, "fall on a weekend");
    if (future > 0)
        parts << trades(future, "lie in the future");
    return parts.join(QStringLiteral(", "));
}

DateScan::DateScan(const QDate &today) : m_today(today)
{
    // Evidence index f lines up with index f of every list datesOf builds, as both follow
    // importDateFormatNames; addStamps relies on this.
    for (const QString &format : importDateFormatNames()) {
        DateFormatEvidence evidence;
        evidence.format = format;
        m_evidence.append(evidence);
    }
}

void DateScan::addDate(const QDate &date)
{
    // Invalid dates are not counted; the range kept here is what firstDate and lastDate return for
    // a format that has no evidence.
    if (!date.isValid())
        return;
    ++m_rows;
    if (!m_first.isValid() || date < m_first)
        m_first = date;
    if (!m_last.isValid() || date > m_last)
        m_last = date;
}

// Returns one text's dates in every format, parsed once per distinct text, as a reference to
// m_lastDates, which the next call overwrites. The isNull test keeps an empty first text from
// matching the empty m_lastText and getting the empty m_lastDates.
const QList<QDate> &DateScan::datesOf(QStringView dateText)
{
    // A file's trades come a day at a time: most rows have the date of the row before.
    if (!m_lastText.isNull() && dateText == m_lastText)
        return m_lastDates;
    auto found = m_dates.constFind(dateText);
    if (found == m_dates.cend()) {
        // The text is stored in m_texts so the view used as the hash key does not rest on the
        // caller's storage.
        m_texts.append(dateText.toString());
        const QString &text = m_texts.constLast();
        QList<QDate> dates;
        dates.reserve(m_evidence.size());
        for (const DateFormatEvidence &evidence : std::as_const(m_evidence))
            dates.append(parseImportDate(text, evidence.format));
        found = m_dates.insert(QStringView(text), dates);
    }
    m_lastText = found.key();
    m_lastDates = *found;
    return m_lastDates;
}

void DateScan::addStamps(int row, QStringView entryStamp, QStringView exitStamp)
{
    // Counted even when no date reads, so fittingFormats treats the file as having rows.
    ++m_rows;
    // Only the date part of each stamp is looked up; times are parsed from the whole stamp below.
    const QStringView entryText = firstWord(entryStamp);
    const QStringView exitText = firstWord(exitStamp);
    // Copied, not bound by reference: datesOf for the exit text would overwrite m_lastDates under
    // it.
    const QList<QDate> entryDates = datesOf(entryText);
    // Most trades end on the day they begin: their exit's date is not looked up again.
    const QList<QDate> &exitDates = exitText == entryText ? entryDates : datesOf(exitText);
    const QTime entryTime = parseStampTime(entryStamp);
    const QTime exitTime = parseStampTime(exitStamp);
    const QDate tomorrow = m_today.addDays(1);
    for (qsizetype f = 0; f < m_evidence.size(); ++f) {
        DateFormatEvidence &evidence = m_evidence[f];
        // A format, once out, stays out, so only its first failure row and text are recorded.
        if (!evidence.fits)
            continue;
        const QDate entry = entryDates.at(f);
        if (!entry.isValid()) {
            evidence.fits = false;
            evidence.firstFailureRow = row;
            evidence.firstFailureText = entryText.toString();
            continue;
        }
        // firstDay is the first row's date in file order, while firstDate and lastDate are the
        // earliest and latest.
        if (!evidence.firstDay.isValid())
            evidence.firstDay = entry;
        if (!evidence.firstDate.isValid() || entry < evidence.firstDate)
            evidence.firstDate = entry;
        if (!evidence.lastDate.isValid() || entry > evidence.lastDate)
            evidence.lastDate = entry;
        const QDate exit = exitDates.at(f);
        // Missing times count as midnight: an entry at 10:00 with an exit at 09:30 on the same
        // date counts; an exit date the format cannot read is not compared.
        if (exit.isValid() && std::pair(exit, exitTime.isValid() ? exitTime : QTime(0, 0)) <
                                  std::pair(entry, entryTime.isValid() ? entryTime : QTime(0, 0)))
            ++evidence.exitBeforeEntry;
        // Dates up to tomorrow pass; a later entry or exit date makes one future trade.
        if (entry > tomorrow || (exit.isValid() && exit > tomorrow))
            ++evidence.future;
        // Once a row lacks an entry time or comes before the row above, the flag stays false and
        // later rows are not tracked.
        if (evidence.entriesInOrder) {
            evidence.entriesInOrder =
                entryTime.isValid() &&
                std::pair(entry, entryTime) >= std::pair(evidence.lastEntryDate, evidence.lastEntryTime);
            evidence.lastEntryDate = entry;
            evidence.lastEntryTime = entryTime;
        }
        // An entry with no time is taken at noon: on a Saturday it is a closed-market and a
        // weekend entry, on a Sunday a weekend entry only.
        const QTime time = entryTime.isValid() ? entryTime : QTime(12, 0);
        if (enteredWhileClosed(entry, time))
            ++evidence.marketClosed;
        if (enteredOnWeekend(entry, time))
            ++evidence.weekend;
    }
}

QDate DateScan::firstDate(const QString &format) const
{
    const DateFormatEvidence *evidence = evidenceOf(format);
    // A format without evidence falls back to the range kept by addDate.
    return evidence ? evidence->firstDate : m_first;
}

QDate DateScan::lastDate(const QString &format) const
{
    const DateFormatEvidence *evidence = evidenceOf(format);
    return evidence ? evidence->lastDate : m_last;
}

// The pointer is into m_evidence; nullptr for a name that is none of the known formats.
const DateFormatEvidence *DateScan::evidenceOf(const QString &format) const
{
    for (const DateFormatEvidence &evidence : m_evidence) {
        if (evidence.format == format)
            return &evidence;
    }
    return nullptr;
}

QStringList DateScan::fittingFormats() const
{
    QStringList formats;
    // With no rows every evidence still fits, so an empty list is returned rather than all
    // formats.
    if (m_rows == 0)
        return formats;
    for (const DateFormatEvidence &evidence : m_evidence) {
        if (evidence.fits)
            formats.append(evidence.format);
    }
    return formats;
}

QString describeDateFormatChoice(const DateFormatEvidence &evidence)
{
    // Shows firstDay, the first row's date in file order, in the locale's long form with its
    // weekday.
    return QStringLiteral("%1 (first trade on %2)")
        .arg(evidence.format, QLocale().toString(evidence.firstDay, QStringLiteral("dddd, MMMM d, yyyy")));
}

DateFormatDecision decideDateFormat(const DateScan &scan, const QString &preferred, bool given, bool canAsk)
{
    using Kind = DateFormatDecision::Kind;
    DateFormatDecision decision;
    const QStringList fitting = scan.fittingFormats();
    const DateFormatEvidence *preferredEvidence = scan.evidenceOf(preferred);
    if (scan.datedRows() == 0) { // nothing to read: the rows will say what is wrong with them
        decision.format = preferred;
        return decision;
    }
    // Accepted without weighing when it fits and was given, or when it is the only fit.
    if (fitting.contains(preferred) && (given || fitting.size() == 1)) {
        decision.format = preferred;
        return decision;
    }
    if (fitting.isEmpty()) {
        // The first row that the preferred format cannot read; for a format of the trader's own,
        // which reads only day-monthname-year dates, the first row that any format cannot read.
        const DateFormatEvidence *shown = preferredEvidence;
        // With a preferred evidence, shown never changes; without one, shown becomes the format
        // with the earliest failure row, the first in order winning ties.
        for (const DateFormatEvidence &evidence : scan.evidence()) {
            if (!shown || evidence.firstFailureRow < shown->firstFailureRow)
                shown = preferredEvidence ? shown : &evidence;
        }
        decision.kind = Kind::Stop;
        decision.message = QStringLiteral("Invalid date format at row %1: %2")
                               .arg(shown->firstFailureRow)
                               .arg(shown->firstFailureText);
        return decision;
    }
    const QString readAs = fitting.join(QStringLiteral(" or "));
    // Reached only when the given format does not fit, since a fitting given one returned above;
    // the fitting formats go along as candidates.
    if (given) {
        decision.kind = Kind::Stop;
        decision.candidates = fitting;
        decision.message =
            QStringLiteral("The dates of this file read as %1, not as %2").arg(readAs, preferred);
        return decision;
    }
    // Formats that read every date alike (dates written 27-Feb-25 read so in all of them) are one
    // reading: the preferred one stands for them.
    const auto sameReading = [&scan](const QString &a, const QString &b) {
        const DateFormatEvidence *x = scan.evidenceOf(a);
        const DateFormatEvidence *y = scan.evidenceOf(b);
        // Agreement is judged on the first row's date, the earliest and latest dates and the
        // counts, not on every date.
        return x->firstDay == y->firstDay && x->firstDate == y->firstDate && x->lastDate == y->lastDate &&
               x->exitBeforeEntry == y->exitBeforeEntry && x->weekend == y->weekend && x->future == y->future;
    };
    if (std::all_of(fitting.cbegin(), fitting.cend(),
                    [&](const QString &format) { return sameReading(format, fitting.first()); })) {
        // The preferred format if among them, else the first fitting one; a note is made only when
        // that differs from the preferred.
        decision.format = fitting.contains(preferred) ? preferred : fitting.first();
        if (decision.format != preferred)
            decision.note =
                QStringLiteral("Dates read as %1, the only format that fits them.").arg(decision.format);
        return decision;
    }
    if (fitting.size() == 1) {
        decision.format = fitting.first();
        decision.note =
            QStringLiteral("Dates read as %1, the only format that fits them.").arg(decision.format);
        return decision;
    }

    // Several formats read every date: weigh what the trades would look like in each.
    QList<const DateFormatEvidence *> plausible;
    QList<const DateFormatEvidence *> candidates;
    // Candidates keep the fitting order; plausible() decides which stay in the running.
    for (const QString &format : fitting) {
        const DateFormatEvidence *evidence = scan.evidenceOf(format);
        candidates.append(evidence);
        if (evidence->plausible())
            plausible.append(evidence);
    }
    if (plausible.size() > 1) { // weekday trades over weekend ones
        // Weekend-free readings win only when exactly one exists; otherwise all plausible ones
        // stay.
        QList<const DateFormatEvidence *> weekdays;
        for (const DateFormatEvidence *evidence : std::as_const(plausible))
            if (evidence->weekend == 0)
                weekdays.append(evidence);
        if (weekdays.size() == 1)
            plausible = weekdays;
    }
    // The note lists every other fitting format with its doubts, e.g. Dates read as A: as B, 3
    // trades would fall on a weekend.
    if (plausible.size() == 1) {
        decision.format = plausible.first()->format;
        QStringList others;
        for (const DateFormatEvidence *evidence : std::as_const(candidates))
            if (evidence != plausible.first())
                others << QStringLiteral("as %1, %2").arg(evidence->format, evidence->doubts());
        decision.note =
            QStringLiteral("Dates read as %1: %2.").arg(decision.format, others.join(QStringLiteral("; ")));
        return decision;
    }
    // Reached with no plausible format or with several, so the fitting formats go back as
    // candidates.
    decision.candidates = fitting;
    // Without a way to ask, the message names the command-line option that settles the format.
    if (!canAsk) {
        decision.kind = Kind::Undecided;
        decision.message =
            QStringLiteral("The dates of this file read as %1; give --nt8-date-format").arg(readAs);
        return decision;
    }
    decision.kind = Kind::Ask;
    QStringList described;
    // Each choice is described by the first row's date as that format reads it.
    for (const DateFormatEvidence *evidence : std::as_const(candidates))
        described << describeDateFormatChoice(*evidence);
    decision.message = QStringLiteral("The dates of this file read as %1. Which format are they in?")
                           .arg(described.join(QStringLiteral(" or ")));
    return decision;
}

} // namespace tj
