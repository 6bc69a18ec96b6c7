#pragma once

#include <QByteArrayView>

#include <string_view>

namespace tj::rtf {

// What a control word does for the reader.
enum class WordKind
{
    // Destinations: these open one only as the first word of a group.
    FontTableGroup,
    ColorTableGroup,
    PictureGroup,
    FieldGroup,
    FieldInstructionGroup,
    FieldResultGroup,
    BulletTextGroup, // \pntext and \listtext: the visible bullet of a paragraph
    NumberingGroup,  // \pn: the paragraph numbering of the rich-edit form
    ListTableGroup,
    LevelTextGroup,
    ListOverrideTableGroup,
    ShapePictureGroup,
    NonShapePictureGroup,
    ObjectGroup,
    ObjectResultGroup,
    FootnoteGroup,         // kept as read: the editor does not show footnotes
    NumberTextBeforeGroup, // \pntxtb: the text before a rich-edit number, or its bullet
    NumberTextAfterGroup,  // \pntxta: the text after a rich-edit number
    SkippedGroup,          // a destination whose content is never shown

    // The document.
    CodePage, // value: the code page the word names
    AnsiCodePage,
    DefaultFont,

    // Characters.
    Plain,
    Font,
    FontSize,
    Bold,
    Italic,
    Underline, // value: the kind of line, an index of underlineWordName()
    NoUnderline,
    Strike,
    Foreground,
    Background,
    Script, // value: 1 superscript, -1 subscript
    NoScript,
    Raise, // \up and \dn: value 1 raised, -1 lowered
    Hidden,
    SmallCaps,
    AllCaps,
    UnicodeSkip,
    Unicode,

    // Paragraphs.
    ParagraphDefaults,
    Alignment, // value: a Qt::AlignmentFlag
    LeftIndent,
    RightIndent,
    FirstLineIndent,
    SpaceBefore,
    SpaceAfter,
    ListOverride, // \ls
    ListLevel,    // \ilvl
    InTable,
    TabKind, // value: the QTextOption::TabType of the next tab stop
    TabStop,
    TableDepth,
    LineSpacing,         // \sl
    LineSpacingMultiple, // \slmult
    PageBreakBefore,     // \pagebb
    ParagraphBorderSide, // value: 0 top, 1 left, 2 bottom, 3 right, 4 all four, -1 between or bar
    Shading,
    ShadingForeground,
    ShadingBackground,

    // Tables.
    CellEnd,
    RowEnd,
    RowDefaults,
    CellEdge,
    CellMerged,
    CellMergedDownward, // \clvmgf: the first cell of a vertical merge
    CellMergedUpward,   // \clvmrg: joins the cell above
    BorderSide,         // every \clbrdr and \trbrdr word
    NoBorder,
    BorderMeasure, // value: 1 a border's width, 2 its colour, 3 its spacing
    BorderStyle,   // every other \brdr word
    RowLeft,       // \trleft

    // Special characters.
    ParagraphEnd,
    PageBreak,
    FootnoteMark, // \chftn: the footnote's number in the text
    Character,    // value: the character

    // Font table.
    FontCharset,
    FontCodePage,

    // Colour table.
    Red,
    Green,
    Blue,

    // Pictures.
    PictureFormat, // value: a PictureFormat
    PictureWidth,
    PictureHeight,
    PictureGoalWidth,
    PictureGoalHeight,
    PictureScaleX,
    PictureScaleY,

    // Rich-edit numbering.
    NumberingStyle, // value: a QTextListFormat::Style, 0 for none
    NumberingStart, // \pnstart

    // List tables.
    List,
    ListLevelDefinition,
    LevelNumberFormat,
    LevelStart, // \levelstartat
    ListId,
};

enum class PictureFormat
{
    Unshown, // a kind of picture the reader cannot draw
    Png,
    Jpeg,
    Dib,
    Metafile,
};

struct ControlWord
{
    std::string_view name;
    WordKind kind;
    int value = 0;
    bool family = false; // the entry also stands for every word that starts with its name
};

constexpr bool opensDestination(WordKind kind)
{
    return kind <= WordKind::SkippedGroup;
}

// The underline words by the value of their entries: 0 is \ul.
QByteArrayView underlineWordName(int kind);

// The entry of a control word, or null for a word the reader has no use for.
const ControlWord *findControlWord(QByteArrayView word);

} // namespace tj::rtf
