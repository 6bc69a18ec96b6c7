/*
 * Edits the three tag vocabulary files as sorted single-selection lists. reload() reads each file
 * and records its encoding, whether it exists but could not be read, and a snapshot of each list.
 * The add and remove buttons edit only the widgets; save() writes the readable lists back in their
 * encodings and refreshes the snapshots. hasUnsavedChanges() compares the widgets with those
 * snapshots, and settleUnsavedChanges() turns that into a yes/no/cancel prompt. save() writes
 * whatever the widgets hold, so reload() runs first to fill them and set the encodings and flags.
 */
#include "ui/tags/tags_page.h"

#include "core/tag_text.h"
#include "ui/tags/tag_selection_lists.h"
#include "ui/widgets/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tj {

namespace {

// Returns the item texts of a list in row order, for comparing and writing.
QStringList itemsOf(const QListWidget *list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

QToolButton *listButton(const QString &name, const QString &icon, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(hint);
    return button;
}

} // namespace

TagsPage::TagsPage(const QString &homePath, QWidget *parent) : QWidget(parent), m_homePath(homePath)
{
    setObjectName(QStringLiteral("tabTags"));
    static const char *const kListNames[] = {"ListBoxPos", "ListBoxNeu", "ListBoxNeg"};
    auto *columns = new QGridLayout;
    // Add and remove buttons take consecutive numbers, SpeedButton7 to SpeedButton12 over the
    // three columns.
    int buttonNumber = 7;
    for (const TagKind kind : kTagKinds) {
        const int column = static_cast<int>(kind);
        auto *caption = new QLabel(vocabularyCaption(kind), this);
        caption->setObjectName(QStringLiteral("Label%1").arg(11 + column));
        auto *list = new QListWidget(this);
        list->setObjectName(QString::fromLatin1(kListNames[column]));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_lists[column] = list;
        auto *add = listButton(QStringLiteral("SpeedButton%1").arg(buttonNumber++), QStringLiteral("add"),
                               QStringLiteral("Add tag"), this);
        auto *remove = listButton(QStringLiteral("SpeedButton%1").arg(buttonNumber++),
                                  QStringLiteral("remove"), QStringLiteral("Remove selected tag"), this);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        columns->addWidget(caption, 0, column);
        columns->addWidget(list, 1, column);
        columns->addLayout(buttons, 2, column);
        // The kind is captured by value, so each column's buttons act on their own list.
        connect(add, &QToolButton::clicked, this, [this, kind] { addTag(kind); });
        connect(remove, &QToolButton::clicked, this, [this, kind] { removeTag(kind); });
    }

    auto *save = new QPushButton(QIcon(QStringLiteral(":/icons/save.svg")), QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("SpeedButton13"));
    auto *close = new QPushButton(QIcon(QStringLiteral(":/icons/close.svg")), QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("SpeedButton14"));
    for (QPushButton *button : {save, close})
        button->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(save);
    bottom->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);

    connect(save, &QPushButton::clicked, this, [this] {
        // The window closes only when save() succeeds; a failed write or a skipped file keeps it
        // open.
        if (this->save())
            emit closeRequested();
    });
    connect(close, &QPushButton::clicked, this, &TagsPage::closeRequested);
}

void TagsPage::reload()
{
    for (const TagKind kind : kTagKinds) {
        const std::optional<Vocabulary> vocabulary = loadVocabulary(m_homePath, kind, this);
        // A missing file is not unreadable, so save may create it; only an existing file that
        // failed to read is kept from being overwritten.
        m_unreadable[static_cast<int>(kind)] =
            !vocabulary && QFileInfo::exists(QDir(m_homePath).filePath(vocabularyFileName(kind)));
        if (!vocabulary) {
            m_encodings[static_cast<int>(kind)] = TextEncoding::Utf8; // written without a mark
            continue;
        }
        QStringList tags = withoutBlankTags(vocabulary->tags);
        sortTags(&tags);
        listOf(kind)->clear();
        listOf(kind)->addItems(tags);
        m_encodings[static_cast<int>(kind)] = vocabulary->encoding;
    }
    for (const TagKind kind : kTagKinds)
        m_stored[static_cast<int>(kind)] = itemsOf(listOf(kind));
}

bool TagsPage::save()
{
    QStringList leftAsTheyAre;
    for (const TagKind kind : kTagKinds) {
        // Example: if the neutral file exists but failed to read, the positive and negative lists
        // are still written and the warning names only the neutral file.
        if (m_unreadable[static_cast<int>(kind)]) {
            leftAsTheyAre << vocabularyFileName(kind);
            continue;
        }
        const Vocabulary vocabulary{itemsOf(listOf(kind)), m_encodings[static_cast<int>(kind)]};
        QString error;
        if (!writeVocabulary(QDir(m_homePath).filePath(vocabularyFileName(kind)), vocabulary, &error)) {
            Prompter::instance().error(this, error);
            // Files written before the failure stay written and keep their refreshed snapshots.
            return false;
        }
        m_stored[static_cast<int>(kind)] = vocabulary.tags;
    }
    if (leftAsTheyAre.isEmpty())
        return true;
    Prompter::instance().warning(
        this, QStringLiteral("Not saved, as it could not be read: %1. The file was left as it is.")
                  .arg(leftAsTheyAre.join(QStringLiteral(", "))));
    // Returns false so the window stays open, while the unreadable file is left untouched.
    return false;
}

bool TagsPage::hasUnsavedChanges() const
{
    for (const TagKind kind : kTagKinds)
        if (itemsOf(listOf(kind)) != m_stored[static_cast<int>(kind)])
            return true;
    return false;
}

bool TagsPage::settleUnsavedChanges()
{
    if (!hasUnsavedChanges())
        return true;
    switch (Prompter::instance().askYesNoCancel(
        this, QStringLiteral("The tag lists have changes that are not saved. Save them?"))) {
    case YesNoCancel::Yes:
        // A failed save returns false, so the window stays open.
        return save();
    case YesNoCancel::No:
        return true; // the next showing reads the files again
    case YesNoCancel::Cancel:
        break;
    }
    return false;
}

void TagsPage::addTag(TagKind kind)
{
    const std::optional<QString> text = Prompter::instance().inputText(
        this, QStringLiteral("Add Tag"), QStringLiteral("Enter the keyword to add:"), QString());
    // Cancelled or blank input adds nothing; the text as typed, untrimmed, is what gets inserted.
    if (!text || trimBlanks(*text).isEmpty())
        return;
    QListWidget *list = listOf(kind);
    // The tag is inserted where the sort order puts it, which keeps the list sorted without
    // re-sorting.
    list->insertItem(static_cast<int>(sortedTagPosition(itemsOf(list), *text)), *text);
}

void TagsPage::removeTag(TagKind kind)
{
    QListWidget *list = listOf(kind);
    const QList<QListWidgetItem *> selected = list->selectedItems();
    // With single selection the first selected item is the only one; takeItem hands ownership
    // back, hence the delete.
    if (!selected.isEmpty())
        delete list->takeItem(list->row(selected.first()));
}

} // namespace tj
