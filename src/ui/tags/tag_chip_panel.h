#pragma once

#include "core/tag_chip_layout.h"

#include <QStringList>
#include <QWidget>

namespace tj {

// The panel under the day list that shows the selected day's tags as chips: rounded bodies of one
// colour with the tag in white, laid out by layoutTagChips for the panel's width at every paint.
class TagChipPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TagChipPanel(QWidget *parent = nullptr);

    // A day's Tags text, split by the comma-text rule; an empty text clears the panel.
    void setTagText(const QString &tags);
    const QStringList &tags() const { return m_tags; }

    // What a paint at the current size draws: the chips that fit, the last one "+N" when some
    // tags do not; its tooltip lists those.
    QList<TagChip> chips() const;
    static QColor chipColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    FittedTagChips fitted() const;
    void updateToolTip();

    QStringList m_tags;
};

} // namespace tj
