#include "ui/statistics/statistics_summary.h"

#include "core/statistics_format.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace tj {

StatisticsSummary::StatisticsSummary(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statisticsSummary"));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(4, 4, 4, 4);
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(2);
}

void StatisticsSummary::showFigures(const TradingFigures &figures)
{
    // Two columns: trade counts and trade results side by side, the day figures under them.
    const QList<FigureText> lines = summaryFigureTexts(figures);
    int rowOfGroup[4] = {0, 0, 0, 0};
    for (const FigureText &line : lines) {
        if (line.group <= FigureText::TradeResults)
            ++rowOfGroup[line.group];
    }
    const int dayRow = std::max(rowOfGroup[0], rowOfGroup[1]) + 1; // a blank row between
    rowOfGroup[0] = rowOfGroup[1] = 0;
    rowOfGroup[2] = rowOfGroup[3] = dayRow;
    for (const FigureText &line : lines) {
        const int column = (int(line.group) % 2) * 2;
        const int row = rowOfGroup[line.group]++;
        const QString name = QStringLiteral("stat") + line.key.at(0).toUpper() + line.key.mid(1);
        auto *value = findChild<QLabel *>(name);
        if (!value) {
            auto *caption = new QLabel(line.caption + u':', this);
            value = new QLabel(this);
            value->setObjectName(name);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_grid->addWidget(caption, row, column);
            m_grid->addWidget(value, row, column + 1);
        }
        value->setText(line.text);
        // The theme sets text colours by style sheet, which a palette cannot override. Setting
        // one polishes the label again, so only a change of colour sets it.
        const QString style =
            std::isnan(line.amount)
                ? QString()
                : QStringLiteral("color: %1").arg(QColor::fromRgba(amountTextColor(line.amount)).name());
        if (value->styleSheet() != style)
            value->setStyleSheet(style);
    }
    // The value columns take the slack so that the captions stay close to their values.
    m_grid->setRowMinimumHeight(dayRow - 1, fontMetrics().height() / 2);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
}

} // namespace tj
