#pragma once

#include "ui/tags/tag_selection_lists.h"

#include <functional>

namespace tj {

// "Select Tags for Selected Day": the vocabularies with the day's tags selected. A stored tag that
// no vocabulary holds is appended to the neutral list, selected, so Save keeps it. Save stores
// the day tag string through the storer and closes; a selection longer than a day holds is
// refused with a message and nothing is stored.
class DayTagDialog : public TagListsDialog
{
    Q_OBJECT

public:
    // Stores a day tag string in the current day; false (with its error shown) keeps the window open.
    using TagStorer = std::function<bool(const QString &tags)>;

    DayTagDialog(const QString &homePath, TagStorer storer, QWidget *parent = nullptr);

    // Reloads the vocabularies and selects the tags of the day's Tags text (done before each showing).
    void load(const QString &dayTags);

protected:
    void confirm() override;

private:
    QString m_homePath;
    TagStorer m_storer;
};

} // namespace tj
