#pragma once

#include <QFrame>
#include <QList>

namespace tj {

class ElidedLabel;

// The nine labels of the main window's top bar that name the selected accounts, in three
// columns of three (lblAcc1 to lblAcc3 down the first column). Starts on "All accounts selected".
class AccountLabels : public QFrame
{
    Q_OBJECT

public:
    explicit AccountLabels(QWidget *parent = nullptr);

    // One text per label, in label order; missing texts leave their labels empty. A text wider than
    // its label ends in an ellipsis and shows whole in the label's tooltip.
    void setTexts(const QStringList &texts);

private:
    QList<ElidedLabel *> m_labels;
};

} // namespace tj
