/*
 * Converts colour values to and from the text of the settings file. A fixed table pairs names with
 * values, and colorNames wraps it in a list built once. Both directions scan that list in order,
 * so where names share a value the earlier one is written and any of them reads back. Reading
 * tries a name, then '#' hexadecimal, then an integer. Writing falls back to eight hexadecimal
 * digits after '$'. The bool overload and invalidColorMessage add an error text to the same
 * reading.
 */
#include "core/colour_text.h"

#include "core/ini_file.h"

namespace tj {

namespace {

// Order matters because colorToText writes the first name found for a value: 0 writes as clBlack
// rather than clNull, $00FFFF00 as clAqua rather than clCyan, and $00C0C0C0 as clSilver rather
// than clLtGray. Values keep the $00BBGGRR byte order, so clRed is $000000FF and clBlue is
// $00FF0000.
const ColorName kColorNames[] = {
    // Basic colours.
    {"clBlack", 0x00000000u},
    {"clMaroon", 0x00000080u},
    {"clGreen", 0x00008000u},
    {"clOlive", 0x00008080u},
    {"clNavy", 0x00800000u},
    {"clPurple", 0x00800080u},
    {"clTeal", 0x00808000u},
    {"clGray", 0x00808080u},
    {"clSilver", 0x00C0C0C0u},
    {"clRed", 0x000000FFu},
    {"clLime", 0x0000FF00u},
    {"clYellow", 0x0000FFFFu},
    {"clBlue", 0x00FF0000u},
    {"clFuchsia", 0x00FF00FFu},
    {"clAqua", 0x00FFFF00u},
    {"clWhite", 0x00FFFFFFu},
    {"clMoneyGreen", 0x00C0DCC0u},
    {"clSkyBlue", 0x00F0CAA6u},
    {"clCream", 0x00F0FBFFu},
    {"clMedGray", 0x00A4A0A0u},
    // System and special colours.
    {"clActiveBorder", 0xFF00000Au},
    {"clActiveCaption", 0xFF000002u},
    {"clAppWorkSpace", 0xFF00000Cu},
    {"clBackground", 0xFF000001u},
    {"clBtnFace", 0xFF00000Fu},
    {"clBtnHighlight", 0xFF000014u},
    {"clBtnShadow", 0xFF000010u},
    {"clBtnText", 0xFF000012u},
    {"clCaptionText", 0xFF000009u},
    {"clDefault", 0x20000000u},
    {"clGradientActiveCaption", 0xFF00001Bu},
    {"clGradientInactiveCaption", 0xFF00001Cu},
    {"clGrayText", 0xFF000011u},
    {"clHighlight", 0xFF00000Du},
    {"clHighlightText", 0xFF00000Eu},
    {"clHotLight", 0xFF00001Au},
    {"clInactiveBorder", 0xFF00000Bu},
    {"clInactiveCaption", 0xFF000003u},
    {"clInactiveCaptionText", 0xFF000013u},
    {"clInfoBk", 0xFF000018u},
    {"clInfoText", 0xFF000017u},
    {"clMenu", 0xFF000004u},
    {"clMenuBar", 0xFF00001Eu},
    {"clMenuHighlight", 0xFF00001Du},
    {"clMenuText", 0xFF000007u},
    {"clNone", 0x1FFFFFFFu},
    {"clScrollBar", 0xFF000000u},
    {"cl3DDkShadow", 0xFF000015u},
    {"cl3DLight", 0xFF000016u},
    {"clWindow", 0xFF000005u},
    {"clWindowFrame", 0xFF000006u},
    {"clWindowText", 0xFF000008u},
    // CSS colour keywords, alphabetical.
    {"clAliceblue", 0x00FFF8F0u},
    {"clAntiquewhite", 0x00D7EBFAu},
    {"clAquamarine", 0x00D4FF7Fu},
    {"clAzure", 0x00FFFFF0u},
    {"clBeige", 0x00DCF5F5u},
    {"clBisque", 0x00C4E4FFu},
    {"clBlanchedalmond", 0x00CDEBFFu},
    {"clBlueviolet", 0x00E22B8Au},
    {"clBrown", 0x002A2AA5u},
    {"clBurlywood", 0x0087B8DEu},
    {"clCadetblue", 0x00A09E5Fu},
    {"clChartreuse", 0x0000FF7Fu},
    {"clChocolate", 0x001E69D2u},
    {"clCoral", 0x00507FFFu},
    {"clCornflowerblue", 0x00ED9564u},
    {"clCornsilk", 0x00DCF8FFu},
    {"clCrimson", 0x003C14DCu},
    {"clCyan", 0x00FFFF00u},
    {"clDarkblue", 0x008B0000u},
    {"clDarkcyan", 0x008B8B00u},
    {"clDarkgoldenrod", 0x000B86B8u},
    {"clDarkgray", 0x00A9A9A9u},
    {"clDarkgreen", 0x00006400u},
    {"clDarkgrey", 0x00A9A9A9u},
    {"clDarkkhaki", 0x006BB7BDu},
    {"clDarkmagenta", 0x008B008Bu},
    {"clDarkolivegreen", 0x002F6B55u},
    {"clDarkorange", 0x00008CFFu},
    {"clDarkorchid", 0x00CC3299u},
    {"clDarkred", 0x0000008Bu},
    {"clDarksalmon", 0x007A96E9u},
    {"clDarkseagreen", 0x008FBC8Fu},
    {"clDarkslateblue", 0x008B3D48u},
    {"clDarkslategray", 0x004F4F2Fu},
    {"clDarkslategrey", 0x004F4F2Fu},
    {"clDarkturquoise", 0x00D1CE00u},
    {"clDarkviolet", 0x00D30094u},
    {"clDeeppink", 0x009314FFu},
    {"clDeepskyblue", 0x00FFBF00u},
    {"clDimgray", 0x00696969u},
    {"clDimgrey", 0x00696969u},
    {"clDodgerblue", 0x00FF901Eu},
    {"clFirebrick", 0x002222B2u},
    {"clFloralwhite", 0x00F0FAFFu},
    {"clForestgreen", 0x00228B22u},
    {"clGainsboro", 0x00DCDCDCu},
    {"clGhostwhite", 0x00FFF8F8u},
    {"clGold", 0x0000D7FFu},
    {"clGoldenrod", 0x0020A5DAu},
    {"clGreenyellow", 0x002FFFADu},
    {"clGrey", 0x00808080u},
    {"clHoneydew", 0x00F0FFF0u},
    {"clHotpink", 0x00B469FFu},
    {"clIndianred", 0x005C5CCDu},
    {"clIndigo", 0x0082004Bu},
    {"clIvory", 0x00F0FFFFu},
    {"clKhaki", 0x008CE6F0u},
    {"clLavender", 0x00FAE6E6u},
    {"clLavenderblush", 0x00F5F0FFu},
    {"clLawngreen", 0x0000FC7Cu},
    {"clLemonchiffon", 0x00CDFAFFu},
    {"clLightblue", 0x00E6D8ADu},
    {"clLightcoral", 0x008080F0u},
    {"clLightcyan", 0x00FFFFE0u},
    {"clLightgoldenrodyellow", 0x00D2FAFAu},
    {"clLightgray", 0x00D3D3D3u},
    {"clLightgreen", 0x0090EE90u},
    {"clLightgrey", 0x00D3D3D3u},
    {"clLightpink", 0x00C1B6FFu},
    {"clLightsalmon", 0x007AA0FFu},
    {"clLightseagreen", 0x00AAB220u},
    {"clLightskyblue", 0x00FACE87u},
    {"clLightslategray", 0x00998877u},
    {"clLightslategrey", 0x00998877u},
    {"clLightsteelblue", 0x00DEC4B0u},
    {"clLightyellow", 0x00E0FFFFu},
    {"clLtGray", 0x00C0C0C0u},
    {"clDkGray", 0x00808080u},
    {"clLegacySkyBlue", 0x00F0CAA6u},
    {"clLimegreen", 0x0032CD32u},
    {"clLinen", 0x00E6F0FAu},
    {"clMagenta", 0x00FF00FFu},
    {"clMediumaquamarine", 0x00AACD66u},
    {"clMediumblue", 0x00CD0000u},
    {"clMediumorchid", 0x00D355BAu},
    {"clMediumpurple", 0x00DB7093u},
    {"clMediumseagreen", 0x0071B33Cu},
    {"clMediumslateblue", 0x00EE687Bu},
    {"clMediumspringgreen", 0x009AFA00u},
    {"clMediumturquoise", 0x00CCD148u},
    {"clMediumvioletred", 0x008515C7u},
    {"clMidnightblue", 0x00701919u},
    {"clMintcream", 0x00FAFFF5u},
    {"clMistyrose", 0x00E1E4FFu},
    {"clMoccasin", 0x00B5E4FFu},
    {"clNavajowhite", 0x00ADDEFFu},
    {"clNavy", 0x00800000u},
    {"clOldlace", 0x00E6F5FDu},
    {"clOlivedrab", 0x00238E6Bu},
    {"clOrange", 0x0000A5FFu},
    {"clOrangered", 0x000045FFu},
    {"clOrchid", 0x00D670DAu},
    {"clPalegoldenrod", 0x00AAE8EEu},
    {"clPalegreen", 0x0098FB98u},
    {"clPaleturquoise", 0x00EEEEAFu},
    {"clPalevioletred", 0x009370DBu},
    {"clPapayawhip", 0x00D5EFFFu},
    {"clPeachpuff", 0x00B9DAFFu},
    {"clPeru", 0x003F85CDu},
    {"clPink", 0x00CBC0FFu},
    {"clPlum", 0x00DDA0DDu},
    {"clPowderblue", 0x00E6E0B0u},
    {"clRosybrown", 0x008F8FBCu},
    {"clRoyalblue", 0x00E16941u},
    {"clSaddlebrown", 0x0013458Bu},
    {"clSalmon", 0x007280FAu},
    {"clSandybrown", 0x0060A4F4u},
    {"clSeagreen", 0x00578B2Eu},
    {"clSeashell", 0x00EEF5FFu},
    {"clSienna", 0x002D52A0u},
    {"clSlateblue", 0x00CD5A6Au},
    {"clSlategray", 0x00908070u},
    {"clSlategrey", 0x00908070u},
    {"clSnow", 0x00FAFAFFu},
    {"clSpringgreen", 0x007FFF00u},
    {"clSteelblue", 0x00B48246u},
    {"clTan", 0x008CB4D2u},
    {"clThistle", 0x00D8BFD8u},
    {"clTomato", 0x004763FFu},
    {"clTurquoise", 0x00D0E040u},
    {"clViolet", 0x00EE82EEu},
    {"clWheat", 0x00B3DEF5u},
    {"clWhitesmoke", 0x00F5F5F5u},
    {"clYellowgreen", 0x0032CD9Au},
    // Last.
    {"clNull", 0x00000000u},
};

} // namespace

const QList<ColorName> &colorNames()
{
    // A function-local static is built from the table on the first call only, and the same list is
    // returned to every later caller.
    static const QList<ColorName> names(std::begin(kColorNames), std::end(kColorNames));
    return names;
}

QString colorToText(ColorValue value)
{
    for (const ColorName &entry : colorNames())
        if (entry.value == value)
            return QString::fromLatin1(entry.name);
    // No name holds the value, so it is written as '$' and eight zero-padded hexadecimal digits.
    // For example, 0x12345678 gives "$12345678" and 0x0000ABCD gives "$0000ABCD"; toUpper turns
    // the digits a to f into capitals.
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<ColorValue> colorFromText(const QString &text)
{
    // Names are tried first, so "clNone" or "CLNONE" reads as the special value 0x1FFFFFFF. Where
    // duplicates exist, the earliest entry's value is returned.
    for (const ColorName &entry : colorNames())
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.value;

    // Text beginning with '#' is decided here and never falls through to integer parsing, so
    // "#12345" fails.
    if (text.startsWith(QLatin1Char('#'))) {
        QString hex = text.mid(1);
        // In the short form each digit is doubled, so "#F80" becomes "FF8800".
        if (hex.size() == 3)
            hex = QString(2, hex.at(0)) + QString(2, hex.at(1)) + QString(2, hex.at(2));
        if (hex.size() != 6)
            return std::nullopt;
        bool ok = true;
        // Only ASCII hexadecimal digits pass, so toUInt sees exactly six digits with no sign,
        // blank or prefix.
        for (const QChar c : std::as_const(hex))
            ok = ok && c.unicode() < 0x80 && QStringLiteral("0123456789abcdefABCDEF").contains(c);
        if (!ok)
            return std::nullopt;
        const uint rgb = hex.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        // The text reads red, green, blue from the left. "FF8800" gives rgb 0xFF8800, so red is
        // 0xFF, green 0x88 and blue 0x00, and rgbColor stores them in reverse as 0x000088FF. Its
        // masks drop the bits above each byte.
        return rgbColor(int(rgb >> 16), int(rgb >> 8), int(rgb));
    }

    // Anything left must be an integer as parseIntegerText reads it; if that fails, the whole text
    // is unreadable.
    const auto number = parseIntegerText(text);
    if (!number)
        return std::nullopt;
    // Only the low 32 bits are kept, so a parsed -1 becomes 0xFFFFFFFF and larger numbers lose
    // their upper bits.
    return ColorValue(quint64(*number) & 0xFFFFFFFFu);
}

// This overload is for callers that want a flag and a message. *value is written only on success
// and must be a valid pointer then. error may be null and is set only on failure.
bool colorFromText(const QString &text, ColorValue *value, QString *error)
{
    const auto parsed = colorFromText(text);
    if (!parsed) {
        if (error)
            *error = invalidColorMessage(text);
        return false;
    }
    *value = *parsed;
    return true;
}

// The text is quoted as given, untrimmed, so a blank entry shows as ''.
QString invalidColorMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid color value").arg(text);
}

} // namespace tj
