/*
 * Implements the day-notes editor: NotesTextEdit is the rich-text area, and DayNotesEditor wraps
 * it with a formatting tool bar, the current day's state and the loading of notes. Notes move in
 * and out as RTF bytes. setDay loads them, holding large ones back until the first paint so the
 * editor appears first. notesRtf writes them back, and save only emits saveRequested for the owner
 * to store. A paste prefers RTF, then a bare image, then the default handling, and pasted pictures
 * get unique resource names. Web addresses are drawn as links by a highlighter and shown as
 * tooltips, and list markers are painted over the text after each paint.
 */
#include "ui/notes/day_notes_editor.h"

#include "rtf/list_markers.h"
#include "rtf/rtf_codec.h"
#include "ui/widgets/prompter.h"

#include <QAction>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tj {

namespace {

const QString kTemplateMissing = QStringLiteral("Template could not be found");
const QString kTemplateOverwrite =
    QStringLiteral("Do you want to overwrite current content with the template?");

// Clipboard types of RTF: the usual ones, and the Windows clipboard's own name.
const QStringList &rtfMimeTypes()
{
    // rtfOf tries these in this order and takes the first one that holds RTF.
    static const QStringList types = {
        QStringLiteral("text/rtf"),
        QStringLiteral("application/rtf"),
        QStringLiteral("text/richtext"),
        QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\""),
    };
    return types;
}

QByteArray rtfOf(const QMimeData *source)
{
    if (source->hasHtml())
        return {}; // HTML describes a paste from a browser or office program best
    for (const QString &type : rtfMimeTypes()) {
        const QByteArray bytes = source->data(type);
        // Only bytes that pass rtf::isRtf count; an empty or non-RTF entry moves on to the next
        // type.
        if (rtf::isRtf(bytes))
            return bytes;
    }
    return {};
}

const QRegularExpression &webAddressPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"re(\b(?:(?:https?|ftp|file)://|mailto:|www\.)[^\s<>"]*[^\s<>".,;:!?'()\]])re"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Shows web addresses as links. The look lives in the layout only: the notes stay as typed.
class WebAddressHighlighter : public QSyntaxHighlighter
{
public:
    WebAddressHighlighter(QTextDocument *doc, QColor color) : QSyntaxHighlighter(doc), m_color(color) {}

protected:
    void highlightBlock(const QString &text) override
    {
        // Highlighting works one block at a time, so an address is never matched across
        // paragraphs.
        QTextCharFormat link;
        link.setForeground(m_color);
        link.setFontUnderline(true);
        auto matches = webAddressPattern().globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()),
                      link);
        }
    }

private:
    QColor m_color;
};

// A word longer than this is never laid out word by word (see fitLineBreakingToText).
constexpr qsizetype kLongestWordBrokenAtBoundaries = 2000;

// A block no longer than the limit cannot hold a longer word and is skipped at once. Otherwise
// runs of non-space characters are counted: with limit 2000, a block holding 2001 letters in a row
// returns true at the 2001st.
bool hasWordLongerThan(const QTextDocument *doc, qsizetype limit)
{
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.size() <= limit)
            continue;
        qsizetype run = 0;
        for (const QChar c : text) {
            run = c.isSpace() ? 0 : run + 1;
            if (run > limit)
                return true;
        }
    }
    return false;
}

} // namespace

// --- NotesTextEdit -----------------------------------------------------------------------------

NotesTextEdit::NotesTextEdit(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("DBRichEdit1"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFont(notesFont());
    // Setting the document's default font as well makes loaded or pasted text without a font of
    // its own use the notes font.
    document()->setDefaultFont(notesFont());
    QPalette pal = palette();
    // The text area takes the button colour as its background.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    setPalette(pal);
    // The highlighter's parent is the document, which owns it.
    new WebAddressHighlighter(document(), pal.color(QPalette::Link));
}

// A real anchor in the text wins. Otherwise the plain-text address under the point is found by
// matching the pattern over the block's text.
QString NotesTextEdit::linkAt(const QPoint &viewportPos) const
{
    const QString anchor = anchorAt(viewportPos);
    if (!anchor.isEmpty())
        return anchor;
    const QTextCursor cursor = cursorForPosition(viewportPos);
    const QTextBlock block = cursor.block();
    // cursorForPosition gives the nearest gap between characters; the character under the point
    // is the one after it, or the one before it when the point is past the middle of that one.
    const QRect caret = cursorRect(cursor);
    int index = cursor.positionInBlock();
    // E.g. a point over the right half of character 4 snaps to gap 5, whose caret lies right of
    // the point, so index drops to 4.
    if (viewportPos.x() < caret.x() && index > 0)
        --index;
    auto matches = webAddressPattern().globalMatch(block.text());
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // capturedEnd is exclusive, so the character just after an address is not part of it.
        if (index >= match.capturedStart() && index < match.capturedEnd())
            return match.captured();
    }
    return {};
}

void NotesTextEdit::fitLineBreakingToText()
{
    // Text holding a word over the limit is wrapped anywhere, the quick mode. Other text wraps at
    // words and breaks inside a word only when that word is wider than the line.
    const QTextOption::WrapMode mode = hasWordLongerThan(document(), kLongestWordBrokenAtBoundaries)
                                           ? QTextOption::WrapAnywhere
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere;
    // The mode is set only when it differs, which avoids laying the document out again for
    // nothing.
    if (wordWrapMode() != mode)
        setWordWrapMode(mode);
}

void NotesTextEdit::paintEvent(QPaintEvent *event)
{
    // The markers are drawn after the normal paint, so they sit over the text.
    QTextEdit::paintEvent(event);
    // Markers are in document coordinates: the dirty rect is shifted by the scroll offset to ask
    // for them, and each marker is shifted back before it is drawn.
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QList<rtf::ListMarker> markers =
        rtf::listMarkers(document(), QRectF(event->rect()).translated(scroll));
    if (markers.isEmpty())
        return;
    QPainter painter(viewport());
    for (const rtf::ListMarker &marker : markers) {
        painter.setFont(marker.font);
        // A marker without a colour of its own uses the palette's text colour.
        painter.setPen(marker.color.isValid() ? marker.color : palette().color(QPalette::Text));
        painter.drawText(marker.rect.translated(-scroll), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                         marker.text);
    }
}

bool NotesTextEdit::viewportEvent(QEvent *event)
{
    // Tooltips show only the link under the mouse; returning true keeps the base class from
    // showing anything of its own.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString link = linkAt(help->pos());
        if (link.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), link, viewport());
        return true;
    }
    return QTextEdit::viewportEvent(event);
}

bool NotesTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    // Images and RTF are announced as insertable, so pastes and drops of them reach
    // insertFromMimeData.
    return source->hasImage() || !rtfOf(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

// The RTF is read into a separate document first, so its picture resources can be renamed before
// the fragment goes in at the cursor. False means no RTF was found, and the caller then tries the
// other kinds.
bool NotesTextEdit::insertRtf(const QMimeData *source)
{
    const QByteArray bytes = rtfOf(source);
    if (bytes.isEmpty())
        return false;
    QTextDocument pasted;
    pasted.setDefaultFont(document()->defaultFont());
    rtf::read(bytes, &pasted);
    // The pictures move into the notes under names of their own.
    QList<std::pair<int, int>> images;
    // Positions are collected first and formats changed afterwards, so the fragments are not
    // altered while they are being walked.
    for (QTextBlock block = pasted.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images.append({it.fragment().position(), it.fragment().length()});
        }
    }
    // Setting a char format does not change the text's length, so the collected positions stay
    // valid across the loop.
    for (const auto &[position, length] : std::as_const(images)) {
        QTextCursor cursor(&pasted);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        // A random UUID gives each picture a name that no other picture in the notes has, so two
        // pastes never share a resource.
        const QString name =
            QStringLiteral("pasted-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
        // The picture is copied into the notes' document under the new name, and the pasted text
        // is then pointed at that name.
        document()->addResource(QTextDocument::ImageResource, QUrl(name),
                                pasted.resource(QTextDocument::ImageResource, QUrl(format.name())));
        format.setName(name);
        cursor.setCharFormat(format);
    }
    textCursor().insertFragment(QTextDocumentFragment(&pasted));
    return true;
}

void NotesTextEdit::insertFromMimeData(const QMimeData *source)
{
    insertPastedData(source);
    // Any paste may bring a very long word, so the wrap mode is checked again.
    fitLineBreakingToText();
}

void NotesTextEdit::insertPastedData(const QMimeData *source)
{
    if (insertRtf(source))
        return;
    // A bare image is inserted only when no text comes with it; when both come, the default
    // handling takes the paste.
    if (source->hasImage() && !source->hasText()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull()) {
            const QString name =
                QStringLiteral("pasted-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
            document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
            QTextImageFormat format;
            format.setName(name);
            // Width and height come from the image, so it is shown at its pixel size.
            format.setWidth(image.width());
            format.setHeight(image.height());
            textCursor().insertImage(format);
            return;
        }
    }
    QTextEdit::insertFromMimeData(source);
}

// --- DayNotesEditor ----------------------------------------------------------------------------

DayNotesEditor::DayNotesEditor(QWidget *parent) : QWidget(parent)
{
    // m_lastFont is where the font dialog starts.
    m_lastFont = notesFont();

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ActionToolBarDayNotes"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);

    m_edit = new NotesTextEdit(this);
    m_edit->setAcceptRichText(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_edit);

    m_save = addCommand(QStringLiteral("Action3"), tr("Save"), QStringLiteral("save"));
    // Saving the notes is a command of the whole window while they are shown.
    m_save->setShortcut(QKeySequence::Save);
    m_save->setShortcutContext(Qt::WindowShortcut);
    m_toolBar->addSeparator();
    m_bold = addCommand(QStringLiteral("FormatRichEditBold1"), tr("Bold"), QStringLiteral("bold"),
                        QKeySequence(Qt::CTRL | Qt::Key_B));
    m_italic = addCommand(QStringLiteral("FormatRichEditItalic1"), tr("Italic"), QStringLiteral("italic"),
                          QKeySequence(Qt::CTRL | Qt::Key_I));
    m_underline = addCommand(QStringLiteral("FormatRichEditUnderline1"), tr("Underline"),
                             QStringLiteral("underline"), QKeySequence(Qt::CTRL | Qt::Key_U));
    m_toolBar->addSeparator();
    QAction *font = addCommand(QStringLiteral("Action2"), tr("Font"), QStringLiteral("font"));
    QAction *color = addCommand(QStringLiteral("Action1"), tr("Color"), QStringLiteral("color"));
    m_toolBar->addSeparator();
    QAction *bullets =
        addCommand(QStringLiteral("FormatRichEditBullets1"), tr("Bullets"), QStringLiteral("bullets"));
    m_toolBar->addSeparator();
    QAction *alignLeft = addCommand(QStringLiteral("FormatRichEditAlignLeft1"), tr("Align left"),
                                    QStringLiteral("align-left"));
    QAction *alignRight = addCommand(QStringLiteral("FormatRichEditAlignRight1"), tr("Align right"),
                                     QStringLiteral("align-right"));
    QAction *alignCenter = addCommand(QStringLiteral("FormatRichEditAlignCenter1"), tr("Center"),
                                      QStringLiteral("align-center"));
    m_toolBar->addSeparator();
    m_cut = addCommand(QStringLiteral("EditCut1"), tr("Cut"), QStringLiteral("cut"),
                       QKeySequence(Qt::CTRL | Qt::Key_X));
    m_copy = addCommand(QStringLiteral("EditCopy1"), tr("Copy"), QStringLiteral("copy"),
                        QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction *paste = addCommand(QStringLiteral("EditPaste1"), tr("Paste"), QStringLiteral("paste"),
                                QKeySequence(Qt::CTRL | Qt::Key_V));
    m_undo = addCommand(QStringLiteral("EditUndo1"), tr("Undo"), QStringLiteral("undo"),
                        QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_toolBar->addSeparator();
    m_template = addCommand(QStringLiteral("InsertTemplate"), tr("Template"), QStringLiteral("template"));

    // Both the editor and its viewport are filtered: the editor for the format keys, the viewport
    // for the first paint that brings in held-back notes.
    m_edit->installEventFilter(this);
    m_edit->viewport()->installEventFilter(this);
    // These are checkable so that updateFormatButtons can show the format at the cursor on them.
    for (QAction *toggle : {m_bold, m_italic, m_underline})
        toggle->setCheckable(true);

    connect(m_save, &QAction::triggered, this, &DayNotesEditor::save);
    connect(m_template, &QAction::triggered, this, &DayNotesEditor::insertTemplate);
    connect(font, &QAction::triggered, this, &DayNotesEditor::chooseFont);
    connect(color, &QAction::triggered, this, &DayNotesEditor::chooseColor);
    connect(bullets, &QAction::triggered, this, &DayNotesEditor::toggleBullets);
    // The triggered flag is the button's new checked state, so a click turns the format on or off
    // for the selection or for the text typed next.
    connect(m_bold, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(format);
    });
    connect(m_italic, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        mergeFormat(format);
    });
    connect(m_underline, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        mergeFormat(format);
    });
    connect(alignLeft, &QAction::triggered, this,
            [this] { m_edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(alignRight, &QAction::triggered, this,
            [this] { m_edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(alignCenter, &QAction::triggered, this, [this] { m_edit->setAlignment(Qt::AlignHCenter); });
    connect(m_cut, &QAction::triggered, m_edit, &QTextEdit::cut);
    connect(m_copy, &QAction::triggered, m_edit, &QTextEdit::copy);
    connect(paste, &QAction::triggered, m_edit, &QTextEdit::paste);
    connect(m_undo, &QAction::triggered, m_edit, &QTextEdit::undo);

    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, &DayNotesEditor::updateFormatButtons);
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &DayNotesEditor::updateFormatButtons);
    // Cut and copy follow whether text is selected, and updateDayState sets them again whenever
    // the day state changes.
    connect(m_edit, &QTextEdit::copyAvailable, m_cut, &QAction::setEnabled);
    connect(m_edit, &QTextEdit::copyAvailable, m_copy, &QAction::setEnabled);
    connect(m_edit, &QTextEdit::undoAvailable, m_undo, &QAction::setEnabled);
    connect(m_edit->document(), &QTextDocument::modificationChanged, this,
            &DayNotesEditor::modificationChanged);

    // The editor starts with no day: empty and read-only until setDay gives it one.
    setDay(std::nullopt, {});
}

QAction *DayNotesEditor::addCommand(const QString &objectName, const QString &text, const QString &icon,
                                    const QKeySequence &shortcut)
{
    // Icons come from :/icons/notes/<icon>.svg.
    auto *action = new QAction(QIcon(QStringLiteral(":/icons/notes/%1.svg").arg(icon)), text, this);
    action->setObjectName(objectName);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // Only while the notes have the focus: Ctrl+C elsewhere in the window is not ours.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut works only on an action added to a widget; added here, it works while the
        // focus is in this widget or its children.
        addAction(action);
    }
    m_toolBar->addAction(action);
    // The tool bar shows no hints.
    if (QWidget *button = m_toolBar->widgetForAction(action))
        button->installEventFilter(this);
    return action;
}

bool DayNotesEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Tooltip events of the tool buttons are swallowed here; addCommand installs this filter on
    // each button.
    if (event->type() == QEvent::ToolTip && qobject_cast<QToolButton *>(watched))
        return true;
    // The notes that wait come in once the empty editor is on the screen.
    if (watched == m_edit->viewport() && event->type() == QEvent::Paint && m_notesToShow)
        QTimer::singleShot(0, this, &DayNotesEditor::showNotesToShow);
    // While typing, the format keys win over window keys bound to the same combination (Ctrl+I is
    // italic here and import elsewhere).
    if (watched == m_edit &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const QKeySequence keys(static_cast<QKeyEvent *>(event)->keyCombination());
        const QList<QAction *> own{m_bold, m_italic, m_underline};
        const auto match = std::find_if(
            own.cbegin(), own.cend(), [&keys](const QAction *action) { return action->shortcut() == keys; });
        // ShortcutOverride is accepted so the window's shortcut does not fire. The action is
        // triggered only on the key press that follows, and only when it is enabled.
        if (match != own.cend()) {
            event->accept();
            if (event->type() == QEvent::KeyPress && (*match)->isEnabled())
                (*match)->trigger();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Notes still held back for an earlier day are dropped first. Notes longer than
// kNotesShownAfterPaint bytes are held in m_notesToShow, and the editor stays empty and read-only
// until the viewport's next paint loads them. A day of nullopt always shows empty notes.
void DayNotesEditor::setDay(std::optional<qint64> idNoDays, const QByteArray &notes)
{
    m_day = idNoDays;
    m_notesToShow.reset();
    if (m_day && notes.size() > kNotesShownAfterPaint) {
        m_notesToShow = notes;
        showNotes({});
        return;
    }
    showNotes(m_day ? notes : QByteArray());
}

void DayNotesEditor::showNotes(const QByteArray &notes)
{
    QTextDocument *doc = m_edit->document();
    // The notes come in laid out line by line anywhere (quick for any text), then by words
    // where they allow it.
    doc->clear();
    m_edit->setWordWrapMode(QTextOption::WrapAnywhere);
    loadRichText(doc, notes);
    m_edit->fitLineBreakingToText();
    // Loading counts as no edit; a caller that needs the notes marked unsaved sets that again
    // afterwards.
    doc->setModified(false);
    // While notes are waiting, the empty editor says so in its placeholder.
    m_edit->setPlaceholderText(m_notesToShow ? tr("Opening the notes…") : QString());
    m_edit->moveCursor(QTextCursor::Start);
    // This runs after loading, so read-only and the commands reflect whether notes are still
    // waiting.
    updateDayState();
    updateFormatButtons();
}

void DayNotesEditor::showNotesToShow()
{
    // Each paint while notes wait queues a call; the calls after the first find nothing and
    // return.
    if (!m_notesToShow)
        return;
    // exchange clears m_notesToShow before showNotes runs, so the placeholder goes away and the
    // editor becomes editable.
    const QByteArray notes = *std::exchange(m_notesToShow, std::nullopt);
    // Notes kept after a failed store stay marked as unsaved.
    const bool unsaved = isModified();
    showNotes(notes);
    // showNotes cleared the flag, so it is set back; a markUnsaved made before the notes came in
    // survives this way.
    m_edit->document()->setModified(unsaved);
}

void DayNotesEditor::updateDayState()
{
    // A day whose notes are still waiting counts as no day, so nothing can be typed into the empty
    // editor.
    const bool hasDay = m_day.has_value() && !m_notesToShow;
    m_edit->setReadOnly(!hasDay);
    m_save->setEnabled(hasDay);
    m_template->setEnabled(hasDay);
    m_cut->setEnabled(hasDay && m_edit->textCursor().hasSelection());
    // Copy needs no day, since read-only text can still be copied.
    m_copy->setEnabled(m_edit->textCursor().hasSelection());
    m_undo->setEnabled(hasDay && m_edit->document()->isUndoAvailable());
}

QByteArray DayNotesEditor::notesRtf() const
{
    // Notes not yet loaded are returned as they came, so a store made before the paint never
    // writes the empty editor.
    if (m_notesToShow)
        return *m_notesToShow;
    return rtf::write(m_edit->document());
}

bool DayNotesEditor::isModified() const
{
    return m_edit->document()->isModified();
}

void DayNotesEditor::markSaved()
{
    m_edit->document()->setModified(false);
}

void DayNotesEditor::markUnsaved()
{
    m_edit->document()->setModified(true);
}

void DayNotesEditor::save()
{
    if (!m_day)
        return;
    // Save only emits; storing and markSaved are left to whoever listens.
    emit saveRequested(*m_day, notesRtf());
}

void DayNotesEditor::insertTemplate()
{
    if (!m_day)
        return;
    Prompter &prompter = Prompter::instance();
    // An unset or missing template path warns and stops before any question is asked.
    if (m_templatePath.isEmpty() || !QFileInfo(m_templatePath).isFile()) {
        prompter.warning(this, kTemplateMissing);
        return;
    }
    if (!prompter.askOkCancel(this, kTemplateOverwrite))
        return;
    QByteArray notes;
    QString error;
    // The document is replaced only after the template has loaded.
    if (!loadTemplateNotes(m_templatePath, &notes, &error)) {
        prompter.error(this, error);
        return;
    }
    QTextDocument *doc = m_edit->document();
    loadRichText(doc, notes);
    m_edit->fitLineBreakingToText();
    // The template counts as an edit and is stored right away through saveRequested.
    doc->setModified(true);
    m_edit->moveCursor(QTextCursor::Start);
    updateDayState();
    emit saveRequested(*m_day, notesRtf());
}

void DayNotesEditor::chooseFont()
{
    const std::optional<QFont> chosen = Prompter::instance().pickFont(this, m_lastFont);
    if (!chosen)
        return;
    m_lastFont = *chosen;
    QTextCharFormat format;
    // A font with no point size (e.g. one sized in pixels) leaves the size of the text as it is.
    if (chosen->pointSizeF() > 0)
        format.setFontPointSize(chosen->pointSizeF());
    format.setFontFamilies({chosen->family()});
    format.setFontWeight(chosen->bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chosen->italic());
    format.setFontUnderline(chosen->underline());
    format.setFontStrikeOut(chosen->strikeOut());
    format.setFontFixedPitch(chosen->fixedPitch());
    mergeFormat(format);
}

void DayNotesEditor::chooseColor()
{
    const std::optional<QColor> chosen = Prompter::instance().pickColor(this, m_lastColor);
    // A cancelled or invalid choice changes nothing, and m_lastColor keeps the last real choice.
    if (!chosen || !chosen->isValid())
        return;
    m_lastColor = *chosen;
    QTextCharFormat format;
    format.setForeground(*chosen);
    mergeFormat(format);
}

void DayNotesEditor::toggleBullets()
{
    // The editor is read-only while there is no day or while notes are still waiting.
    if (m_edit->isReadOnly())
        return;
    QTextCursor cursor = m_edit->textCursor();
    // Everything happens in one edit block, so a single undo reverts the whole change.
    cursor.beginEditBlock();
    // If the cursor's paragraph is in a list, the bullets come off every paragraph of the
    // selection; otherwise the selection becomes one disc list.
    if (cursor.currentList()) {
        // Take every paragraph of the selection out of its list, back to the margin.
        QTextDocument *doc = m_edit->document();
        QTextBlock block = doc->findBlock(cursor.selectionStart());
        // The block that holds the selection end is included; the loop stops there or at the end
        // of the document.
        const QTextBlock last = doc->findBlock(cursor.selectionEnd());
        while (block.isValid()) {
            if (QTextList *list = block.textList()) {
                list->remove(block);
                QTextCursor blockCursor(block);
                QTextBlockFormat format = block.blockFormat();
                format.setIndent(0);
                blockCursor.setBlockFormat(format);
            }
            if (block == last)
                break;
            block = block.next();
        }
    } else {
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        format.setIndent(1);
        cursor.createList(format);
    }
    cursor.endEditBlock();
}

void DayNotesEditor::mergeFormat(const QTextCharFormat &format)
{
    // Formats do nothing while there is no day or while notes are still waiting.
    if (m_edit->isReadOnly())
        return;
    m_edit->mergeCurrentCharFormat(format);
    updateFormatButtons();
}

void DayNotesEditor::updateFormatButtons()
{
    const QTextCharFormat format = m_edit->currentCharFormat();
    // Any weight at or above bold, e.g. black, checks Bold.
    m_bold->setChecked(format.fontWeight() >= QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
}

} // namespace tj
