/*
 * Lays tag chips out in rows from measured text widths and, when they run below the panel, trims
 * them to what fits. layoutTagChips does the geometry from a list of widths. fitTagChips measures
 * each tag through its callback and lays out the full list. If the last chip ends too low, it lays
 * out ever shorter prefixes followed by a "+N" chip until one fits.
 */
#include "core/tag_chip_layout.h"

namespace tj {

namespace {

constexpr int kLeft = 5;
constexpr int kTop = 10;
constexpr int kHeight = 20;
constexpr int kPadding = 20; // 10 on each side of the text
constexpr int kGap = 5;
constexpr int kRightMargin = 5;
constexpr int kRowStep = 25;

} // namespace

QList<TagChip> layoutTagChips(const QStringList &tags, const QList<int> &textWidths, int textHeight,
                              int panelWidth)
{
    QList<TagChip> chips;
    chips.reserve(tags.size());
    int x = kLeft;
    int y = kTop;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        // A tag with no entry in textWidths is laid out as if its text were 0 wide, giving a body
        // 20 wide.
        const int textWidth = i < textWidths.size() ? textWidths.at(i) : 0;
        const int width = textWidth + kPadding;
        if (x + width + kRightMargin > panelWidth) {
            x = kLeft;
            y += kRowStep;
        }
        TagChip chip;
        chip.text = tags.at(i);
        chip.body = QRect(x, y, width, kHeight);
        // Example: text 30 wide and 13 high in a chip at (5, 10) gives width 50 and text at (15,
        // 13), as (20 - 13) / 2 truncates to 3.
        chip.textTopLeft = QPoint(x + (width - textWidth) / 2, y + (kHeight - textHeight) / 2);
        chips.append(chip);
        x += width + kGap;
    }
    return chips;
}

FittedTagChips fitTagChips(const QStringList &tags, const std::function<int(const QString &)> &textWidth,
                           int textHeight, int panelWidth, int panelHeight)
{
    const auto layout = [&](const QStringList &shown) {
        QList<int> widths;
        widths.reserve(shown.size());
        for (const QString &tag : shown)
            widths.append(textWidth(tag));
        return layoutTagChips(shown, widths, textHeight, panelWidth);
    };
    const auto fits = [panelHeight](const QList<TagChip> &chips) {
        // QRect::bottom is y + height - 1, so one row at y = 10 ends at 29 and fits a panel 30
        // high.
        return chips.isEmpty() || chips.last().body.bottom() < panelHeight;
    };
    FittedTagChips fitted;
    fitted.chips = layout(tags);
    if (fits(fitted.chips))
        return fitted;
    // Example: if A, B, C, D overflow, this tries A, B, C, +1, then A, B, +2, down to +4 alone,
    // which is kept even when it still overflows.
    for (qsizetype shown = tags.size() - 1; shown >= 0; --shown) {
        const QStringList hidden = tags.mid(shown);
        fitted.chips = layout(tags.first(shown) + QStringList{QStringLiteral("+%1").arg(hidden.size())});
        fitted.hidden = hidden;
        if (fits(fitted.chips))
            break;
    }
    return fitted;
}

} // namespace tj
