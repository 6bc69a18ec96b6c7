#pragma once

#include "core/tag_vocabulary.h"

#include <QWidget>

#include <array>

class QListWidget;

namespace tj {

// The "Tags" page of the settings window: the three vocabularies, each a sorted list (ignoring
// case, blank lines left out) with an add and a remove button, and "Save" and "Close". The lists
// are working copies; only Save writes the files, each in the encoding it was read in.
class TagsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TagsPage(const QString &homePath, QWidget *parent = nullptr);

    // Loads the positive, neutral and negative lists in that order (each showing of the window);
    // a file that cannot be read shows its message and its list keeps what it had.
    void reload();
    // Writes pos.tag, neu.tag and neg.tag in that order; the first failure is shown and stops.
    // A list whose existing file could not be read is not written (that would empty the file):
    // Save names it and the window stays open.
    bool save();

    // Whether a list differs from its file as last read or written.
    bool hasUnsavedChanges() const;
    // Before the window closes with unsaved changes: asks whether to save them. True when the
    // window may close (saved, or No: discarded); false for Cancel or a failed save.
    bool settleUnsavedChanges();

    QListWidget *listOf(TagKind kind) const { return m_lists[static_cast<int>(kind)]; }

signals:
    // "Save" succeeded or "Close" was pressed: the window closes.
    void closeRequested();

private:
    void addTag(TagKind kind);
    void removeTag(TagKind kind);

    QString m_homePath;
    std::array<QListWidget *, 3> m_lists{};
    std::array<TextEncoding, 3> m_encodings{TextEncoding::Utf8, TextEncoding::Utf8, TextEncoding::Utf8};
    // The file exists but could not be read: its list is not what the file holds.
    std::array<bool, 3> m_unreadable{};
    // Each list as last loaded or saved, to tell unsaved changes.
    std::array<QStringList, 3> m_stored;
};

} // namespace tj
