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
        const int textWidth = i < textWidths.size() ? textWidths.at(i) : 0;
        const int width = textWidth + kPadding;
        if (x + width + kRightMargin > panelWidth) {
            x = kLeft;
            y += kRowStep;
        }
        TagChip chip;
        chip.text = tags.at(i);
        chip.body = QRect(x, y, width, kHeight);
        chip.textTopLeft = QPoint(x + (width - textWidth) / 2, y + (kHeight - textHeight) / 2);
        chips.append(chip);
        x += width + kGap;
    }
    return chips;
}

} // namespace tj
