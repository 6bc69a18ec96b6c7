/*
 * Maps tag texts onto selections in the three lists of a tag window and back again. TagLists keeps
 * each list's items beside a parallel list of flags. selectDayTags and selectFilterTags clear the
 * flags and then mark the first matching row for each item of the text. selectedTags, dayTagString
 * and tagFilterString read the marked rows back and join them as tag text.
 */
#include "core/tag_selection.h"

#include "core/tag_text.h"

namespace tj {

namespace {

// A vocabulary line matches a tag whatever the case and the blanks at either end ("  Lead" is
// stored quoted with its blanks, and read back as the same tag).
bool selectFirstMatch(TagLists *lists, TagKind kind, const QString &tag)
{
    const QStringList &items = lists->itemsOf(kind);
    for (qsizetype row = 0; row < items.size(); ++row) {
        // The stored line is trimmed here and the caller trims the item, so " lead" in a
        // vocabulary matches "Lead " in a day text.
        if (QString::compare(trimBlanks(items.at(row)), tag, Qt::CaseInsensitive) == 0) {
            lists->select(kind, row);
            return true;
        }
    }
    return false;
}

} // namespace

void TagLists::setItems(TagKind kind, const QStringList &tags)
{
    const int index = static_cast<int>(kind);
    items[index] = tags;
    selected[index] = QList<bool>(tags.size(), false);
}

bool TagLists::isSelected(TagKind kind, qsizetype row) const
{
    const QList<bool> &flags = selected[static_cast<int>(kind)];
    return row >= 0 && row < flags.size() && flags.at(row);
}

void TagLists::select(TagKind kind, qsizetype row)
{
    QList<bool> &flags = selected[static_cast<int>(kind)];
    // Items can grow without their flags, since selectDayTags appends to the neutral list
    // directly, so the flags are first brought up to the item count before the row is marked.
    flags.resize(itemsOf(kind).size(), false);
    if (row >= 0 && row < flags.size())
        flags[row] = true;
}

void TagLists::clearSelection()
{
    for (int index = 0; index < 3; ++index)
        selected[index] = QList<bool>(items[index].size(), false);
}

void selectDayTags(TagLists *lists, const QString &dayTags)
{
    lists->clearSelection();
    for (const QString &item : splitTagTextStrict(dayTags)) {
        const QString tag = trimBlanks(item);
        if (selectFirstMatch(lists, TagKind::Positive, tag) ||
            selectFirstMatch(lists, TagKind::Negative, tag) || selectFirstMatch(lists, TagKind::Neutral, tag))
            continue;
        // The appended item keeps its blanks as split; joinTagText quotes such a tag, so it reads
        // back with them.
        QStringList &neutral = lists->itemsOf(TagKind::Neutral);
        neutral.append(item);
        lists->select(TagKind::Neutral, neutral.size() - 1);
    }
}

void selectFilterTags(TagLists *lists, const QString &filterText)
{
    lists->clearSelection();
    for (const QString &item : splitTagTextStrict(filterText)) {
        const QString tag = trimBlanks(item);
        for (const TagKind kind : kTagKinds)
            if (selectFirstMatch(lists, kind, tag))
                break;
    }
}

QStringList selectedTags(const TagLists &lists)
{
    QStringList tags;
    for (const TagKind kind : kTagKinds) {
        const QStringList &items = lists.itemsOf(kind);
        for (qsizetype row = 0; row < items.size(); ++row)
            if (lists.isSelected(kind, row))
                tags.append(items.at(row));
    }
    return tags;
}

QString dayTagString(const TagLists &lists)
{
    return trimBlanks(joinTagText(selectedTags(lists)));
}

QString tagFilterString(const TagLists &lists)
{
    return joinTagText(selectedTags(lists));
}

bool dayTagStringFits(const QString &tags, int limit, QString *error)
{
    // The length is counted in UTF-16 code units of the QString: a limit of 50 accepts 50 and
    // rejects 51.
    if (tags.size() <= limit)
        return true;
    if (error)
        *error = QStringLiteral("The selected tags take %1 characters, but a day holds at most %2. "
                                "Select fewer tags.")
                     .arg(tags.size())
                     .arg(limit);
    return false;
}

} // namespace tj
