#include "ui/tags/tag_chip_panel.h"

#include "core/colour_text.h"
#include "core/tag_text.h"
#include "ui/widgets/color_conversion.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace tj {

TagChipPanel::TagChipPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlTags"));
}

QColor TagChipPanel::chipColor()
{
    static const QColor color = toQColor(colorFromText(QStringLiteral("$82503D")).value_or(0));
    return color;
}

void TagChipPanel::setTagText(const QString &tags)
{
    const QStringList split = splitCommaText(tags);
    if (split == m_tags)
        return;
    m_tags = split;
    update();
}

QList<TagChip> TagChipPanel::chips() const
{
    const QFontMetrics metrics(font());
    QList<int> widths;
    widths.reserve(m_tags.size());
    for (const QString &tag : m_tags)
        widths.append(metrics.horizontalAdvance(tag));
    return layoutTagChips(m_tags, widths, metrics.height(), width());
}

void TagChipPanel::paintEvent(QPaintEvent *)
{
    if (m_tags.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    for (const TagChip &chip : chips()) {
        // Corners rounded by a quarter of the shorter side, as a round-rect shape draws them.
        const qreal radius = std::min(chip.body.width(), chip.body.height()) / 8.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(chipColor());
        painter.drawRoundedRect(chip.body, radius, radius);
        painter.setPen(Qt::white);
        painter.drawText(chip.textTopLeft + QPoint(0, metrics.ascent()), chip.text);
    }
}

} // namespace tj
