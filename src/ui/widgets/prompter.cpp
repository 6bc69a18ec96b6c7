/*
 * Routes every message box, question and picker through one process-wide Prompter: instance()
 * returns whatever setInstance last installed, falling back to the DialogPrompter defined here.
 * DialogPrompter turns each call into a modal Qt dialog and maps the pressed button or the picked
 * value to a bool, a YesNoCancel, or an optional that is empty on Cancel. ScriptedPrompter shows
 * nothing. Each of its calls appends a Prompt of kind and text to prompts, then pops its answer
 * from the front of the queue for that kind of call. A test therefore fills the queues in the
 * order the code under test will ask.
 */
#include "ui/widgets/prompter.h"

#include "ui/import/import_accounts_dialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace tj {

namespace {
// Lives for the whole program, so instance() has an object to return both before any setInstance
// call and after setInstance(nullptr).
DialogPrompter g_dialogPrompter;
Prompter *g_prompter = &g_dialogPrompter;
} // namespace

Prompter &Prompter::instance()
{
    return *g_prompter;
}

void Prompter::setInstance(Prompter *prompter)
{
    // Only the pointer is stored, so the caller keeps ownership and the object must stay alive
    // while it is installed; nullptr puts the dialog prompter back.
    g_prompter = prompter ? prompter : &g_dialogPrompter;
}

// --- DialogPrompter ---------------------------------------------------------------------------

// Message texts carry outside text (file fields, names, a server's answer): shown as plain text,
// so no markup in them becomes a link or a format.
namespace {

// Every box built here takes the application's display name as its title, and exec() blocks in a
// local event loop until the user answers.
QMessageBox::StandardButton execPlainBox(QMessageBox::Icon icon, QWidget *parent, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // NoButton means the caller asked for no default, so Qt chooses the Enter button itself;
    // askYesNoInformation relies on this.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // All callers of this helper pass only standard buttons, so exec() returns the StandardButton
    // value of the button that closed the box.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void DialogPrompter::information(QWidget *parent, const QString &text)
{
    execPlainBox(QMessageBox::Information, parent, text, QMessageBox::Ok);
}

void DialogPrompter::warning(QWidget *parent, const QString &text)
{
    execPlainBox(QMessageBox::Warning, parent, text, QMessageBox::Ok);
}

void DialogPrompter::error(QWidget *parent, const QString &text)
{
    execPlainBox(QMessageBox::Critical, parent, text, QMessageBox::Ok);
}

bool DialogPrompter::askYesNo(QWidget *parent, const QString &text, DefaultAnswer defaultAnswer)
{
    // Enter presses No unless the caller asks for Yes, and any close other than Yes counts as
    // false.
    return execPlainBox(QMessageBox::Question, parent, text, QMessageBox::Yes | QMessageBox::No,
                        defaultAnswer == DefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No) ==
           QMessageBox::Yes;
}

bool DialogPrompter::askOkCancel(QWidget *parent, const QString &text)
{
    // Cancel is the Enter button, so only a deliberate OK returns true.
    return execPlainBox(QMessageBox::Question, parent, text, QMessageBox::Ok | QMessageBox::Cancel,
                        QMessageBox::Cancel) == QMessageBox::Ok;
}

YesNoCancel DialogPrompter::askYesNoCancel(QWidget *parent, const QString &text)
{
    switch (execPlainBox(QMessageBox::Question, parent, text,
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return YesNoCancel::Yes;
    case QMessageBox::No:
        return YesNoCancel::No;
    // Any result other than Yes or No falls to Cancel.
    default:
        return YesNoCancel::Cancel;
    }
}

bool DialogPrompter::askYesNoInformation(QWidget *parent, const QString &text)
{
    return execPlainBox(QMessageBox::Information, parent, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

std::optional<int> DialogPrompter::askChoice(QWidget *parent, const QString &text, const QStringList &choices)
{
    // Cancel is a standard button and is kept out of buttons, so it never produces an index.
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> buttons;
    // Each choice becomes an accept-role button, and its position in buttons matches its position
    // in choices: with choices {"Merge", "Replace"}, clicking Replace gives index 1.
    for (const QString &choice : choices)
        buttons.append(box.addButton(choice, QMessageBox::AcceptRole));
    box.exec();
    // When no choice button was clicked, indexOf gives -1 and the result is nothing.
    const qsizetype index = buttons.indexOf(box.clickedButton());
    return index >= 0 ? std::optional<int>(int(index)) : std::nullopt;
}

bool DialogPrompter::chooseImportAccounts(QWidget *parent, QList<ImportAccountChoice> *choices,
                                          const QVector<Account> &accounts)
{
    // choices must point at a list, because it seeds the dialog. It receives the edited list only
    // on OK; on Cancel it is left as it was.
    ImportAccountsDialog dialog(*choices, accounts, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *choices = dialog.choices();
    return true;
}

std::optional<QString> DialogPrompter::inputText(QWidget *parent, const QString &title, const QString &label,
                                                 const QString &initial)
{
    bool ok = false;
    // ok is false when the box is cancelled; an empty text confirmed with OK still comes back as
    // an empty string, not as nothing.
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> DialogPrompter::openFileName(QWidget *parent, const QString &title,
                                                    const QString &folder, const QString &filter)
{
    const QString path = QFileDialog::getOpenFileName(parent, title, folder, filter);
    // The file dialog signals Cancel with an empty path, so an empty path is the only case mapped
    // to nothing.
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> DialogPrompter::existingFolder(QWidget *parent, const QString &title,
                                                      const QString &folder)
{
    const QString path = QFileDialog::getExistingDirectory(parent, title, folder);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QColor> DialogPrompter::pickColor(QWidget *parent, const QColor &initial)
{
    const QColor color = QColorDialog::getColor(initial, parent);
    // getColor returns an invalid colour when cancelled, and that is what turns into nothing here.
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

std::optional<QFont> DialogPrompter::pickFont(QWidget *parent, const QFont &initial)
{
    bool ok = false;
    // getFont returns a font either way, so ok alone tells OK from Cancel.
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional<QFont>(font) : std::nullopt;
}

// --- ScriptedPrompter -------------------------------------------------------------------------

QStringList ScriptedPrompter::textsOf(const QString &kind) const
{
    // Filters the recorded prompts by kind, in recording order. The kinds are the strings the
    // methods below write, so askYesNo and askYesNoInformation both show up under "yesno".
    QStringList result;
    for (const Prompt &prompt : prompts)
        if (prompt.kind == kind)
            result.append(prompt.text);
    return result;
}

QStringList ScriptedPrompter::allTexts() const
{
    QStringList result;
    for (const Prompt &prompt : prompts)
        result.append(prompt.text);
    return result;
}

std::optional<QString> ScriptedPrompter::takeText()
{
    // Input boxes, file pickers and folder pickers all draw from this one shared queue; an empty
    // queue, or a queued nullopt, answers Cancel.
    if (texts.isEmpty())
        return std::nullopt;
    return texts.takeFirst();
}

bool ScriptedPrompter::nextAnswer(const QString &kind, const QString &text)
{
    // The prompt is recorded before the answer is taken, so even an unscripted question appears in
    // prompts; askYesNo relies on this append to edit prompts.last().
    prompts.append({kind, text});
    // Running out of scripted answers answers No rather than failing.
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedPrompter::information(QWidget *, const QString &text)
{
    prompts.append({QStringLiteral("information"), text});
}

void ScriptedPrompter::warning(QWidget *, const QString &text)
{
    prompts.append({QStringLiteral("warning"), text});
}

void ScriptedPrompter::error(QWidget *, const QString &text)
{
    prompts.append({QStringLiteral("error"), text});
}

bool ScriptedPrompter::askYesNo(QWidget *, const QString &text, DefaultAnswer defaultAnswer)
{
    const bool answer = nextAnswer(QStringLiteral("yesno"), text);
    // Marks the record nextAnswer just appended, so a test can check which way Enter would have
    // answered.
    prompts.last().yesByDefault = defaultAnswer == DefaultAnswer::Yes;
    return answer;
}

bool ScriptedPrompter::askOkCancel(QWidget *, const QString &text)
{
    return nextAnswer(QStringLiteral("okcancel"), text);
}

YesNoCancel ScriptedPrompter::askYesNoCancel(QWidget *, const QString &text)
{
    // choices here is the member queue of Yes/No/Cancel answers, and an empty queue answers
    // Cancel.
    prompts.append({QStringLiteral("yesnocancel"), text});
    if (choices.empty())
        return YesNoCancel::Cancel;
    const YesNoCancel choice = choices.front();
    choices.pop_front();
    return choice;
}

std::optional<int> ScriptedPrompter::askChoice(QWidget *, const QString &text, const QStringList &choices)
{
    // The parameter choices hides the member queue here, so answers come from picks. The record
    // folds the buttons into the text: "Merge how?" with {"Merge", "Replace"} is recorded as
    // "Merge how? [Merge|Replace]".
    prompts.append({QStringLiteral("choice"), text + QStringLiteral(" [") + choices.join(u'|') + u']'});
    if (picks.empty())
        return std::nullopt;
    // A queued nullopt scripts Cancel, and a queued number is returned as the button index.
    const std::optional<int> pick = picks.front();
    picks.pop_front();
    return pick;
}

bool ScriptedPrompter::askYesNoInformation(QWidget *, const QString &text)
{
    // Recorded as "yesno", the same kind as askYesNo, and answered from the same answers queue.
    return nextAnswer(QStringLiteral("yesno"), text);
}

std::optional<QString> ScriptedPrompter::inputText(QWidget *, const QString &, const QString &label,
                                                   const QString &)
{
    // Only the label is recorded; the title and the initial text are not used.
    prompts.append({QStringLiteral("input"), label});
    return takeText();
}

std::optional<QString> ScriptedPrompter::openFileName(QWidget *, const QString &title, const QString &,
                                                      const QString &filter)
{
    prompts.append({QStringLiteral("file"), title});
    // Kept so a test can check which file types the caller offered.
    lastFileFilter = filter;
    return takeText();
}

std::optional<QString> ScriptedPrompter::existingFolder(QWidget *, const QString &title, const QString &)
{
    prompts.append({QStringLiteral("folder"), title});
    return takeText();
}

std::optional<QColor> ScriptedPrompter::pickColor(QWidget *, const QColor &initial)
{
    // The record holds the initial colour's name, "#ff0000" for pure red, while lastInitialColor
    // keeps the full value.
    prompts.append({QStringLiteral("color"), initial.name()});
    lastInitialColor = initial;
    if (colors.empty())
        return std::nullopt;
    auto color = colors.front();
    colors.pop_front();
    return color;
}

bool ScriptedPrompter::chooseImportAccounts(QWidget *, QList<ImportAccountChoice> *choices,
                                            const QVector<Account> &)
{
    QStringList pairs;
    // Each proposal is written as fileAccount=idNoAccount and the pairs are joined by ';': two
    // file accounts mapped to 3 and 0 give "Sim101=3;Live=0".
    for (const ImportAccountChoice &choice : std::as_const(*choices))
        pairs.append(choice.fileAccount + u'=' + QString::number(choice.idNoAccount));
    prompts.append({QStringLiteral("accounts"), pairs.join(u';')});
    // With nothing scripted, the proposal is accepted unchanged, unlike the questions, which
    // answer Cancel.
    if (accountChoices.empty())
        return true;
    // A queued nullopt scripts Cancel and leaves *choices alone; a queued list replaces it.
    const bool accepted = accountChoices.front().has_value();
    if (accepted)
        *choices = accountChoices.front().value();
    accountChoices.pop_front();
    return accepted;
}

std::optional<QFont> ScriptedPrompter::pickFont(QWidget *, const QFont &initial)
{
    // Records the family name of the starting font; an empty fonts queue answers Cancel.
    prompts.append({QStringLiteral("font"), initial.family()});
    if (fonts.empty())
        return std::nullopt;
    auto font = fonts.front();
    fonts.pop_front();
    return font;
}

} // namespace tj
