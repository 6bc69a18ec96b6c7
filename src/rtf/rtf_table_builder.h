#pragma once

#include "rtf/rtf_control_words.h"
#include "rtf/rtf_paragraph.h"

#include <QList>

namespace tj::rtf {

class ParagraphInserter;
struct TextFlow;

// Gathers the rows of a table as they are read and builds them into one table: columns at every
// cell edge of every row, cells spanning the columns between their edges, merged cells joined.
class TableBuilder
{
public:
    // A word of a row definition: \trowd, \cellx, cell merges and borders.
    void word(WordKind kind, int param);
    // \pard: a border side named before it has no style to come.
    void forgetBorderSide() { m_borderWord = false; }
    // A paragraph of the cell being read.
    void addParagraph(const Paragraph &paragraph) { m_cell.append(paragraph); }
    bool hasOpenCell() const { return !m_cell.isEmpty(); }
    // Rows or cells wait to be built.
    bool hasRows() const { return !m_cell.isEmpty() || !m_rowCells.isEmpty() || !m_tableRows.isEmpty(); }
    // \cell: `last` is the cell's last paragraph.
    void endCell(Paragraph last);
    // \row: the cells read since the last row are a row.
    void endRow();
    // A paragraph outside the table or the document's end: the rows gathered go into `flow`.
    void flush(TextFlow &flow, const ParagraphInserter &inserter);

private:
    using CellContent = QList<Paragraph>;

    struct CellDef
    {
        int right = 0;               // twips from the row's left edge
        bool merged = false;         // \clmrg: joins the cell before it
        bool verticalFirst = false;  // \clvmgf
        bool verticalMerged = false; // \clvmrg: joins the cell above it
    };

    struct TableRow
    {
        QList<CellDef> defs;
        QList<CellContent> cells;
        bool borders = false;
        int left = 0; // \trleft: where the row starts, which its cell edges count from too
    };

    static void insertAsParagraphs(const QList<TableRow> &rows, TextFlow &flow,
                                   const ParagraphInserter &inserter);

    QList<CellDef> m_rowDefs;
    CellDef m_pendingCell;
    bool m_rowBorders = false;
    int m_rowLeft = 0;
    bool m_borderWord = false; // a cell or row border was named; its style follows
    CellContent m_cell;
    QList<CellContent> m_rowCells;
    QList<TableRow> m_tableRows;
    static constexpr int kMaxTableCells = 200'000; // grid cells in all tables of a document
    int m_tableCellBudget = kMaxTableCells;
};

} // namespace tj::rtf
