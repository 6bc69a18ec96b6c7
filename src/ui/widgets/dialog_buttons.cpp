/*
 * Builds the right-aligned Save and Cancel row for entry dialogs, wiring Save to accept and Cancel
 * to reject.
 */
#include "ui/widgets/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

namespace tj {

QHBoxLayout *makeSaveCancelRow(QDialog *dialog, const QString &saveName, const QString &cancelName)
{
    auto *save = new QPushButton(QIcon(QStringLiteral(":/icons/save.svg")), QStringLiteral("Save"));
    save->setObjectName(saveName);
    // As the default button, Save is pressed by Enter in the dialog.
    save->setDefault(true);
    auto *cancel = new QPushButton(QIcon(QStringLiteral(":/icons/cancel.svg")), QStringLiteral("Cancel"));
    cancel->setObjectName(cancelName);
    QObject::connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(save);
    row->addWidget(cancel);
    // The buttons get no parent here; they are owned only once the caller puts the row into the
    // dialog's layout.
    return row;
}

} // namespace tj
