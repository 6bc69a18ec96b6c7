#pragma once

#include "importers/field_reading.h"
#include "importers/trade_parser.h"

namespace tj {

// R | Trader's trade report: lines of other kinds surround a header whose first field is
// "Trade Date"; short symbol lines (ESH5) name the market of the trade lines after them, and each
// trade line (an eight-digit YYYYMMDD date first) is one closed trade with side, entry and exit
// price, quantity, fees and profit. A bad trade line is skipped with a warning.
class RithmicTradesParser : public TradeParser
{
public:
    void scanLine(QStringView line, int lineNumber, DateScan *scan) override;
    QString checkScan(const DateScan &) const override { return QString(); }
    LineOutcome readLine(QStringView line, int lineNumber, ParsedRow *row) override;

private:
    enum class Kind
    {
        Other,
        Header,
        Symbol,
        Trade
    };
    // What the line is, its fields split; the header and symbol lines take effect here.
    Kind classify(QStringView line);

    FieldSplitter m_splitter;
    TextPool m_texts;
    bool m_headerSeen = false;
    qsizetype m_headerFields = 0;
    int m_account = 1;
    QString m_currentMarket;
};

} // namespace tj
