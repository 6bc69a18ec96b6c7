/*
 * Collects the font, colour and list tables of an RTF document from the control words and text the
 * reader passes in. FontTable keeps one entry per font number, filled while an entry is open and
 * later asked for a font's code page or family. ColorTable builds one colour from \red, \green and
 * \blue words and appends it at each endEntry. ListTables gathers the levels of each \list group
 * until the group closes at a shallower depth, maps \ls numbers to list ids, and splits each raw
 * \leveltext into a bullet or a number prefix and suffix.
 */
#include "rtf/rtf_document_tables.h"

#include "rtf/rtf_text_decoder.h"

#include "core/code_pages.h"

#include <algorithm>

namespace tj::rtf {

namespace {

// Limits that keep hostile input from exhausting memory; real documents stay far below.
constexpr int kMaxColors = 4096;
constexpr int kMaxListLevels = 9;
constexpr int kMaxLevelText = 256;

} // namespace

void FontTable::word(WordKind kind, int param)
{
    switch (kind) {
    case WordKind::Font:
        m_current = param;
        // A repeated \f number starts its entry over, so the later definition replaces the earlier
        // one instead of merging with it.
        m_fonts[param] = Entry();
        break;
    case WordKind::FontCharset:
        if (m_current >= 0)
            m_fonts[m_current].charset = param;
        break;
    case WordKind::FontCodePage:
        if (m_current >= 0)
            m_fonts[m_current].codePage = param;
        break;
    default:
        break;
    }
}

void FontTable::appendName(const QString &text)
{
    if (m_current >= 0)
        m_fonts[m_current].name += text;
}

int FontTable::codePageOf(int font, int ansiCodePage) const
{
    const auto it = m_fonts.find(font < 0 ? m_defaultFont : font);
    if (it == m_fonts.end())
        return ansiCodePage;
    // An explicit \cpg wins over the charset; charset 2 is the Symbol font, and any other charset
    // is mapped, falling back to the ANSI code page.
    if (it->second.codePage > 0)
        return it->second.codePage;
    if (it->second.charset == 2)
        return kSymbolCodePage;
    return codePageOfCharset(it->second.charset, ansiCodePage);
}

QString FontTable::familyOf(int font) const
{
    const auto it = m_fonts.find(font < 0 ? m_defaultFont : font);
    return it != m_fonts.end() ? it->second.name.trimmed() : QString();
}

void ColorTable::word(WordKind kind, int param)
{
    // Out-of-range components are clamped, so \red300 gives 255 and \red-5 gives 0.
    const int value = std::clamp(param, 0, 255);
    if (!m_pendingSet)
        m_pending = QColor(0, 0, 0);
    if (kind == WordKind::Red)
        m_pending.setRed(value);
    else if (kind == WordKind::Green)
        m_pending.setGreen(value);
    else if (kind == WordKind::Blue)
        m_pending.setBlue(value);
    else
        return;
    m_pendingSet = true;
}

void ColorTable::endEntry()
{
    if (m_colors.size() < kMaxColors) {
        // An entry with no component words, such as the bare ";" that usually opens the table,
        // becomes an invalid colour, which stands for the automatic colour.
        m_colors.append(m_pendingSet ? m_pending : QColor());
        m_pendingSet = false;
    }
}

QColor ColorTable::at(int index) const
{
    // Index 0 is always invalid, whatever the table holds there, as are negative indices and
    // indices past the table.
    return index > 0 && index < m_colors.size() ? m_colors.at(index) : QColor();
}

void ListTables::word(WordKind kind, int param, qsizetype depth)
{
    switch (kind) {
    case WordKind::List:
        // The group depth is remembered so that groupClosed can tell when this \list ends; the id
        // and levels of the previous list are dropped.
        m_listDepth = depth;
        m_currentListId = 0;
        m_currentListLevels.clear();
        break;
    case WordKind::ListLevelDefinition:
        // Levels count only inside a \list, and at most nine are kept.
        if (m_listDepth > 0 && m_currentListLevels.size() < kMaxListLevels)
            m_currentListLevels.append(ListLevel());
        break;
    case WordKind::LevelNumberFormat:
        if (!m_currentListLevels.isEmpty())
            m_currentListLevels.last().nfc = param;
        break;
    case WordKind::LevelStart:
        if (!m_currentListLevels.isEmpty())
            m_currentListLevels.last().start = std::clamp(param, 0, 32767);
        break;
    case WordKind::ListId:
        if (m_listDepth > 0)
            m_currentListId = param;
        break;
    default:
        break;
    }
}

void ListTables::overrideWord(WordKind kind, int param)
{
    // Each \ls maps to the \listid read before it, so the id must come first in its override; a
    // repeated \ls replaces the earlier mapping.
    if (kind == WordKind::ListId)
        m_overrideListId = param;
    else if (kind == WordKind::ListOverride)
        m_overrides.insert(param, m_overrideListId);
}

void ListTables::groupClosed(qsizetype depth)
{
    // Only a close below the \list's own depth ends it; closing a nested \listlevel group does
    // not. A repeated list id replaces the earlier levels.
    if (m_listDepth > 0 && depth < m_listDepth) {
        m_listLevels.insert(m_currentListId, std::exchange(m_currentListLevels, {}));
        m_listDepth = 0;
    }
}

void ListTables::appendLevelText(const QString &text)
{
    // The limit is checked before appending, so one large chunk can still go somewhat past it.
    if (m_levelText.size() < kMaxLevelText)
        m_levelText += text;
}

void ListTables::finishLevelText()
{
    if (m_currentListLevels.isEmpty() || m_levelText.isEmpty())
        return;
    ListLevel &level = m_currentListLevels.last();
    // The first character is the length: "\'03(\'00)" has length 3 and gives the body "(\0)";
    // mid() clamps a length that runs past the text.
    const QString body = m_levelText.mid(1, m_levelText.at(0).unicode());
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // Characters below 9 are the places where the numbers of levels 0 to 8 go.
        if (body.at(i).unicode() < 9) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // Without any such place the whole body is the bullet; otherwise the text before the first
    // place is the prefix and the text after the last is the suffix, so "(\0)" gives "(" and ")".
    if (first < 0) {
        level.bullet = body;
        level.prefix.clear();
        level.suffix.clear();
    } else {
        level.prefix = body.left(first);
        level.suffix = body.mid(last + 1);
    }
    m_levelText.clear();
}

} // namespace tj::rtf
