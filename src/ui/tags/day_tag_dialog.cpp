/*
 * Edits one day's tags: load() fills the three vocabulary lists and marks the day's stored tags in
 * them, and confirm() joins the selection into a day tag string, checks its length and hands it to
 * the storer.
 */
#include "ui/tags/day_tag_dialog.h"

#include "store/field_rules.h"
#include "ui/widgets/prompter.h"

namespace tj {

DayTagDialog::DayTagDialog(const QString &homePath, TagStorer storer, QWidget *parent)
    : TagListsDialog(QStringLiteral("frSelectTag"), QStringLiteral("Select Tags for Selected Day"),
                     QStringLiteral("Save"), QStringLiteral("save"), parent),
      m_homePath(homePath), m_storer(std::move(storer))
{
}

void DayTagDialog::load(const QString &dayTags)
{
    tagLists()->loadVocabularies(m_homePath);
    TagLists lists = tagLists()->lists();
    // The selection is made on a copy of the freshly read lists, because loadVocabularies clears
    // every selection.
    selectDayTags(&lists, dayTags);
    tagLists()->setLists(lists);
}

void DayTagDialog::confirm()
{
    const QString tags = dayTagString(tagLists()->lists());
    QString error;
    // If the string is too long for the day's field, a warning is shown, nothing is stored and the
    // window stays open.
    if (!dayTagStringFits(tags, width::DayTags, &error)) {
        Prompter::instance().warning(this, error);
        return;
    }
    if (m_storer(tags))
        accept();
}

} // namespace tj
