#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace tj {

// Paints one column's cells on the win colour (result above 0) or the loss colour (below 0),
// the selected row included; other cells and a result of 0 keep the list's own look.
class ResultColorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ResultColorDelegate(int resultColumn, QObject *parent = nullptr);

    void setColors(const QColor &win, const QColor &loss, bool enabled);
    bool isEnabled() const { return m_enabled; }
    // The background for a result, or an invalid colour when the cell keeps its own.
    QColor backgroundFor(double result) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int m_resultColumn;
    QColor m_win;
    QColor m_loss;
    bool m_enabled = true;
};

} // namespace tj
