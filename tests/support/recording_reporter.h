#pragma once

#include "core/work_reporter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace tj::test {

// Records everything long work says and answers its questions from a queue (empty: Cancel/No).
class RecordingReporter : public WorkReporter
{
public:
    struct Message
    {
        QString kind; // "warning", "information", "okcancel", "yesno", "yesnocancel", "choice"
        QString text;
    };

    std::deque<bool> answers;
    std::deque<YesNoCancel> choices;      // Yes/No/Cancel questions; empty answers Cancel
    std::deque<std::optional<int>> picks; // questions with choices of their own; empty answers Cancel
    QList<Message> messages;
    QList<int> progress;
    int minimum = -1;
    int maximum = -1;
    std::function<void()> onQuestion; // runs before a question is answered
    // The account choices an import proposed, and what changes them (none: the proposal stands).
    QList<QList<ImportAccountChoice>> accountProposals;
    std::function<bool(QList<ImportAccountChoice> *)> chooseAccounts;

    void setProgressRange(int min, int max) override
    {
        minimum = min;
        maximum = max;
    }
    void setProgress(int value) override { progress.append(value); }
    void warning(const QString &text) override { messages.append({QStringLiteral("warning"), text}); }
    void information(const QString &text) override { messages.append({QStringLiteral("information"), text}); }
    bool askOkCancel(const QString &text) override { return answer(QStringLiteral("okcancel"), text); }
    bool askYesNo(const QString &text) override { return answer(QStringLiteral("yesno"), text); }
    YesNoCancel askYesNoCancel(const QString &text) override;
    std::optional<int> askChoice(const QString &text, const QStringList &choices) override;
    bool chooseImportAccounts(QList<ImportAccountChoice> *proposal, const QVector<Account> &) override
    {
        accountProposals.append(*proposal);
        return chooseAccounts ? chooseAccounts(proposal) : true;
    }

    QStringList textsOf(const QString &kind) const;

private:
    bool answer(const QString &kind, const QString &text);
};

} // namespace tj::test
