/*
 * Holds the table of RTF control words the reader acts on and looks words up in it. Each entry
 * gives a kind, an optional value and whether the entry names a family. Exact names are found by
 * binary search over the table, which is sorted by name; compile-time checks enforce that order. A
 * word not found exactly is matched to the longest family entry it starts with, and only prefix
 * lengths between the shortest and longest family names, computed at compile time, are tried.
 * underlineWordName maps underline kind numbers back to their control words.
 */
#include "rtf/rtf_control_words.h"

#include <QChar>
#include <QTextListFormat>
#include <QTextOption>

#include <algorithm>
#include <array>

namespace tj::rtf {

namespace {

// Every control word the reader acts on, sorted by name for a binary search.
constexpr std::array kWords = std::to_array<ControlWord>({
    {"aftncn", WordKind::SkippedGroup},
    {"aftnsep", WordKind::SkippedGroup},
    {"aftnsepc", WordKind::SkippedGroup},
    {"annotation", WordKind::SkippedGroup},
    {"ansi", WordKind::CodePage, 1252},
    {"ansicpg", WordKind::AnsiCodePage},
    {"atnauthor", WordKind::SkippedGroup},
    {"atnid", WordKind::SkippedGroup},
    {"atrfend", WordKind::SkippedGroup},
    {"atrfstart", WordKind::SkippedGroup},
    {"author", WordKind::SkippedGroup},
    {"b", WordKind::Bold},
    {"bkmkcolf", WordKind::SkippedGroup},
    {"bkmkcoll", WordKind::SkippedGroup},
    {"bkmkend", WordKind::SkippedGroup},
    {"bkmkstart", WordKind::SkippedGroup},
    {"blipuid", WordKind::SkippedGroup},
    {"blue", WordKind::Blue},
    {"box", WordKind::ParagraphBorderSide, 4},
    {"brdr", WordKind::BorderStyle, 0, true},
    {"brdrb", WordKind::ParagraphBorderSide, 2},
    {"brdrbar", WordKind::ParagraphBorderSide, -1},
    {"brdrbtw", WordKind::ParagraphBorderSide, -1},
    {"brdrcf", WordKind::BorderMeasure, 2},
    {"brdrl", WordKind::ParagraphBorderSide, 1},
    {"brdrnil", WordKind::NoBorder},
    {"brdrnone", WordKind::NoBorder},
    {"brdrr", WordKind::ParagraphBorderSide, 3},
    {"brdrsp", WordKind::BorderMeasure, 3},
    {"brdrt", WordKind::ParagraphBorderSide, 0},
    {"brdrtbl", WordKind::NoBorder},
    {"brdrw", WordKind::BorderMeasure, 1},
    {"brsp", WordKind::BorderMeasure, 3},
    {"bullet", WordKind::Character, 0x2022},
    {"caps", WordKind::AllCaps},
    {"cb", WordKind::Background},
    {"cbpat", WordKind::ShadingBackground},
    {"cell", WordKind::CellEnd},
    {"cellx", WordKind::CellEdge},
    {"cf", WordKind::Foreground},
    {"cfpat", WordKind::ShadingForeground},
    {"chcbpat", WordKind::Background},
    {"chftn", WordKind::FootnoteMark},
    {"clbrdr", WordKind::BorderSide, 0, true},
    {"clmrg", WordKind::CellMerged},
    {"clvmgf", WordKind::CellMergedDownward},
    {"clvmrg", WordKind::CellMergedUpward},
    {"colorschememapping", WordKind::SkippedGroup},
    {"colortbl", WordKind::ColorTableGroup},
    {"comment", WordKind::SkippedGroup},
    {"cpg", WordKind::FontCodePage},
    {"datafield", WordKind::SkippedGroup},
    {"datastore", WordKind::SkippedGroup},
    {"defchp", WordKind::SkippedGroup},
    {"deff", WordKind::DefaultFont},
    {"defpap", WordKind::SkippedGroup},
    {"dibitmap", WordKind::PictureFormat, int(PictureFormat::Dib)},
    {"dn", WordKind::Raise, -1},
    {"doccomm", WordKind::SkippedGroup},
    {"docvar", WordKind::SkippedGroup},
    {"ebcend", WordKind::SkippedGroup},
    {"ebcstart", WordKind::SkippedGroup},
    {"emdash", WordKind::Character, 0x2014},
    {"emfblip", WordKind::PictureFormat, int(PictureFormat::Metafile)},
    {"emspace", WordKind::Character, 0x2003},
    {"endash", WordKind::Character, 0x2013},
    {"enspace", WordKind::Character, 0x2002},
    {"f", WordKind::Font},
    {"falt", WordKind::SkippedGroup},
    {"fchars", WordKind::SkippedGroup},
    {"fcharset", WordKind::FontCharset},
    {"fi", WordKind::FirstLineIndent},
    {"field", WordKind::FieldGroup},
    {"filetbl", WordKind::SkippedGroup},
    {"fldinst", WordKind::FieldInstructionGroup},
    {"fldrslt", WordKind::FieldResultGroup},
    {"fldtype", WordKind::SkippedGroup},
    {"fontemb", WordKind::SkippedGroup},
    {"fontfile", WordKind::SkippedGroup},
    {"fonttbl", WordKind::FontTableGroup},
    {"footer", WordKind::SkippedGroup},
    {"footerf", WordKind::SkippedGroup},
    {"footerl", WordKind::SkippedGroup},
    {"footerr", WordKind::SkippedGroup},
    {"footnote", WordKind::FootnoteGroup},
    {"formfield", WordKind::SkippedGroup},
    {"fs", WordKind::FontSize},
    {"ftncn", WordKind::SkippedGroup},
    {"ftnsep", WordKind::SkippedGroup},
    {"ftnsepc", WordKind::SkippedGroup},
    {"generator", WordKind::SkippedGroup},
    {"green", WordKind::Green},
    {"header", WordKind::SkippedGroup},
    {"headerf", WordKind::SkippedGroup},
    {"headerl", WordKind::SkippedGroup},
    {"headerr", WordKind::SkippedGroup},
    {"highlight", WordKind::Background},
    {"htmltag", WordKind::SkippedGroup},
    {"i", WordKind::Italic},
    {"ilvl", WordKind::ListLevel},
    {"info", WordKind::SkippedGroup},
    {"intbl", WordKind::InTable},
    {"ioinfo", WordKind::SkippedGroup},
    {"itap", WordKind::TableDepth},
    {"jpegblip", WordKind::PictureFormat, int(PictureFormat::Jpeg)},
    {"keywords", WordKind::SkippedGroup},
    {"latentstyles", WordKind::SkippedGroup},
    {"lchars", WordKind::SkippedGroup},
    {"ldblquote", WordKind::Character, 0x201C},
    {"levelnfc", WordKind::LevelNumberFormat},
    {"levelnfcn", WordKind::LevelNumberFormat},
    {"levelnumbers", WordKind::SkippedGroup},
    {"levelstartat", WordKind::LevelStart},
    {"leveltext", WordKind::LevelTextGroup},
    {"li", WordKind::LeftIndent},
    {"line", WordKind::Character, QChar::LineSeparator},
    {"list", WordKind::List},
    {"listid", WordKind::ListId},
    {"listlevel", WordKind::ListLevelDefinition},
    {"listname", WordKind::SkippedGroup},
    {"listoverridetable", WordKind::ListOverrideTableGroup},
    {"listpicture", WordKind::SkippedGroup},
    {"listtable", WordKind::ListTableGroup},
    {"listtext", WordKind::BulletTextGroup},
    {"lquote", WordKind::Character, 0x2018},
    {"ls", WordKind::ListOverride},
    {"ltrmark", WordKind::Character, 0x200E},
    {"mac", WordKind::CodePage, 10000},
    {"macpict", WordKind::PictureFormat, int(PictureFormat::Metafile)},
    {"mhtmltag", WordKind::SkippedGroup},
    {"mmath", WordKind::SkippedGroup},
    {"mmathPict", WordKind::SkippedGroup},
    {"mmathPr", WordKind::SkippedGroup},
    {"nestcell", WordKind::Character, u'\t'},
    {"nestrow", WordKind::ParagraphEnd},
    {"nonesttables", WordKind::SkippedGroup},
    {"nonshppict", WordKind::NonShapePictureGroup},
    {"nosupersub", WordKind::NoScript},
    {"objclass", WordKind::SkippedGroup},
    {"objdata", WordKind::SkippedGroup},
    {"object", WordKind::ObjectGroup},
    {"objname", WordKind::SkippedGroup},
    {"objtime", WordKind::SkippedGroup},
    {"oldcprops", WordKind::SkippedGroup},
    {"oldpprops", WordKind::SkippedGroup},
    {"oldsprops", WordKind::SkippedGroup},
    {"oldtprops", WordKind::SkippedGroup},
    {"operator", WordKind::SkippedGroup},
    {"page", WordKind::PageBreak},
    {"pagebb", WordKind::PageBreakBefore},
    {"panose", WordKind::SkippedGroup},
    {"par", WordKind::ParagraphEnd},
    {"pard", WordKind::ParagraphDefaults},
    {"passwordhash", WordKind::SkippedGroup},
    {"pc", WordKind::CodePage, 437},
    {"pca", WordKind::CodePage, 850},
    {"pgdsctbl", WordKind::SkippedGroup},
    {"pgptbl", WordKind::SkippedGroup},
    {"pich", WordKind::PictureHeight},
    {"pichgoal", WordKind::PictureGoalHeight},
    {"picprop", WordKind::SkippedGroup},
    {"picscalex", WordKind::PictureScaleX},
    {"picscaley", WordKind::PictureScaleY},
    {"pict", WordKind::PictureGroup},
    {"picw", WordKind::PictureWidth},
    {"picwgoal", WordKind::PictureGoalWidth},
    {"plain", WordKind::Plain},
    {"pmmetafile", WordKind::PictureFormat, int(PictureFormat::Metafile)},
    {"pn", WordKind::NumberingGroup},
    {"pndec", WordKind::NumberingStyle, QTextListFormat::ListDecimal},
    {"pngblip", WordKind::PictureFormat, int(PictureFormat::Png)},
    {"pnlcltr", WordKind::NumberingStyle, QTextListFormat::ListLowerAlpha},
    {"pnlcrm", WordKind::NumberingStyle, QTextListFormat::ListLowerRoman},
    {"pnlvlblt", WordKind::NumberingStyle, QTextListFormat::ListDisc},
    {"pnlvlbody", WordKind::NumberingStyle, QTextListFormat::ListDecimal},
    {"pnlvlcont", WordKind::NumberingStyle, 0},
    {"pnstart", WordKind::NumberingStart},
    {"pntext", WordKind::BulletTextGroup},
    {"pntxta", WordKind::NumberTextAfterGroup},
    {"pntxtb", WordKind::NumberTextBeforeGroup},
    {"pnucltr", WordKind::NumberingStyle, QTextListFormat::ListUpperAlpha},
    {"pnucrm", WordKind::NumberingStyle, QTextListFormat::ListUpperRoman},
    {"protusertbl", WordKind::SkippedGroup},
    {"qc", WordKind::Alignment, Qt::AlignHCenter},
    {"qd", WordKind::Alignment, Qt::AlignJustify},
    {"qj", WordKind::Alignment, Qt::AlignJustify},
    {"ql", WordKind::Alignment, Qt::AlignLeft},
    {"qmspace", WordKind::Character, 0x2005},
    {"qr", WordKind::Alignment, Qt::AlignRight},
    {"rdblquote", WordKind::Character, 0x201D},
    {"red", WordKind::Red},
    {"result", WordKind::ObjectResultGroup},
    {"revtbl", WordKind::SkippedGroup},
    {"ri", WordKind::RightIndent},
    {"row", WordKind::RowEnd},
    {"rquote", WordKind::Character, 0x2019},
    {"rsidtbl", WordKind::SkippedGroup},
    {"rtlmark", WordKind::Character, 0x200F},
    {"rxe", WordKind::SkippedGroup},
    {"sa", WordKind::SpaceAfter},
    {"sb", WordKind::SpaceBefore},
    {"scaps", WordKind::SmallCaps},
    {"sect", WordKind::ParagraphEnd},
    {"shading", WordKind::Shading},
    {"shpinst", WordKind::SkippedGroup},
    {"shppict", WordKind::ShapePictureGroup},
    {"sl", WordKind::LineSpacing},
    {"slmult", WordKind::LineSpacingMultiple},
    {"strike", WordKind::Strike},
    {"striked", WordKind::Strike},
    {"stylesheet", WordKind::SkippedGroup},
    {"sub", WordKind::Script, -1},
    {"subject", WordKind::SkippedGroup},
    {"super", WordKind::Script, 1},
    {"tab", WordKind::Character, u'\t'},
    {"tc", WordKind::SkippedGroup},
    {"template", WordKind::SkippedGroup},
    {"themedata", WordKind::SkippedGroup},
    {"title", WordKind::SkippedGroup},
    {"tqc", WordKind::TabKind, QTextOption::CenterTab},
    {"tqdec", WordKind::TabKind, QTextOption::DelimiterTab},
    {"tqr", WordKind::TabKind, QTextOption::RightTab},
    {"trbrdr", WordKind::BorderSide, 0, true},
    {"trleft", WordKind::RowLeft},
    {"trowd", WordKind::RowDefaults},
    {"ts", WordKind::SkippedGroup},
    {"tsrowd", WordKind::SkippedGroup},
    {"tx", WordKind::TabStop},
    {"txe", WordKind::SkippedGroup},
    {"u", WordKind::Unicode},
    {"uc", WordKind::UnicodeSkip},
    {"ud", WordKind::SkippedGroup},
    {"ul", WordKind::Underline, 0},
    {"uld", WordKind::Underline, 1},
    {"uldash", WordKind::Underline, 2},
    {"uldashd", WordKind::Underline, 3},
    {"uldashdd", WordKind::Underline, 4},
    {"uldb", WordKind::Underline, 5},
    {"ulhwave", WordKind::Underline, 6},
    {"ulldash", WordKind::Underline, 7},
    {"ulnone", WordKind::NoUnderline},
    {"ulth", WordKind::Underline, 8},
    {"ulthd", WordKind::Underline, 9},
    {"ulthdash", WordKind::Underline, 10},
    {"ulthdashd", WordKind::Underline, 11},
    {"ulthdashdd", WordKind::Underline, 12},
    {"ulthldash", WordKind::Underline, 13},
    {"ululdbwave", WordKind::Underline, 14},
    {"ulw", WordKind::Underline, 15},
    {"ulwave", WordKind::Underline, 16},
    {"up", WordKind::Raise, 1},
    {"upr", WordKind::SkippedGroup},
    {"userprops", WordKind::SkippedGroup},
    {"v", WordKind::Hidden},
    {"wbitmap", WordKind::PictureFormat, int(PictureFormat::Unshown)},
    {"wgrffmtfilter", WordKind::SkippedGroup},
    {"wmetafile", WordKind::PictureFormat, int(PictureFormat::Metafile)},
    {"xe", WordKind::SkippedGroup},
    {"xmlnstbl", WordKind::SkippedGroup},
    {"zwj", WordKind::Character, 0x200D},
    {"zwnj", WordKind::Character, 0x200C},
});

// Finds any neighbouring pair where the first name is not less than the second; finding none
// proves the strict order that lower_bound in findExactly needs, and that no name occurs twice.
// Comparison is bytewise, so uppercase sorts before lowercase and "mmath" sorts before
// "mmathPict".
constexpr bool sortedAndUnique()
{
    return std::adjacent_find(kWords.begin(), kWords.end(), [](const ControlWord &a, const ControlWord &b) {
               return a.name >= b.name;
           }) == kWords.end();
}
// An entry added out of order or twice fails the build here, instead of silently making lookups
// miss.
static_assert(sortedAndUnique(), "the control words must be sorted by name, each named once");

// Gives the shortest or longest name length among the family entries. In this table these are
// "brdr", "clbrdr" and "trbrdr", so the lengths are 4 and 6.
constexpr std::size_t familyNameLength(bool longest)
{
    // The starting values are neutral for max and min, so any family entry replaces them.
    std::size_t length = longest ? 0 : SIZE_MAX;
    for (const ControlWord &word : kWords) {
        if (word.family)
            length = longest ? std::max(length, word.name.size()) : std::min(length, word.name.size());
    }
    return length;
}
constexpr std::size_t kShortestFamily = familyNameLength(false);
constexpr std::size_t kLongestFamily = familyNameLength(true);
// With no family entry, the shortest length would stay at SIZE_MAX above a longest of 0, and this
// would fail. A shortest length above zero also keeps the descending loop in findControlWord from
// wrapping its unsigned counter.
static_assert(kShortestFamily > 0 && kShortestFamily <= kLongestFamily);

// lower_bound lands on the first name not less than the word, which is a hit only if equal. For
// example, "brdrs" lands on "brdrsp" and misses, leaving it to the family search.
const ControlWord *findExactly(std::string_view name)
{
    const auto entry =
        std::lower_bound(kWords.begin(), kWords.end(), name,
                         [](const ControlWord &word, std::string_view n) { return word.name < n; });
    return entry != kWords.end() && entry->name == name ? &*entry : nullptr;
}

// Entry n is the word that the table gives underline value n, from 0 for "ul" to 16 for "ulwave".
// The two lists must keep the same order, or a stored kind number would be written back as a
// different word.
constexpr std::array<std::string_view, 17> kUnderlineWords = {
    "ul",    "uld",      "uldash",    "uldashd",    "uldashdd",  "uldb",       "ulhwave", "ulldash", "ulth",
    "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave"};

} // namespace

// Kinds outside 0..16 give "ul", so an unknown stored value still writes a plain underline. The
// view refers to a string literal and so stays valid after the call.
QByteArrayView underlineWordName(int kind)
{
    const std::string_view name =
        kind >= 0 && kind < int(kUnderlineWords.size()) ? kUnderlineWords[kind] : "ul";
    return QByteArrayView(name.data(), qsizetype(name.size()));
}

// An exact entry always wins. Otherwise prefixes are tried from the longest family length down to
// the shortest, starting no longer than one letter short of the word. For example, "clbrdrt" is
// absent, so its 6-letter prefix "clbrdr" is tried first and returned. For "brdrdb", "brdrd" is
// absent and "brdr" at length 4 is returned.
const ControlWord *findControlWord(QByteArrayView bytes)
{
    const std::string_view name(bytes.data(), static_cast<std::size_t>(bytes.size()));
    if (const ControlWord *word = findExactly(name))
        return word;
    // Border words come in families (\brdrs, \brdrdb, \clbrdrt, \trbrdrl...): the longest family
    // name the word starts with.
    for (std::size_t length = std::min(name.size() - 1, kLongestFamily); length >= kShortestFamily;
         --length) {
        const ControlWord *word = findExactly(name.substr(0, length));
        // A prefix that is an ordinary entry is skipped. For an unknown "brdrbx", the prefix
        // "brdrb" is found at length 5 but is not a family, and "brdr" at length 4 is returned
        // instead.
        if (word && word->family)
            return word;
    }
    // Null: the word is neither in the table nor starts with a family name.
    return nullptr;
}

} // namespace tj::rtf
