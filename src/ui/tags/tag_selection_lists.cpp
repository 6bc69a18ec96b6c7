/*
 * Shows the three tag vocabularies as side-by-side multi-selection lists and gives the two tag
 * windows their shared frame. Lists travel to and from the core as TagLists values: lists() reads
 * items and selected rows from the widgets, the caller edits that copy, and setLists() rebuilds
 * the widgets from it. TagListsDialog wires the confirm button and Clear to virtual methods that
 * the subclasses override, and wires Cancel to reject.
 */
#include "ui/tags/tag_selection_lists.h"

#include "ui/widgets/prompter.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tj {

std::optional<Vocabulary> loadVocabulary(const QString &homePath, TagKind kind, QWidget *messageParent)
{
    Vocabulary vocabulary;
    QString error;
    // The file name comes from the kind and is resolved inside the journal folder; on failure the
    // reader's message is shown as information and nothing is returned.
    if (readVocabulary(QDir(homePath).filePath(vocabularyFileName(kind)), &vocabulary, &error))
        return vocabulary;
    Prompter::instance().information(messageParent, error);
    return std::nullopt;
}

TagSelectionLists::TagSelectionLists(QWidget *parent) : QWidget(parent)
{
    static const char *const kListNames[] = {"listBoxPos", "ListBoxNeu", "ListBoxNeg"};
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const TagKind kind : kTagKinds) {
        // The kind's value indexes the column, the list array and the name table, so it must be a
        // valid index into these three-entry arrays.
        const int column = static_cast<int>(kind);
        auto *caption = new QLabel(vocabularyCaption(kind), this);
        caption->setObjectName(QStringLiteral("Label%1").arg(column + 1));
        auto *list = new QListWidget(this);
        list->setObjectName(QString::fromLatin1(kListNames[column]));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Rows stay in file order, since selections in TagLists refer to row numbers.
        list->setSortingEnabled(false);
        layout->addWidget(caption, 0, column);
        layout->addWidget(list, 1, column);
        m_lists[column] = list;
    }
}

void TagSelectionLists::loadVocabularies(const QString &homePath)
{
    // Starts from what is shown, so a list whose file fails to load keeps its old items.
    TagLists shown = lists();
    for (const TagKind kind : kTagKinds)
        if (const std::optional<Vocabulary> vocabulary = loadVocabulary(homePath, kind, this))
            shown.setItems(kind, vocabulary->tags);
    // Once items change, row selections would point at different tags, so all of them are dropped.
    shown.clearSelection();
    setLists(shown);
}

TagLists TagSelectionLists::lists() const
{
    TagLists lists;
    for (const TagKind kind : kTagKinds) {
        QListWidget *list = listOf(kind);
        QStringList items;
        for (int row = 0; row < list->count(); ++row)
            items << list->item(row)->text();
        // Items are set before any row is selected, since a selection refers to a row number
        // within those items.
        lists.setItems(kind, items);
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->isSelected())
                lists.select(kind, row);
    }
    return lists;
}

void TagSelectionLists::setLists(const TagLists &lists)
{
    for (const TagKind kind : kTagKinds) {
        QListWidget *list = listOf(kind);
        // Each list is rebuilt from scratch, so its rows and their selection match the TagLists
        // exactly.
        list->clear();
        list->addItems(lists.itemsOf(kind));
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setSelected(lists.isSelected(kind, row));
    }
}

void TagSelectionLists::clearSelection()
{
    for (QListWidget *list : m_lists)
        list->clearSelection();
}

TagListsDialog::TagListsDialog(const QString &objectName, const QString &title, const QString &confirmCaption,
                               const QString &confirmIcon, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    // The window has only a title and a close box; the close box rejects like Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_lists = new TagSelectionLists(this);
    auto *hint = new QLabel(QStringLiteral("Hold Ctrl key pressed to select multiple tags"), this);
    hint->setObjectName(QStringLiteral("StaticText1"));

    const auto button = [this](const QString &name, const QString &caption, const QString &icon) {
        auto *result = new QPushButton(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)), caption, this);
        result->setObjectName(name);
        // No button becomes the default, so pressing Enter does not trigger confirm.
        result->setAutoDefault(false);
        return result;
    };
    auto *confirmButton = button(QStringLiteral("SpeedButton1"), confirmCaption, confirmIcon);
    auto *clear = button(QStringLiteral("SpeedButton3"), QStringLiteral("Clear"), QStringLiteral("remove"));
    auto *cancel = button(QStringLiteral("SpeedButton2"), QStringLiteral("Cancel"), QStringLiteral("close"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hint);
    buttons->addStretch(1);
    buttons->addWidget(confirmButton);
    buttons->addWidget(clear);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lists, 1);
    layout->addLayout(buttons);
    resize(620, 400);
    // Locks the window at 620 by 400.
    setFixedSize(size());

    // confirm is pure virtual here; the subclass decides whether the window closes.
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearAll(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TagListsDialog::clearAll()
{
    m_lists->clearSelection();
}

} // namespace tj
