#pragma once

#include "rtf/rtf_control_words.h"

#include <QList>
#include <QString>
#include <QTextFormat>
#include <QTextOption>

namespace tj::rtf {

// The longest length the reader takes, in twips (100 inches); longer ones are cut to it.
constexpr int kMaxPictureTwips = 1440 * 100;

struct CharState
{
    int font = -1; // -1: the default font
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int underlineKind = 0; // the \ul word: an index of underlineWordName()
    bool strike = false;
    bool smallCaps = false;
    bool allCaps = false;
    int fore = 0; // colour table index; 0 is the automatic colour
    int back = 0;
    int vertical = 0;    // 1 superscript, -1 subscript
    bool hidden = false; // \v
    bool operator==(const CharState &) const = default;
};

// A paragraph border side: its style word (\brdrs, \brdrdb...), width, spacing and colour.
struct BorderState
{
    QByteArray style;
    int width = 0;
    int space = 0;
    int color = 0;
    bool operator==(const BorderState &) const = default;
};

struct ParaState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0; // twips
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    // Rich-edit numbering (\pn): 0 none, otherwise a QTextListFormat::Style.
    int pnStyle = 0;
    int pnStart = 1;
    QString pnBefore; // \pntxtb: text before the number, or the bullet
    QString pnAfter;  // \pntxta
    bool pnAfterGiven = false;
    // Word list (\ls / \ilvl).
    int ls = 0;
    int level = 0;
    bool inTable = false; // \intbl
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType tabType = QTextOption::LeftTab; // of the next \tx
    int lineSpacing = 0;                                 // \sl in twips: > 0 at least, < 0 exactly, 0 single
    bool lineMultiple = false;                           // \slmult1: \sl is in 240ths of a line
    bool pageBreakBefore = false;
    int shading = 0; // in hundredths of a percent of the foreground over the background
    int shadingFore = 0;
    int shadingBack = 0;
    QList<BorderState> borders; // by side: top, left, bottom, right; empty without borders
    int borderSide = -1;        // the side the border words that follow describe
};

// A run of text or a picture of the paragraph being read.
struct Item
{
    QString text;
    CharState ch;
    int field = -1; // hyperlink field shown by the text, -1 for none
    bool bullet = false;
    bool isImage = false;
    QTextImageFormat image;
    QByteArray rawGroup; // a group kept as read (a footnote), shown as nothing
};

struct Paragraph
{
    ParaState para;
    CharState blockChar;
    QList<Item> items;
    bool pageBreakAfter = false; // ended by \page
};

struct Field
{
    QString instruction;
    QString href;
    bool resolved = false;
};

// A word of character formatting changes `ch`; false when the word is none.
bool applyCharacterWord(const ControlWord &word, bool hasParam, int param, CharState &ch);
// A word of paragraph formatting changes `para`; false when the word is none.
bool applyParagraphWord(const ControlWord &word, int param, ParaState &para);
// A border word (style, width, colour, spacing) of the paragraph side named last; false when no
// side is named. `name` is the word as written, as styles come as a family.
bool applyParagraphBorderWord(const ControlWord &word, QByteArrayView name, int param, ParaState &para);

// The target of a HYPERLINK field instruction, "#name" for a place in the document; empty for
// any other field.
QString hrefOfInstruction(const QString &instruction);

} // namespace tj::rtf
