/*
 * Colours the background of one column's cells by the sign of the number the model gives under
 * ResultValueRole. setColors supplies the two colours and an on/off switch, backgroundFor picks
 * between them using resultSign, and paint draws that choice before handing the cell to the
 * standard delegate.
 */
#include "ui/widgets/result_color_delegate.h"

#include "core/amount_format.h"
#include "ui/widgets/display_format.h"

#include <QPainter>

namespace tj {

ResultColorDelegate::ResultColorDelegate(int resultColumn, QObject *parent)
    : QStyledItemDelegate(parent), m_resultColumn(resultColumn)
{
}

void ResultColorDelegate::setColors(const QColor &win, const QColor &loss, bool enabled)
{
    m_win = win;
    m_loss = loss;
    m_enabled = enabled;
}

QColor ResultColorDelegate::backgroundFor(double result) const
{
    if (!m_enabled)
        return {};
    const int sign = resultSign(result);
    return sign > 0 ? m_win : sign < 0 ? m_loss : QColor();
}

void ResultColorDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const QColor background =
        index.column() == m_resultColumn ? backgroundFor(index.data(ResultValueRole).toDouble()) : QColor();
    if (!background.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The result colour replaces the selection colour too; the text keeps the normal colour.
    QStyleOptionViewItem plain(option);
    // Clearing Selected stops the style from painting the highlight over the filled colour.
    plain.state &= ~QStyle::State_Selected;
    painter->fillRect(option.rect, background);
    plain.backgroundBrush = background;
    QStyledItemDelegate::paint(painter, plain, index);
}

} // namespace tj
