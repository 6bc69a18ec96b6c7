#pragma once

#include "ui/tags/tag_selection_lists.h"

namespace tj {

// "Tag selection": picks the tags the day list is filtered on. The tag filter string it made
// last (sqlString) lives as long as the window and is selected again at the next showing; tags
// that no vocabulary holds any more are dropped. "Filter" confirms, "Clear" empties the string
// and the selection and stays open, "Cancel" and the close box leave unconfirmed.
class TagFilterDialog : public TagListsDialog
{
    Q_OBJECT

public:
    explicit TagFilterDialog(const QString &homePath, QWidget *parent = nullptr);

    // Unconfirms, reloads the vocabularies and selects the tags of sqlString (before each showing).
    void load();

    bool confirmed() const { return m_confirmed; }
    const QString &sqlString() const { return m_sqlString; }

protected:
    void confirm() override;
    void clearAll() override;

private:
    QString m_homePath;
    bool m_confirmed = false;
    QString m_sqlString;
};

} // namespace tj
