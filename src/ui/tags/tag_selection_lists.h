#pragma once

#include "core/tag_selection.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <optional>

class QListWidget;

namespace tj {

// Reads one vocabulary file of the journal folder; a failure is shown with its
// "Error loading file: " message and gives nothing.
std::optional<Vocabulary> loadVocabulary(const QString &homePath, TagKind kind, QWidget *messageParent);

// The three vocabularies side by side, each a caption over a list in file order, blank lines
// kept, with multiple selection (Ctrl-click, Shift-click). The tag windows show these.
class TagSelectionLists : public QWidget
{
    Q_OBJECT

public:
    explicit TagSelectionLists(QWidget *parent = nullptr);

    // Reloads the three lists from the vocabulary files; a list whose file cannot be read keeps
    // what it showed, after its message.
    void loadVocabularies(const QString &homePath);

    // The lists with the rows selected now, and back.
    TagLists lists() const;
    void setLists(const TagLists &lists);
    void clearSelection();

    QListWidget *listOf(TagKind kind) const { return m_lists[static_cast<int>(kind)]; }

private:
    std::array<QListWidget *, 3> m_lists{};
};

// The frame both tag windows share: the three lists, the hint "Hold Ctrl key pressed to select
// multiple tags", and the buttons confirm (SpeedButton1), "Clear" (SpeedButton3) and "Cancel"
// (SpeedButton2). A fixed-size window with only a close box, which acts as Cancel.
class TagListsDialog : public QDialog
{
    Q_OBJECT

public:
    TagSelectionLists *tagLists() const { return m_lists; }

protected:
    TagListsDialog(const QString &objectName, const QString &title, const QString &confirmCaption,
                   const QString &confirmIcon, QWidget *parent);

    virtual void confirm() = 0;
    // Unselects every list; the window stays open.
    virtual void clearAll();

private:
    TagSelectionLists *m_lists = nullptr;
};

} // namespace tj
