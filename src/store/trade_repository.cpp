/*
 * Reads and writes rows of the Trades table through Qt queries with named bindings. tradeBindings
 * maps the editable fields of a Trade to placeholders shared by insert, update and updateChanged;
 * text is cut to its column width and an absent price becomes a typed null. The note is handled
 * apart: the stored bytes (storedTradeNote) are kept beside their decoded text, and the note is
 * written only when the text no longer decodes from those bytes, so a save that did not touch a
 * note keeps its stored form. insert and both updates first pass validate.
 */
#include "store/trade_repository.h"

#include "core/text_decoding.h"
#include "store/field_rules.h"
#include "store/sql_util.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tj {

namespace {

// TradeNote is cast to BLOB so the query returns its raw bytes whatever storage class the row
// holds; decodeText then makes the text.
const QString kTradeColumns = QStringLiteral(
    "IdNoTrade, IdNoDays, ContScalp, ContRunner, TicksScalp, TicksRunner, SumFees, SumTotal, LongOrShort,"
    " Description, CAST(TradeNote AS BLOB), PriceEntry, PriceTargetScalp, Market, TradeSetup");

QVariant optionalDouble(const std::optional<double> &value)
{
    // An absent price binds a null typed as double, so the column gets SQL NULL rather than 0.
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

std::optional<double> readOptionalDouble(const QVariant &value)
{
    // SQL NULL reads as no price; any other value, 0 included, is kept.
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

// The note still reads as the stored bytes: nothing to write.
bool noteUnchanged(const Trade &trade)
{
    // A note that was never edited decodes from its stored bytes to the same text and so counts as
    // unchanged.
    return decodeText(trade.storedTradeNote) == trade.tradeNote;
}

// An empty note is not given; a note is written as UTF-8.
QVariant noteValue(const Trade &trade)
{
    // An unchanged note writes back its original bytes; a null storedTradeNote falls through to
    // the text.
    if (noteUnchanged(trade) && !trade.storedTradeNote.isNull())
        return trade.storedTradeNote;
    // An empty note binds a null typed as a byte array, giving SQL NULL.
    return trade.tradeNote.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>())
                                     : QVariant(trade.tradeNote.toUtf8());
}

// Columns the trade windows edit, and the prices an importer may give; the other columns of a
// stored trade are never written here.
QVariantMap tradeBindings(const Trade &trade)
{
    // Each key is its column's name with a leading colon; updateChanged builds "Column = :Column"
    // from that.
    return {
        {QStringLiteral(":IdNoDays"), trade.idNoDays},
        {QStringLiteral(":ContScalp"), trade.contScalp},
        {QStringLiteral(":ContRunner"), trade.contRunner},
        {QStringLiteral(":TicksScalp"), trade.ticksScalp},
        {QStringLiteral(":TicksRunner"), trade.ticksRunner},
        {QStringLiteral(":SumFees"), trade.sumFees},
        {QStringLiteral(":SumTotal"), trade.sumTotal},
        {QStringLiteral(":LongOrShort"), trade.longOrShort ? 1 : 0},
        {QStringLiteral(":Description"), cutToWidth(trade.description, width::TradeDescription)},
        {QStringLiteral(":PriceEntry"), optionalDouble(trade.priceEntry)},
        {QStringLiteral(":PriceTargetScalp"), optionalDouble(trade.priceTargetScalp)},
        {QStringLiteral(":Market"), cutToWidth(trade.market, width::TradeMarket)},
        {QStringLiteral(":TradeSetup"), cutToWidth(trade.tradeSetup, width::TradeSetup)},
    };
}

} // namespace

bool TradeRepository::validate(const Trade &trade, QString *error)
{
    // Only the day id is checked: zero or a negative id fails with the required-field message.
    if (trade.idNoDays <= 0) {
        if (error)
            *error = requiredFieldMessage(QStringLiteral("IdNoDays"));
        return false;
    }
    return true;
}

bool TradeRepository::tradesOfDay(qint64 idNoDays, QVector<Trade> *trades, QString *error) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!execStatement(query,
                       QStringLiteral("SELECT %1 FROM Trades WHERE IdNoDays = :IdNoDays ORDER BY IdNoTrade")
                           .arg(kTradeColumns),
                       {{QStringLiteral(":IdNoDays"), idNoDays}}, error))
        return false;
    trades->clear();
    while (query.next()) {
        Trade trade;
        trade.idNoTrade = query.value(0).toLongLong();
        trade.idNoDays = query.value(1).toLongLong();
        trade.contScalp = query.value(2).toInt();
        trade.contRunner = query.value(3).toInt();
        trade.ticksScalp = query.value(4).toInt();
        trade.ticksRunner = query.value(5).toInt();
        trade.sumFees = query.value(6).toDouble();
        trade.sumTotal = query.value(7).toDouble();
        // A null LongOrShort reads as true through the fallback; "True"/"False" text is read too.
        trade.longOrShort = readStoredBool(query.value(8), true);
        trade.description = query.value(9).toString();
        // The raw bytes are kept so a later save can tell whether the note was edited.
        trade.storedTradeNote = query.value(10).toByteArray();
        trade.tradeNote = decodeText(trade.storedTradeNote);
        // Null prices stay empty rather than becoming 0.
        trade.priceEntry = readOptionalDouble(query.value(11));
        trade.priceTargetScalp = readOptionalDouble(query.value(12));
        trade.market = query.value(13).toString();
        trade.tradeSetup = query.value(14).toString();
        trades->append(trade);
    }
    return true;
}

bool TradeRepository::insert(Trade *trade, QString *error)
{
    if (!validate(*trade, error))
        return false;
    QVariantMap bindings = tradeBindings(*trade);
    // insert always binds the note, unlike the updates, since the row is new.
    bindings.insert(QStringLiteral(":TradeNote"), noteValue(*trade));
    QSqlQuery query(m_db);
    if (!execStatement(
            query,
            QStringLiteral("INSERT INTO Trades (IdNoDays, ContScalp, ContRunner, TicksScalp, TicksRunner,"
                           " SumFees, SumTotal, LongOrShort, Description, TradeNote, PriceEntry,"
                           " PriceTargetScalp, Market, TradeSetup) VALUES (:IdNoDays, :ContScalp,"
                           " :ContRunner, :TicksScalp, :TicksRunner, :SumFees, :SumTotal, :LongOrShort,"
                           " :Description, :TradeNote, :PriceEntry, :PriceTargetScalp, :Market,"
                           " :TradeSetup)"),
            bindings, error))
        return false;
    // The new row's id is written back into the caller's trade.
    trade->idNoTrade = query.lastInsertId().toLongLong();
    return true;
}

bool TradeRepository::update(const Trade &trade, QString *error)
{
    if (!validate(trade, error))
        return false;
    QVariantMap bindings = tradeBindings(trade);
    bindings.insert(QStringLiteral(":IdNoTrade"), trade.idNoTrade);
    // A note not edited keeps its stored bytes and storage class, so it is left out.
    QString noteAssignment;
    // With the note unchanged the %1 slot stays empty, leaving "Description = :Description,
    // PriceEntry = ..."; otherwise the note assignment sits between them.
    if (!noteUnchanged(trade)) {
        noteAssignment = QStringLiteral(" TradeNote = :TradeNote,");
        bindings.insert(QStringLiteral(":TradeNote"), noteValue(trade));
    }
    QSqlQuery query(m_db);
    return execStatement(
        query,
        QStringLiteral("UPDATE Trades SET IdNoDays = :IdNoDays, ContScalp = :ContScalp,"
                       " ContRunner = :ContRunner, TicksScalp = :TicksScalp,"
                       " TicksRunner = :TicksRunner, SumFees = :SumFees, SumTotal = :SumTotal,"
                       " LongOrShort = :LongOrShort, Description = :Description,%1"
                       " PriceEntry = :PriceEntry, PriceTargetScalp = :PriceTargetScalp, Market = :Market,"
                       " TradeSetup = :TradeSetup WHERE IdNoTrade = :IdNoTrade")
            .arg(noteAssignment),
        bindings, error);
}

bool TradeRepository::updateChanged(const Trade &trade, const Trade &asRead, QString *error)
{
    if (!validate(trade, error))
        return false;
    // Both trades go through tradeBindings, so text is cut alike and an edit only beyond a
    // column's width is not written.
    const QVariantMap now = tradeBindings(trade);
    const QVariantMap before = tradeBindings(asRead);
    QVariantMap bindings{{QStringLiteral(":IdNoTrade"), trade.idNoTrade}};
    QStringList assignments;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const QVariant &old = before.value(it.key());
        // A column is skipped only when both value and nullness match, so a price going from
        // absent to 0 is still written.
        if (it.value() == old && it.value().isNull() == old.isNull())
            continue;
        // mid(1) drops the colon: ":SumFees" gives "SumFees = :SumFees".
        assignments << it.key().mid(1) + QStringLiteral(" = ") + it.key();
        bindings.insert(it.key(), it.value());
    }
    // The note is compared with its own stored bytes, not with asRead.
    if (!noteUnchanged(trade)) {
        assignments << QStringLiteral("TradeNote = :TradeNote");
        bindings.insert(QStringLiteral(":TradeNote"), noteValue(trade));
    }
    // With nothing changed no statement runs and the call succeeds.
    if (assignments.isEmpty())
        return true;
    QSqlQuery query(m_db);
    return execStatement(query,
                         QStringLiteral("UPDATE Trades SET %1 WHERE IdNoTrade = :IdNoTrade")
                             .arg(assignments.join(QStringLiteral(", "))),
                         bindings, error);
}

bool TradeRepository::remove(qint64 idNoTrade, QString *error)
{
    QSqlQuery query(m_db);
    // An id with no row succeeds and changes nothing.
    return execStatement(query, QStringLiteral("DELETE FROM Trades WHERE IdNoTrade = :IdNoTrade"),
                         {{QStringLiteral(":IdNoTrade"), idNoTrade}}, error);
}

bool TradeRepository::removeAllOfDay(qint64 idNoDays, QString *error)
{
    QSqlQuery query(m_db);
    // A day without trades succeeds with nothing removed.
    return execStatement(query, QStringLiteral("DELETE FROM Trades WHERE IdNoDays = :IdNoDays"),
                         {{QStringLiteral(":IdNoDays"), idNoDays}}, error);
}

} // namespace tj
