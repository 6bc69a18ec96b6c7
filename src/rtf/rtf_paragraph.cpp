/*
 * Turns parsed RTF control words into changes to the reader's character and paragraph state, and
 * pulls hyperlink targets out of field instructions. Each apply function switches on the word's
 * kind and writes the matching field of the state it is given. It returns false for words it does
 * not handle, so a caller can pass the word to the next function. Parameters are clamped, so
 * out-of-range input yields bounded values. Border words only take effect after a side word has
 * given the paragraph its four border entries.
 */
#include "rtf/rtf_paragraph.h"

#include "rtf/rtf_units.h"

#include <QRegularExpression>

#include <algorithm>

namespace tj::rtf {

namespace {

// Limits that keep hostile input from exhausting memory; real documents stay far below.
constexpr int kMaxFontHalfPoints = 3276;
// Further tab stops beyond this count are dropped.
constexpr int kMaxTabs = 64;

} // namespace

bool applyCharacterWord(const ControlWord &word, bool hasParam, int param, CharState &ch)
{
    // A toggle word with no parameter, or with any nonzero one, turns its property on: \b and \b1
    // set bold, \b0 clears it.
    const bool on = !hasParam || param != 0;
    switch (word.kind) {
    case WordKind::Plain:
        // Resets every character property to the CharState defaults.
        ch = CharState();
        break;
    case WordKind::Font:
        ch.font = param;
        break;
    case WordKind::FontSize:
        // With no parameter the size goes back to 24 half-points (12 pt). A parameter of 0 or
        // below becomes 1, and a huge one is cut to kMaxFontHalfPoints.
        ch.halfPoints = hasParam ? std::clamp(param, 1, kMaxFontHalfPoints) : 24;
        break;
    case WordKind::Bold:
        ch.bold = on;
        break;
    case WordKind::Italic:
        ch.italic = on;
        break;
    case WordKind::Underline:
        ch.underline = on;
        // The word's value records which underline word was read, so the writer can give the same
        // line back; turning underline off forgets it.
        ch.underlineKind = on ? word.value : 0;
        break;
    case WordKind::NoUnderline:
        ch.underline = false;
        ch.underlineKind = 0;
        break;
    case WordKind::SmallCaps:
        ch.smallCaps = on;
        break;
    case WordKind::AllCaps:
        ch.allCaps = on;
        break;
    case WordKind::Strike:
        ch.strike = on;
        break;
    case WordKind::Foreground:
        // Negative colour indices fall back to 0, the automatic colour.
        ch.fore = std::max(param, 0);
        break;
    case WordKind::Background:
        ch.back = std::max(param, 0);
        break;
    case WordKind::Script:
        ch.vertical = on ? word.value : 0;
        break;
    case WordKind::NoScript:
        ch.vertical = 0;
        break;
    case WordKind::Raise: // raised by half-points, as LibreOffice writes superscript
        // A raise of zero or below clears the shift rather than lowering the text; only a positive
        // raise, or one without a parameter, takes the word's value.
        ch.vertical = !hasParam || param > 0 ? word.value : 0;
        break;
    case WordKind::Hidden:
        ch.hidden = on;
        break;
    default:
        return false;
    }
    return true;
}

bool applyParagraphWord(const ControlWord &word, int param, ParaState &para)
{
    switch (word.kind) {
    case WordKind::LineSpacing:
        // Both signs are kept, because a negative value means exact height; only the size is
        // bounded.
        para.lineSpacing = std::clamp(param, -kMaxPictureTwips, kMaxPictureTwips);
        break;
    case WordKind::LineSpacingMultiple:
        para.lineMultiple = param != 0;
        break;
    case WordKind::PageBreakBefore:
        para.pageBreakBefore = true;
        break;
    case WordKind::Shading:
        para.shading = std::clamp(param, 0, 10000);
        break;
    case WordKind::ShadingForeground:
        para.shadingFore = std::max(param, 0);
        break;
    case WordKind::ShadingBackground:
        para.shadingBack = std::max(param, 0);
        break;
    case WordKind::ParagraphBorderSide:
        // Selects the side that the following style, width and colour words describe. The first
        // side word with a nonnegative value creates the four entries.
        para.borderSide = word.value;
        if (para.borderSide >= 0 && para.borders.isEmpty())
            para.borders.resize(4);
        break;
    case WordKind::ParagraphDefaults:
        // Resets every paragraph property, including tabs, borders and list membership.
        para = ParaState();
        break;
    case WordKind::Alignment:
        para.alignment = static_cast<Qt::AlignmentFlag>(word.value);
        break;
    case WordKind::LeftIndent:
        para.left = std::clamp(param, -kMaxPictureTwips, kMaxPictureTwips);
        break;
    case WordKind::RightIndent:
        para.right = std::clamp(param, -kMaxPictureTwips, kMaxPictureTwips);
        break;
    case WordKind::FirstLineIndent:
        para.first = std::clamp(param, -kMaxPictureTwips, kMaxPictureTwips);
        break;
    case WordKind::SpaceBefore:
        // Space before and after cannot be negative.
        para.before = std::clamp(param, 0, kMaxPictureTwips);
        break;
    case WordKind::SpaceAfter:
        para.after = std::clamp(param, 0, kMaxPictureTwips);
        break;
    case WordKind::ListOverride:
        para.ls = std::max(param, 0);
        break;
    case WordKind::ListLevel:
        // Word list levels run from 0 to 8.
        para.level = std::clamp(param, 0, 8);
        break;
    case WordKind::InTable:
        para.inTable = true;
        break;
    case WordKind::TabKind:
        para.tabType = static_cast<QTextOption::TabType>(word.value);
        break;
    case WordKind::TabStop:
        if (para.tabs.size() < kMaxTabs)
            para.tabs.append(
                QTextOption::Tab(pixelsOfTwips(std::clamp(param, 0, kMaxPictureTwips)), para.tabType,
                                 para.tabType == QTextOption::DelimiterTab ? QChar('.') : QChar()));
        // A tab kind applies only to the next stop, so the kind returns to left after each stop,
        // even one dropped past kMaxTabs.
        para.tabType = QTextOption::LeftTab;
        break;
    case WordKind::TableDepth:
        para.inTable = param > 0;
        break;
    default:
        return false;
    }
    return true;
}

bool applyParagraphBorderWord(const ControlWord &word, QByteArrayView name, int param, ParaState &para)
{
    const bool borderWord = word.kind == WordKind::BorderStyle || word.kind == WordKind::NoBorder ||
                            word.kind == WordKind::BorderMeasure;
    // Returns false, leaving the word to other handlers, when no side has been named.
    if (!borderWord || para.borderSide < 0 || para.borders.size() != 4)
        return false;
    const auto apply = [&](BorderState &border) {
        switch (word.kind) {
        case WordKind::BorderStyle:
        case WordKind::NoBorder:
            // The style keeps the word as written, cut to 32 bytes, so the writer can give back
            // the exact member of a style family.
            border.style = name.first(std::min<qsizetype>(name.size(), 32)).toByteArray();
            break;
        case WordKind::BorderMeasure:
            // The word's value says which measure it sets: 1 width, 2 colour, anything else
            // spacing. Width and spacing are capped at 1440 twips, one inch.
            if (word.value == 1)
                border.width = std::clamp(param, 0, 1440);
            else if (word.value == 2)
                border.color = std::max(param, 0);
            else
                border.space = std::clamp(param, 0, 1440);
            break;
        default:
            break;
        }
    };
    // Side 4 applies the word to all four sides at once.
    if (para.borderSide == 4) {
        for (BorderState &border : para.borders)
            apply(border);
    } else {
        apply(para.borders[para.borderSide]);
    }
    return true;
}

QString hrefOfInstruction(const QString &instruction)
{
    // The quoted form is tried first, so a target with spaces survives. The bare form stops at
    // whitespace, a backslash or a quote. Group 1 catches the \l switch.
    static const QRegularExpression quoted(QStringLiteral(R"re(^\s*HYPERLINK\s+(\\l\s+)?"([^"]*)")re"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bare(QStringLiteral(R"re(^\s*HYPERLINK\s+(\\l\s+)?([^\s\\"]+))re"),
                                         QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch match = quoted.match(instruction);
    if (!match.hasMatch())
        match = bare.match(instruction);
    if (!match.hasMatch())
        return {};
    const QString target = match.captured(2).trimmed();
    if (target.isEmpty())
        return {};
    // With \l the target names a place in the document: HYPERLINK \l "top" gives "#top", while
    // HYPERLINK page.htm stays as it is.
    return match.capturedLength(1) > 0 ? QLatin1Char('#') + target : target;
}

} // namespace tj::rtf
