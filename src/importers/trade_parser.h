#pragma once

#include "importers/parsed_trade.h"

#include <QString>
#include <QStringView>

namespace tj {

class DateScan;

// Turns the lines of one kind of export into closed trades, without a journal. An import reads
// the file twice: scanLine() over every line to gather the dates, then readLine() over every line
// again, once the date format is known. Lines are numbered from 1, blank ones included.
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
    virtual LineOutcome readLine(QStringView line, int lineNumber, ParsedTrade *trade) = 0;
};

} // namespace tj
