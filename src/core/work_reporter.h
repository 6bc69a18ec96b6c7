#pragma once

#include "core/journal_types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace tj {

// The answer to a question that offers Yes, No and Cancel.
enum class YesNoCancel
{
    Yes,
    No,
    Cancel
};

// How long work (imports, statistics) talks to whoever runs it: a window, the command line or a
// test. Questions return true only for the proceeding answer (OK or Yes).
class WorkReporter
{
public:
    virtual ~WorkReporter() = default;

    virtual void setProgressRange(int minimum, int maximum) = 0;
    virtual void setProgress(int value) = 0;
    virtual void warning(const QString &text) = 0;
    virtual void information(const QString &text) = 0;
    virtual bool askOkCancel(const QString &text) = 0;
    virtual bool askYesNo(const QString &text) = 0;
    virtual YesNoCancel askYesNoCancel(const QString &text) = 0;
    // One of `choices`, by its index; nothing for Cancel (or when no one can be asked).
    virtual std::optional<int> askChoice(const QString &text, const QStringList &choices)
    {
        Q_UNUSED(text);
        Q_UNUSED(choices);
        return std::nullopt;
    }
    // The journal accounts for the accounts an export names: `choices` comes with the proposal
    // (remembered, same name, else new), which may be changed; `accounts` are the active ones.
    // False for Cancel. Without anyone to ask, the proposal stands.
    virtual bool chooseImportAccounts(QList<ImportAccountChoice> *choices, const QVector<Account> &accounts)
    {
        Q_UNUSED(choices);
        Q_UNUSED(accounts);
        return true;
    }
};

// Says nothing and answers every question with the given answer.
class SilentReporter : public WorkReporter
{
public:
    explicit SilentReporter(bool answer = false) : m_answer(answer) {}
    void setProgressRange(int, int) override {}
    void setProgress(int) override {}
    void warning(const QString &) override {}
    void information(const QString &) override {}
    bool askOkCancel(const QString &) override { return m_answer; }
    bool askYesNo(const QString &) override { return m_answer; }
    YesNoCancel askYesNoCancel(const QString &) override
    {
        return m_answer ? YesNoCancel::Yes : YesNoCancel::Cancel;
    }

private:
    bool m_answer;
};

} // namespace tj
