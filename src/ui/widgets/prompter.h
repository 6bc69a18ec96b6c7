#pragma once

#include "core/work_reporter.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

class QWidget;

namespace tj {

// Every message box, question and picker of the program goes through a Prompter, so tests can
// script the answers and read back what was said. Questions return true only for Yes or OK.
class Prompter
{
public:
    using Choice = YesNoCancel;
    // The button Enter presses in a Yes/No question: No, unless Yes is the answer that keeps work.
    enum class DefaultAnswer
    {
        No,
        Yes
    };

    virtual ~Prompter() = default;

    virtual void information(QWidget *parent, const QString &text) = 0;
    virtual void warning(QWidget *parent, const QString &text) = 0;
    virtual void error(QWidget *parent, const QString &text) = 0;
    virtual bool askYesNo(QWidget *parent, const QString &text,
                          DefaultAnswer defaultAnswer = DefaultAnswer::No) = 0;
    virtual bool askOkCancel(QWidget *parent, const QString &text) = 0;
    virtual YesNoCancel askYesNoCancel(QWidget *parent, const QString &text) = 0;
    // A Yes/No question shown with the information icon (the colour reset asks this way).
    virtual bool askYesNoInformation(QWidget *parent, const QString &text) = 0;
    // A question answered by one of `choices` (a button each) or Cancel: the index, or nothing.
    virtual std::optional<int> askChoice(QWidget *parent, const QString &text,
                                         const QStringList &choices) = 0;
    virtual std::optional<QString> inputText(QWidget *parent, const QString &title, const QString &label,
                                             const QString &initial) = 0;
    virtual std::optional<QString> openFileName(QWidget *parent, const QString &title, const QString &folder,
                                                const QString &filter) = 0;
    virtual std::optional<QString> existingFolder(QWidget *parent, const QString &title,
                                                  const QString &folder) = 0;
    virtual std::optional<QColor> pickColor(QWidget *parent, const QColor &initial) = 0;
    virtual std::optional<QFont> pickFont(QWidget *parent, const QFont &initial) = 0;
    // The journal accounts for the accounts an import file names (see WorkReporter); false: Cancel.
    virtual bool chooseImportAccounts(QWidget *parent, QList<ImportAccountChoice> *choices,
                                      const QVector<Account> &accounts) = 0;

    // The prompter the program uses; set once at start (tests install a ScriptedPrompter).
    static Prompter &instance();
    static void setInstance(Prompter *prompter);
};

// Shows real dialogs.
class DialogPrompter : public Prompter
{
public:
    void information(QWidget *parent, const QString &text) override;
    void warning(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &text,
                  DefaultAnswer defaultAnswer = DefaultAnswer::No) override;
    bool askOkCancel(QWidget *parent, const QString &text) override;
    YesNoCancel askYesNoCancel(QWidget *parent, const QString &text) override;
    bool askYesNoInformation(QWidget *parent, const QString &text) override;
    std::optional<int> askChoice(QWidget *parent, const QString &text, const QStringList &choices) override;
    std::optional<QString> inputText(QWidget *parent, const QString &title, const QString &label,
                                     const QString &initial) override;
    std::optional<QString> openFileName(QWidget *parent, const QString &title, const QString &folder,
                                        const QString &filter) override;
    std::optional<QString> existingFolder(QWidget *parent, const QString &title,
                                          const QString &folder) override;
    std::optional<QColor> pickColor(QWidget *parent, const QColor &initial) override;
    std::optional<QFont> pickFont(QWidget *parent, const QFont &initial) override;
    bool chooseImportAccounts(QWidget *parent, QList<ImportAccountChoice> *choices,
                              const QVector<Account> &accounts) override;
};

// Records every prompt and answers from queues, for tests. An empty answer queue answers
// questions with No/Cancel and pickers with nothing.
class ScriptedPrompter : public Prompter
{
public:
    struct Prompt
    {
        // "information", "warning", "error", "yesno", "okcancel", "yesnocancel", "choice", "input",
        // "file", "folder", "color", "font"
        QString kind;
        QString text;
        bool yesByDefault = false; // a Yes/No question whose Enter answers Yes
    };

    std::deque<bool> answers;
    std::deque<YesNoCancel> choices;      // Yes/No/Cancel questions; empty answers Cancel
    std::deque<std::optional<int>> picks; // questions with choices of their own; empty answers Cancel
    QList<std::optional<QString>> texts;  // input boxes, file and folder pickers
    std::deque<std::optional<QColor>> colors;
    std::deque<std::optional<QFont>> fonts;
    QList<Prompt> prompts;

    QStringList textsOf(const QString &kind) const;
    QStringList allTexts() const;
    std::optional<QColor> lastInitialColor;
    QString lastFileFilter;

    void information(QWidget *parent, const QString &text) override;
    void warning(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &text,
                  DefaultAnswer defaultAnswer = DefaultAnswer::No) override;
    bool askOkCancel(QWidget *parent, const QString &text) override;
    YesNoCancel askYesNoCancel(QWidget *parent, const QString &text) override;
    bool askYesNoInformation(QWidget *parent, const QString &text) override;
    std::optional<int> askChoice(QWidget *parent, const QString &text, const QStringList &choices) override;
    std::optional<QString> inputText(QWidget *parent, const QString &title, const QString &label,
                                     const QString &initial) override;
    std::optional<QString> openFileName(QWidget *parent, const QString &title, const QString &folder,
                                        const QString &filter) override;
    std::optional<QString> existingFolder(QWidget *parent, const QString &title,
                                          const QString &folder) override;
    std::optional<QColor> pickColor(QWidget *parent, const QColor &initial) override;
    std::optional<QFont> pickFont(QWidget *parent, const QFont &initial) override;
    // Records "file account=journal account" pairs as an "accounts" prompt; answers from
    // accountChoices, and keeps the proposal when that is empty.
    std::deque<std::optional<QList<ImportAccountChoice>>> accountChoices;
    bool chooseImportAccounts(QWidget *parent, QList<ImportAccountChoice> *choices,
                              const QVector<Account> &accounts) override;

private:
    bool nextAnswer(const QString &kind, const QString &text);
    std::optional<QString> takeText();
};

} // namespace tj
