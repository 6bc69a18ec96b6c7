#include "rtf/rtf_table_builder.h"

#include "rtf/rtf_codec.h"
#include "rtf/rtf_paragraph_inserter.h"
#include "rtf/rtf_units.h"

#include <QColor>
#include <QHash>
#include <QTextTable>

#include <algorithm>

namespace tj::rtf {

namespace {

// Limits that keep hostile input from exhausting time or memory; real documents stay far below.
constexpr int kMaxColumns = 64;
constexpr int kDefaultCellTwips = 1440;
constexpr int kMinimumColumnTwips = kTwipsPerPixel; // one pixel
constexpr int kMaxCellEdgeTwips = 1440 * 100;

} // namespace

void TableBuilder::word(WordKind kind, int param)
{
    switch (kind) {
    case WordKind::RowDefaults:
        m_rowDefs.clear();
        m_pendingCell = CellDef();
        m_rowBorders = false;
        m_borderWord = false;
        m_rowLeft = 0;
        break;
    case WordKind::RowLeft:
        m_rowLeft = std::clamp(param, -kMaxCellEdgeTwips, kMaxCellEdgeTwips);
        break;
    case WordKind::CellEdge:
        m_pendingCell.right = std::clamp(param, 0, kMaxCellEdgeTwips);
        if (m_rowDefs.size() < kMaxColumns)
            m_rowDefs.append(m_pendingCell);
        m_pendingCell = CellDef();
        m_borderWord = false;
        break;
    case WordKind::CellMerged:
        m_pendingCell.merged = true;
        break;
    case WordKind::CellMergedDownward:
        m_pendingCell.verticalFirst = true;
        break;
    case WordKind::CellMergedUpward:
        m_pendingCell.verticalMerged = true;
        break;
    case WordKind::BorderSide:
        m_borderWord = true;
        break;
    case WordKind::NoBorder:
        m_borderWord = false;
        break;
    case WordKind::BorderStyle:
        if (m_borderWord)
            m_rowBorders = true;
        break;
    default:
        break;
    }
}

void TableBuilder::endCell(Paragraph last)
{
    last.para.inTable = true;
    m_cell.append(last);
    if (m_rowCells.size() < kMaxColumns)
        m_rowCells.append(std::exchange(m_cell, {}));
    else
        m_rowCells.last().append(std::exchange(m_cell, {}));
}

void TableBuilder::endRow()
{
    if (m_rowCells.isEmpty())
        return;
    m_tableRows.append(TableRow{m_rowDefs, std::exchange(m_rowCells, {}), m_rowBorders, m_rowLeft});
}

void TableBuilder::insertAsParagraphs(const QList<TableRow> &rows, TextFlow &flow,
                                      const ParagraphInserter &inserter)
{
    for (const TableRow &row : rows) {
        for (const CellContent &cell : row.cells) {
            for (const Paragraph &paragraph : cell)
                inserter.insert(flow, paragraph);
        }
    }
}

// Builds the gathered rows as one table: columns at every cell edge of every row, cells
// spanning the columns between their edges, merged cells joined.
void TableBuilder::flush(TextFlow &flow, const ParagraphInserter &inserter)
{
    if (!m_cell.isEmpty())
        m_rowCells.append(std::exchange(m_cell, {}));
    if (!m_rowCells.isEmpty())
        m_tableRows.append(TableRow{m_rowDefs, std::exchange(m_rowCells, {}), m_rowBorders, m_rowLeft});
    if (m_tableRows.isEmpty())
        return;
    const QList<TableRow> rows = std::exchange(m_tableRows, {});

    struct Placed
    {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
        CellContent content;
    };
    // The right edge of every cell; rows with fewer definitions than cells get default widths.
    // Edges only need to grow within a row here: the narrowest column is widened below, on the
    // edges of all rows together, so that no row adds an edge of its own a few twips from another
    // row's (the table would gain a column each time it is written and read again).
    QList<QList<int>> rights;
    QList<int> edges;
    bool borders = false;
    for (const TableRow &row : rows) {
        QList<int> rowRights;
        int previous = 0;
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            int right = i < row.defs.size() ? row.defs.at(i).right - row.left : previous + kDefaultCellTwips;
            right = std::max(right, previous + 1);
            rowRights.append(right);
            edges.append(right);
            previous = right;
        }
        rights.append(rowRights);
        borders = borders || row.borders;
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (edges.size() > kMaxColumns) {
        // Too many distinct edges: one column per cell instead.
        edges.clear();
        for (QList<int> &rowRights : rights) {
            for (qsizetype i = 0; i < rowRights.size(); ++i)
                rowRights[i] = int(i + 1) * kDefaultCellTwips;
            if (rowRights.size() > edges.size())
                edges = rowRights;
        }
    }
    const int columns = int(edges.size());
    const qint64 gridCells = qint64(rows.size()) * columns;
    if (columns == 0 || gridCells > m_tableCellBudget) {
        insertAsParagraphs(rows, flow, inserter);
        return;
    }
    m_tableCellBudget -= int(gridCells);

    QList<Placed> placed;
    QList<int> owner(gridCells, -1); // index into `placed` of the cell covering each grid cell
    QHash<int, int> verticalMasters; // column -> placed index of a \clvmgf cell
    for (int r = 0; r < rows.size(); ++r) {
        const TableRow &row = rows.at(r);
        int previous = 0;
        int last = -1;
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            const CellDef def = i < row.defs.size() ? row.defs.at(i) : CellDef();
            const int right = rights.at(r).at(i);
            const int first = int(std::upper_bound(edges.cbegin(), edges.cend(), previous) - edges.cbegin());
            const int lastColumn =
                int(std::lower_bound(edges.cbegin(), edges.cend(), right) - edges.cbegin());
            previous = right;
            const CellContent &content = row.cells.at(i);
            int target = -1;
            if (def.merged && last >= 0 && placed.at(last).row == r) {
                target = last;
                placed[last].columnSpan = lastColumn - placed.at(last).column + 1;
            } else if (def.verticalMerged && verticalMasters.contains(first)) {
                target = verticalMasters.value(first);
                placed[target].rowSpan = r - placed.at(target).row + 1;
            } else if (first < columns && owner.at(qsizetype(r) * columns + first) < 0) {
                placed.append(Placed{r, first, 1, lastColumn - first + 1, {}});
                target = int(placed.size()) - 1;
                if (def.verticalFirst)
                    verticalMasters.insert(first, target);
                else
                    verticalMasters.remove(first);
            } else if (!placed.isEmpty()) {
                target = int(placed.size()) - 1;
            }
            if (target < 0)
                continue;
            // Claim the grid cells the (possibly grown) cell covers; stop where another cell is.
            Placed &cell = placed[target];
            int span = 0;
            while (span < cell.columnSpan && cell.column + span < columns &&
                   (owner.at(qsizetype(r) * columns + cell.column + span) < 0 ||
                    owner.at(qsizetype(r) * columns + cell.column + span) == target)) {
                owner[qsizetype(r) * columns + cell.column + span] = target;
                ++span;
            }
            if (r == cell.row)
                cell.columnSpan = std::max(1, span);
            const bool hasText =
                std::any_of(content.cbegin(), content.cend(),
                            [](const Paragraph &paragraph) { return !paragraph.items.isEmpty(); });
            if (cell.content.isEmpty() || hasText)
                cell.content.append(content);
            last = target;
        }
    }

    QTextTableFormat format;
    QList<QTextLength> widths;
    // Every column is at least a pixel wide, and the table ends by the widest edge a cell may
    // give (cells without a width add some): written back, its edges then read as they were.
    int left = 0;
    for (qsizetype i = 0; i < edges.size(); ++i) {
        const int room = kMaxCellEdgeTwips - int(edges.size() - 1 - i) * kMinimumColumnTwips;
        const int shown = std::max(std::min(edges.at(i), room), left + kMinimumColumnTwips);
        widths.append(QTextLength(QTextLength::FixedLength, pixelsOfTwips(shown - left)));
        left = shown;
    }
    format.setColumnWidthConstraints(widths);
    format.setCellSpacing(0);
    format.setCellPadding(4);
    format.setBorderCollapse(true);
    format.setBorder(borders ? 1 : 0);
    format.setBorderBrush(QColor(Qt::black));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setAlignment(Qt::AlignLeft);
    if (rows.first().left != 0) {
        format.setProperty(TableLeftTwipsProperty, rows.first().left);
        format.setLeftMargin(pixelsOfTwips(std::max(0, rows.first().left)));
    }
    QTextTable *table = flow.cursor.insertTable(int(rows.size()), columns, format);
    for (const Placed &cell : std::as_const(placed)) {
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            table->mergeCells(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    for (const Placed &cell : std::as_const(placed)) {
        TextFlow cellFlow(table->cellAt(cell.row, cell.column).firstCursorPosition());
        for (const Paragraph &paragraph : cell.content)
            inserter.insert(cellFlow, paragraph);
    }
    flow.cursor.setPosition(table->lastPosition() + 1);
    flow.firstBlock = true;
    flow.lists = ListBuilder();
}

} // namespace tj::rtf
