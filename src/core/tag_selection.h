#pragma once

#include "core/tag_vocabulary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace tj {

// The three lists of a tag selection window (positive, neutral, negative, indexed by TagKind) with
// the rows selected in each.
struct TagLists
{
    std::array<QStringList, 3> items;
    std::array<QList<bool>, 3> selected; // one flag per item

    QStringList &itemsOf(TagKind kind) { return items[static_cast<int>(kind)]; }
    const QStringList &itemsOf(TagKind kind) const { return items[static_cast<int>(kind)]; }
    // Replaces a list's items; nothing of it stays selected.
    void setItems(TagKind kind, const QStringList &tags);
    bool isSelected(TagKind kind, qsizetype row) const;
    void select(TagKind kind, qsizetype row);
    void clearSelection();
};

// Selects the tags of a day's Tags text (strict comma split). Each item, trimmed, selects the first
// entry equal to it ignoring case, looked up in the positive, then the negative, then the neutral
// list; an item found nowhere is appended, as split, to the neutral list and selected.
void selectDayTags(TagLists *lists, const QString &dayTags);

// Selects the tags of a tag filter text the same way, looked up in the positive, then the neutral,
// then the negative list; an item found nowhere is dropped.
void selectFilterTags(TagLists *lists, const QString &filterText);

// The selected tags: positive, neutral, then negative, each list from top to bottom.
QStringList selectedTags(const TagLists &lists);

// The day tag string of the selected tags: joined by the tag text rule, blanks trimmed.
QString dayTagString(const TagLists &lists);
// The tag filter string of the selected tags: joined by the same rule, not trimmed.
QString tagFilterString(const TagLists &lists);

// A day holds at most `limit` characters of tags; a longer text would be stored cut, with its
// last tag cut short. False, with *error naming the limit and the length, when it does not fit.
bool dayTagStringFits(const QString &tags, int limit, QString *error);

} // namespace tj
