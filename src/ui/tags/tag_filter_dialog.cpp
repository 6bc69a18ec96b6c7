/*
 * Keeps the tag filter string between showings: load() selects its tags in freshly read lists, and
 * confirm() rebuilds the string from the selection.
 */
#include "ui/tags/tag_filter_dialog.h"

namespace tj {

TagFilterDialog::TagFilterDialog(const QString &homePath, QWidget *parent)
    : TagListsDialog(QStringLiteral("frTagSelection"), QStringLiteral("Tag selection"),
                     QStringLiteral("Filter"), QStringLiteral("filter"), parent),
      m_homePath(homePath)
{
}

void TagFilterDialog::load()
{
    // A confirm from an earlier showing must not count for this one.
    m_confirmed = false;
    tagLists()->loadVocabularies(m_homePath);
    TagLists lists = tagLists()->lists();
    selectFilterTags(&lists, m_sqlString);
    tagLists()->setLists(lists);
}

void TagFilterDialog::confirm()
{
    m_confirmed = true;
    m_sqlString = tagFilterString(tagLists()->lists());
    accept();
}

void TagFilterDialog::clearAll()
{
    // The string is emptied too, so a later load selects nothing even if this showing is then
    // cancelled.
    m_sqlString.clear();
    TagListsDialog::clearAll();
}

} // namespace tj
