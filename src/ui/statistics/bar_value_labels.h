#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class QAbstractBarSeries;
class QChart;
class QGraphicsSimpleTextItem;

namespace tj {

// Each bar's value as money ("462.66", "-40.00") at the outer end of its bar. The chart's own
// labels drop trailing zeros and label the empty half of a stacked won/lost pair as well.
class BarValueLabels : public QObject
{
    Q_OBJECT

public:
    BarValueLabels(QChart *chart, QAbstractBarSeries *series, QObject *parent = nullptr);

    // One value per category, in category order.
    void setValues(const QList<double> &values);
    QStringList texts() const;

private:
    void place();

    QChart *m_chart;
    QAbstractBarSeries *m_series;
    QList<double> m_values;
    QList<QGraphicsSimpleTextItem *> m_items;
};

} // namespace tj
