/*
 * Answers the questions of WorkReporter from the queues the test filled, front first, after each
 * question is recorded in messages and onQuestion has run. An exhausted queue gives the negative
 * answer.
 */
#include "recording_reporter.h"

namespace tj::test {

QStringList RecordingReporter::textsOf(const QString &kind) const
{
    QStringList texts;
    for (const Message &message : messages) {
        if (message.kind == kind)
            texts.append(message.text);
    }
    return texts;
}

bool RecordingReporter::answer(const QString &kind, const QString &text)
{
    messages.append({kind, text});
    if (onQuestion)
        onQuestion();
    // Once the queue is used up, every OK/Cancel or Yes/No question gets false.
    if (answers.empty())
        return false;
    const bool result = answers.front();
    answers.pop_front();
    return result;
}

std::optional<int> RecordingReporter::askChoice(const QString &text, const QStringList &choices)
{
    // The offered choices are kept in the text, for example "Which? [A|B]", so a test can check
    // what was offered.
    messages.append({QStringLiteral("choice"), text + QStringLiteral(" [") + choices.join(u'|') + u']'});
    if (onQuestion)
        onQuestion();
    if (picks.empty())
        return std::nullopt;
    const std::optional<int> pick = picks.front();
    picks.pop_front();
    return pick;
}

YesNoCancel RecordingReporter::askYesNoCancel(const QString &text)
{
    messages.append({QStringLiteral("yesnocancel"), text});
    if (onQuestion)
        onQuestion();
    // Once the queue is used up, every question is answered Cancel.
    if (choices.empty())
        return YesNoCancel::Cancel;
    const YesNoCancel choice = choices.front();
    choices.pop_front();
    return choice;
}

} // namespace tj::test
