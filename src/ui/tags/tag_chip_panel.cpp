/*
 * Draws a day's tags as filled rounded chips in one fixed colour with white text. setTagText
 * splits the text and stores it. fitted() asks fitTagChips which tags fit the current size,
 * measuring with the widget's font. Both paintEvent and the tooltip use that answer, so a resize
 * refreshes the tooltip that lists the tags left out.
 */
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
    // The colour is parsed once and kept; a text that does not parse gives colour value 0.
    static const QColor color = toQColor(colorFromText(QStringLiteral("$82503D")).value_or(0));
    return color;
}

void TagChipPanel::setTagText(const QString &tags)
{
    const QStringList split = splitCommaText(tags);
    // Unchanged tags skip the tooltip rebuild and the repaint.
    if (split == m_tags)
        return;
    m_tags = split;
    updateToolTip();
    update();
}

FittedTagChips TagChipPanel::fitted() const
{
    const QFontMetrics metrics(font());
    return fitTagChips(
        m_tags, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); }, metrics.height(),
        width(), height());
}

QList<TagChip> TagChipPanel::chips() const
{
    return fitted().chips;
}

void TagChipPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Which tags fit depends on the size, so the list of hidden tags in the tooltip has to follow
    // every resize.
    updateToolTip();
}

void TagChipPanel::updateToolTip()
{
    const QStringList hidden = fitted().hidden;
    setToolTip(hidden.isEmpty() ? QString() : QStringLiteral("Also: ") + hidden.join(QStringLiteral(", ")));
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
        // drawText with a point takes the baseline, so adding the ascent moves the text down from
        // the chip's text top-left.
        painter.drawText(chip.textTopLeft + QPoint(0, metrics.ascent()), chip.text);
    }
}

} // namespace tj
