/*
 * Labels each bar of the chart with its value as grouped money text, one text item per value,
 * drawn on the chart itself. setValues replaces all items and places them, and every change of the
 * plot area places them again.
 */
#include "ui/statistics/bar_value_labels.h"

#include "core/amount_format.h"

#include <QAbstractBarSeries>
#include <QChart>
#include <QGraphicsSimpleTextItem>

namespace tj {

BarValueLabels::BarValueLabels(QChart *chart, QAbstractBarSeries *series, QObject *parent)
    : QObject(parent), m_chart(chart), m_series(series)
{
    // Bar ends move whenever the plot area resizes, so the labels must follow or they drift off
    // their bars.
    connect(m_chart, &QChart::plotAreaChanged, this, &BarValueLabels::place);
}

void BarValueLabels::setValues(const QList<double> &values)
{
    // Old items are deleted first so repeated calls never stack labels from earlier values.
    qDeleteAll(m_items);
    m_items.clear();
    m_values = values;
    for (const double value : values) {
        auto *item = new QGraphicsSimpleTextItem(formatAmountGrouped(value), m_chart);
        // Raised above the chart's own items so no bar or grid line covers the text.
        item->setZValue(m_chart->zValue() + 10);
        m_items.append(item);
    }
    place();
}

QStringList BarValueLabels::texts() const
{
    QStringList texts;
    for (const QGraphicsSimpleTextItem *item : m_items)
        texts << item->text();
    return texts;
}

void BarValueLabels::place()
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        QGraphicsSimpleTextItem *item = m_items.at(i);
        const double value = m_values.at(i);
        // Category i sits at x = i, so the point (i, value) maps to the outer end of bar i.
        const QPointF end = m_chart->mapToPosition(QPointF(double(i), value), m_series);
        const QRectF box = item->boundingRect();
        // Beyond the bar's end: above a gain, below a loss.
        const double y = value >= 0 ? end.y() - box.height() - 2 : end.y() + 2;
        item->setPos(end.x() - box.width() / 2, y);
    }
}

} // namespace tj
