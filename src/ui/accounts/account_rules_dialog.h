#pragma once

#include "core/account_rules.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;

namespace tj {

// The "Rules" window of an account: the rules of an evaluation or funded account, every one
// optional. It edits an AccountRules value; Save reads the fields (numbers in the user's locale)
// and is refused with a message naming a field that holds no number, so nothing half-read is
// stored. The caller stores the rules when the window is accepted.
class AccountRulesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AccountRulesDialog(const QString &accountName, QWidget *parent = nullptr);

    void setRules(const AccountRules &rules);
    AccountRules rules() const { return m_rules; }

    void accept() override;

private:
    struct Field
    {
        QString key;
        QString label;
        QLineEdit *edit = nullptr;
    };

    QList<Field> m_fields;
    QComboBox *m_mode = nullptr;
    AccountRules m_rules;
};

} // namespace tj
