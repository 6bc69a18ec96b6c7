/*
 * Builds the main window's grid of account labels and fills them from a list of texts. The
 * constructor lays out kAccountLabelCount elided labels and then fills them once through setTexts.
 */
#include "ui/accounts/account_labels.h"

#include "core/account_selection.h"
#include "ui/widgets/elided_label.h"

#include <QGridLayout>
#include <QLabel>

namespace tj {

AccountLabels::AccountLabels(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("accountFrame"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(0);
    for (int i = 0; i < kAccountLabelCount; ++i) {
        // A long name ends in an ellipsis, whole in its tooltip.
        auto *label = new ElidedLabel(this);
        label->setObjectName(QStringLiteral("lblAcc%1").arg(i + 1));
        label->setMinimumWidth(150);
        // Row i % 3 and column i / 3 fill each column from top to bottom: labels 0, 1 and 2 go in
        // column 0, and label 3 starts column 1.
        grid->addWidget(label, i % 3, i / 3);
        m_labels.append(label);
    }
    // The first texts are whatever accountLabelTexts returns for the selection {"0"} with no
    // accounts.
    setTexts(accountLabelTexts({QStringLiteral("0")}, {}));
}

void AccountLabels::setTexts(const QStringList &texts)
{
    // texts.value(i) gives an empty string past the end of the list, so a short list blanks the
    // remaining labels.
    for (qsizetype i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setFullText(texts.value(i));
}

} // namespace tj
