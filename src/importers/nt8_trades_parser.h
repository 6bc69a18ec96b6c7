#pragma once

#include "importers/field_reading.h"
#include "importers/trade_parser.h"

namespace tj {

// NinjaTrader 8's Trades grid (Trade Performance, Trades, Export): a header, then one closed trade
// per row with instrument, account, market position, quantity, entry and exit price and time,
// profit, commission and, in newer files, fee columns. Columns are found by their header name. The
// delimiter is ";" in regions with decimal commas, and dates are in the region's format, so the
// file's dates choose among the date formats.
class Nt8TradesParser : public TradeParser
{
public:
    void scanLine(QStringView line, int lineNumber, DateScan *scan) override;
    QString checkScan(const DateScan &scan) const override;
    bool needsDateFormat() const override { return true; }
    void setDateFormat(const QString &format) override { m_dateFormat = format; }
    LineOutcome readLine(QStringView line, int lineNumber, ParsedRow *row) override;

private:
    bool readHeader(QStringView line, int lineNumber);
    int rowOf(int lineNumber) const { return lineNumber - m_headerLine; }

    int m_headerLine = 0; // 0 until the header is read
    int m_dataLines = 0;
    FieldSplitter m_splitter;
    TextPool m_texts;
    qsizetype m_headerFields = 0;
    int m_requiredFields = 15; // a row reaches every column read
    int m_instrument = 1, m_account = 2, m_position = 4, m_quantity = 5, m_entryPrice = 6, m_exitPrice = 7,
        m_entryTime = 8, m_exitTime = 9, m_profit = 12, m_commission = 14;
    QList<int> m_feeColumns;
    QString m_dateFormat;
    QString m_lastDateText; // the date of the last row, read once per run of equal dates
    QDate m_lastDate;
};

} // namespace tj
