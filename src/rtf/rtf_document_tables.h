#pragma once

#include "rtf/rtf_control_words.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <map>

namespace tj::rtf {

// The font table: each font's name and the code page its text is in.
class FontTable
{
public:
    // \fonttbl: its entries are added to the fonts read so far.
    void open() { m_current = -1; }
    // \f, \fcharset and \cpg in the font table.
    void word(WordKind kind, int param);
    bool inEntry() const { return m_current >= 0; }
    void appendName(const QString &text);
    void endEntry() { m_current = -1; }
    void setDefaultFont(int font) { m_defaultFont = font; }

    // The code page of text in `font` (-1: the default font), kSymbolCodePage for the Symbol
    // font; `ansiCodePage` when it has none.
    int codePageOf(int font, int ansiCodePage) const;
    // The code page of the name of the font being read.
    int entryCodePage(int ansiCodePage) const
    {
        return m_current >= 0 ? codePageOf(m_current, ansiCodePage) : ansiCodePage;
    }
    // The name of `font` (-1: the default font), empty when it has none.
    QString familyOf(int font) const;

private:
    struct Entry
    {
        QString name;
        int charset = 1;
        int codePage = 0;
    };
    std::map<int, Entry> m_fonts;
    int m_current = -1;
    int m_defaultFont = 0;
};

// The colour table; entry 0 is the automatic colour.
class ColorTable
{
public:
    // \colortbl: a new table.
    void open()
    {
        m_colors.clear();
        m_pendingSet = false;
    }
    // \red, \green and \blue of the next entry.
    void word(WordKind kind, int param);
    void endEntry();
    // The colour of an index: invalid for the automatic colour and indices past the table.
    QColor at(int index) const;

private:
    QList<QColor> m_colors;
    QColor m_pending;
    bool m_pendingSet = false;
};

// One level of a Word list: its number format and the text around the number, or its bullet.
struct ListLevel
{
    int nfc = 23; // 23 bullet, 255 nothing, else a number format
    int start = 1;
    QString prefix;
    QString suffix = QStringLiteral(".");
    QString bullet = QString(QChar(0x2022));
};

// Word's list tables: list id -> its levels; \ls number -> list id.
class ListTables
{
public:
    // A word of the list table read at group depth `depth`.
    void word(WordKind kind, int param, qsizetype depth);
    // A word of the list override table.
    void overrideWord(WordKind kind, int param);
    // The group at `depth` has closed: a \list group ends there.
    void groupClosed(qsizetype depth);

    // \leveltext of a list level: its length, text and level-number places, kept raw.
    void beginLevelText() { m_levelText.clear(); }
    // Its first character, the length, has been read.
    bool levelTextStarted() const { return !m_levelText.isEmpty(); }
    void appendLevelText(const QString &text);
    void finishLevelText();

    // The levels of the list that \ls `override` names; none when there is no such list.
    QList<ListLevel> levelsOf(int override) const
    {
        return m_listLevels.value(m_overrides.value(override, -1));
    }

private:
    QHash<int, QList<ListLevel>> m_listLevels; // by list id
    QHash<int, int> m_overrides;
    qsizetype m_listDepth = 0; // depth of the \list group being read, 0 outside one
    int m_currentListId = 0;
    QList<ListLevel> m_currentListLevels;
    QString m_levelText;
    int m_overrideListId = 0;
};

struct DocumentTables
{
    FontTable fonts;
    ColorTable colors;
    ListTables lists;
};

} // namespace tj::rtf
