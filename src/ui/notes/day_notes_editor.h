#pragma once

#include <QColor>
#include <QFont>
#include <QTextEdit>
#include <QWidget>

#include <optional>

class QAction;
class QToolBar;

namespace tj {

// The rich-text editor of the day notes: shows web addresses as links with the address as a
// hint (clicking does nothing), takes pasted pictures and RTF into the notes, and draws the list
// markers Qt cannot (a list from 5, a dash bullet).
class NotesTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit NotesTextEdit(QWidget *parent = nullptr);

    // The web address or link target under a point of the viewport, or an empty string.
    QString linkAt(const QPoint &viewportPos) const;

    // Lines break between words, unless the notes hold a word far wider than any line (a pasted
    // code or a row of signs): laying that out word by word takes time that grows with the square
    // of its length, so such notes break anywhere instead. Called whenever the notes are replaced.
    void fitLineBreakingToText();

protected:
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Pastes RTF through the notes reader; false when the clipboard holds no RTF.
    bool insertRtf(const QMimeData *source);
    void insertPastedData(const QMimeData *source);
};

// The "Day notes" tab: a tool bar of formatting and editing commands over the notes of one day.
// It keeps no database connection: the owner gives it a day's notes with setDay() and stores
// them when saveRequested() is emitted (Save, or a confirmed Template), then calls markSaved().
// Before moving to another day the owner stores notesRtf() when isModified().
class DayNotesEditor : public QWidget
{
    Q_OBJECT

public:
    explicit DayNotesEditor(QWidget *parent = nullptr);

    // Shows the notes of a day (RTF, or plain text from elsewhere); no day shows empty,
    // read-only notes on which Save and Template do nothing. Clears the modified state and undo.
    // Notes larger than kNotesShownAfterPaint come into the editor just after it has been painted
    // (read-only until then), so no window waits for them.
    void setDay(std::optional<qint64> idNoDays, const QByteArray &notes);
    bool isShowingNotes() const { return !m_notesToShow.has_value(); }
    static constexpr qsizetype kNotesShownAfterPaint = 128 * 1024;
    std::optional<qint64> day() const { return m_day; }

    // The notes as they stand, as RTF.
    QByteArray notesRtf() const;
    bool isModified() const;
    // The owner stored the notes.
    void markSaved();
    // The notes shown are not stored yet (they were kept after a failed store).
    void markUnsaved();

    // Full path of the template file (journal folder + FileTemplate).
    void setTemplatePath(const QString &path) { m_templatePath = path; }
    QString templatePath() const { return m_templatePath; }

    NotesTextEdit *editor() const { return m_edit; }
    QToolBar *toolBar() const { return m_toolBar; }

public slots:
    void save();
    void insertTemplate();
    void chooseFont();
    void chooseColor();
    void toggleBullets();

signals:
    void saveRequested(qint64 idNoDays, const QByteArray &rtf);
    void modificationChanged(bool modified);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addCommand(const QString &objectName, const QString &text, const QString &icon,
                        const QKeySequence &shortcut = {});
    void mergeFormat(const QTextCharFormat &format);
    void updateFormatButtons();
    void updateDayState();
    void showNotes(const QByteArray &notes);
    void showNotesToShow();

    NotesTextEdit *m_edit = nullptr;
    QToolBar *m_toolBar = nullptr;
    QAction *m_save = nullptr;
    QAction *m_bold = nullptr;
    QAction *m_italic = nullptr;
    QAction *m_underline = nullptr;
    QAction *m_template = nullptr;
    QAction *m_cut = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_undo = nullptr;
    std::optional<qint64> m_day;
    std::optional<QByteArray> m_notesToShow; // the day's notes, while they wait for a paint
    QString m_templatePath;
    QColor m_lastColor = Qt::black;
    QFont m_lastFont;
};

} // namespace tj
