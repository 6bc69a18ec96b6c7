#pragma once

#include "core/journal_types.h"

#include <QDialog>
#include <QList>
#include <QVector>

class QComboBox;

namespace tj {

// Before an import files anything: the accounts the file names, each with the journal account its
// trades go to, or a new account of the file's name. Opens with the proposal (the account
// remembered for it, else one of the same name, else a new one).
class ImportAccountsDialog : public QDialog
{
    Q_OBJECT

public:
    ImportAccountsDialog(const QList<ImportAccountChoice> &proposal, const QVector<Account> &accounts,
                         QWidget *parent = nullptr);

    QList<ImportAccountChoice> choices() const;

private:
    QList<ImportAccountChoice> m_choices;
    QList<QComboBox *> m_boxes;
};

} // namespace tj
