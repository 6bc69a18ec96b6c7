/*
 * Builds the rules window's form from a fixed table of fields, shows an AccountRules value in it
 * as locale-formatted numbers, and on Save parses every field back into a fresh AccountRules.
 * m_fields keeps each field's key, label and editor in table order, so setRules and accept walk
 * the same list. The trailing-mode choice box is placed right after the trailing drawdown row.
 * m_rules is set by setRules and replaced only by a Save that read every field, so after a cancel
 * rules() returns what setRules gave.
 */
#include "ui/accounts/account_rules_dialog.h"

#include "ui/widgets/dialog_buttons.h"
#include "ui/widgets/prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace tj {

namespace {

// The rules' keys with the labels the window shows, in its order. trailingMode has a choice box.
struct FieldText
{
    const char *key;
    const char *label;
    const char *objectName;
};

// The order here is the row order of the form. Each key is passed unchanged to accountRuleText and
// setAccountRule.
constexpr FieldText kFields[] = {
    {"startingBalance", "Starting balance", "edStartingBalance"},
    {"dailyLossLimit", "Daily loss limit", "edDailyLossLimit"},
    {"trailingDrawdown", "Trailing drawdown", "edTrailingDrawdown"},
    {"trailingStopsAt", "Floor stops rising at balance", "edTrailingStopsAt"},
    {"profitTarget", "Profit target", "edProfitTarget"},
    {"maxContracts", "Maximum contracts per trade", "edMaxContracts"},
    {"minTradingDays", "Minimum trading days", "edMinTradingDays"},
    {"consistencyPercent", "Best day at most (% of the profit)", "edConsistencyPercent"},
};

// These two fields are shown and read as whole numbers; every other field is read as a decimal
// number.
bool isCount(const QString &key)
{
    return key == QLatin1String("maxContracts") || key == QLatin1String("minTradingDays");
}

} // namespace

AccountRulesDialog::AccountRulesDialog(const QString &accountName, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frAccountRules"));
    setWindowTitle(QStringLiteral("Rules - %1").arg(accountName));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("The rules of a funded or evaluation account. Leave a field empty "
                                           "when the account has no such rule."));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *form = new QFormLayout;
    for (const FieldText &text : kFields) {
        auto *edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(text.objectName));
        edit->setAlignment(Qt::AlignRight);
        edit->setClearButtonEnabled(true);
        m_fields.append({QString::fromLatin1(text.key), QString::fromLatin1(text.label), edit});
        form->addRow(QString::fromLatin1(text.label), edit);
        // m_mode is created only when this key is met. setRules and accept use it without a null
        // check, so the table must keep a "trailingDrawdown" entry.
        if (qstrcmp(text.key, "trailingDrawdown") == 0) {
            m_mode = new QComboBox;
            m_mode->setObjectName(QStringLiteral("cbTrailingMode"));
            m_mode->addItem(QStringLiteral("At the end of each day"), int(TrailingMode::EndOfDay));
            m_mode->addItem(QStringLiteral("At each trade's close"), int(TrailingMode::AtClose));
            form->addRow(QStringLiteral("Trailing follows the balance"), m_mode);
        }
    }
    layout->addLayout(form);

    layout->addLayout(
        makeSaveCancelRow(this, QStringLiteral("btnSaveRules"), QStringLiteral("btnCancelRules")));
    setMinimumWidth(440);
}

void AccountRulesDialog::setRules(const AccountRules &rules)
{
    m_rules = rules;
    const QLocale locale;
    for (const Field &field : std::as_const(m_fields)) {
        const QString stored = accountRuleText(rules, field.key);
        // An empty stored text means the rule is not set, and the field is left blank.
        if (stored.isEmpty()) {
            field.edit->clear();
            continue;
        }
        const double value = stored.toDouble();
        // Whole amounts show no decimals and others show two: in an English locale 1500 shows as
        // "1,500" and 1500.5 as "1,500.50". Count fields are cut to an int.
        field.edit->setText(isCount(field.key)
                                ? locale.toString(int(value))
                                : locale.toString(value, 'f', value == double(qint64(value)) ? 0 : 2));
    }
    // findData gives -1 for a mode that has no item, and that leaves the box with no current item.
    m_mode->setCurrentIndex(m_mode->findData(int(rules.trailingMode)));
}

void AccountRulesDialog::accept()
{
    // Every field is read into a copy first: a field that is not a number leaves the rules as
    // they were and the window open.
    AccountRules rules;
    const QLocale locale;
    for (const Field &field : std::as_const(m_fields)) {
        const QString text = field.edit->text().trimmed();
        QString plain; // the value as the rules read it: C locale
        if (!text.isEmpty()) {
            bool ok = false;
            if (isCount(field.key)) {
                // Count fields accept only an integer in the user's locale; unlike amounts, they
                // have no C-locale retry.
                const int count = locale.toInt(text, &ok);
                plain = QString::number(count);
            } else {
                double value = locale.toDouble(text, &ok);
                if (!ok) // a point is read as a decimal point in every locale
                    value = QLocale::c().toDouble(text, &ok);
                // Seventeen significant digits let the parsed double be read back exactly by
                // setAccountRule.
                plain = QString::number(value, 'g', 17);
            }
            if (!ok) {
                Prompter::instance().error(
                    this, QStringLiteral("%1: '%2' is not a number.").arg(field.label, text));
                field.edit->setFocus();
                return;
            }
        }
        QString error;
        // An empty field reaches this call with an empty text, which leaves the rule unset.
        // setAccountRule may still refuse a parsed value, and its message is shown with the
        // field's label.
        if (!setAccountRule(&rules, field.key, plain, &error)) {
            Prompter::instance().error(this, QStringLiteral("%1: %2").arg(field.label, error));
            field.edit->setFocus();
            return;
        }
    }
    // The item data is the TrailingMode value stored as an int in the constructor.
    rules.trailingMode = TrailingMode(m_mode->currentData().toInt());
    m_rules = rules;
    QDialog::accept();
}

} // namespace tj
