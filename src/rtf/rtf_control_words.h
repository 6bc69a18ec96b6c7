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
    SkippedGroup, // a destination whose content is never shown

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
    Underline,
    NoUnderline,
    Strike,
    Foreground,
    Background,
    Script, // value: 1 superscript, -1 subscript
    NoScript,
    Raise, // \up and \dn: value 1 raised, -1 lowered
    Hidden,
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
    BorderMeasure, // a border's width, colour or spacing
    BorderStyle,   // every other \brdr word

    // Special characters.
    ParagraphEnd,
    Character, // value: the character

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

    // List tables.
    List,
    ListLevelDefinition,
    LevelNumberFormat,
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

// The entry of a control word, or null for a word the reader has no use for.
const ControlWord *findControlWord(QByteArrayView word);

} // namespace tj::rtf
