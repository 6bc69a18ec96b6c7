/*
 * Edits one journal table in a grid with a bar of insert, delete, post and cancel buttons. A
 * QSqlTableModel subclass with manual submit holds all edits; for a table without a primary key,
 * it aims each update and delete at a single rowid. Per-column delegates format numbers, validate
 * input and shorten texts. A change stays in the model until it is posted: by the post button, by
 * inserting a new row, or by moving off the edited row. Posting checks the required fields,
 * submits, reselects the stored row by its values and emits tableChanged. m_busy marks the page's
 * own cursor moves so that currentRowChanged ignores them.
 */
#include "ui/settings/table_page.h"

#include "store/field_rules.h"
#include "ui/widgets/prompter.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace tj {

namespace {

// Layout values are given for 144 pixels per inch; Qt's logical pixels are for 96.
int scaled(int pixelsAt144)
{
    // Rounds to the nearest pixel: 140 becomes 93, 300 becomes 200 and 221 becomes 147.
    return qRound(pixelsAt144 * 96.0 / 144.0);
}

// Numbers are shown with the locale's decimal separator and at least two decimals, more when
// the value needs them (a tick size of 0.00005 must not show as 0.00).
QString numberDisplayText(double value, const QLocale &locale)
{
    // The value is printed with ten decimals and trailing zeros are chopped to count the decimals
    // it needs. For 0.00005, "0.0000500000" becomes "0.00005", so 5 decimals are shown. For 12.5,
    // 1 decimal is raised to 2, giving "12.50". For 3, "3." leaves 0 decimals, giving "3.00".
    // Digits past the tenth decimal are rounded away.
    QString plain = QString::number(value, 'f', 10);
    while (plain.endsWith(QLatin1Char('0')))
        plain.chop(1);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(plain.size() - point - 1);
    QLocale shown = locale;
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    return shown.toString(value, 'f', qMax(2, decimals));
}

// One delegate per configured column. It keeps its own copy of the column description and the
// page's callback for typing.
class ColumnDelegate : public QStyledItemDelegate
{
public:
    ColumnDelegate(const GridColumn &column, std::function<void()> edited, QObject *parent)
        : QStyledItemDelegate(parent), m_column(column), m_edited(std::move(edited))
    {
    }

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        // Text columns keep Qt's default display; only number columns are reformatted.
        if (m_column.kind != GridColumn::Number)
            return QStyledItemDelegate::displayText(value, locale);
        // Values that isEmptyValue accepts show as blank rather than as 0.00.
        if (isEmptyValue(value))
            return {};
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that does not convert to a number is shown as its text.
        return ok ? numberDisplayText(number, locale) : value.toString();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        // textEdited fires only for user typing, not for setText. The call lets the page enable
        // post and cancel while typing, before the model is dirty. The lambda captures its own
        // copy of the callback.
        QObject::connect(editor, &QLineEdit::textEdited, editor, [edited = m_edited] { edited(); });
        if (m_column.kind == GridColumn::Number) {
            auto *validator = new QDoubleValidator(editor);
            // The validator uses the default locale, the same one setModelData parses with.
            // Standard notation refuses exponent forms while typing.
            validator->setNotation(QDoubleValidator::StandardNotation);
            editor->setValidator(validator);
        } else if (m_column.maxLength > 0) {
            editor->setMaxLength(m_column.maxLength);
        }
        return editor;
    }

    void setEditorData(QWidget *widget, const QModelIndex &index) const override
    {
        auto *editor = static_cast<QLineEdit *>(widget);
        const QVariant value = index.data(Qt::EditRole);
        if (m_column.kind == GridColumn::Number && !isEmptyValue(value)) {
            QLocale locale;
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            editor->setText(locale.toString(value.toDouble(), 'g', 15));
        } else {
            editor->setText(value.toString());
        }
    }

    void setModelData(QWidget *widget, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString text = static_cast<QLineEdit *>(widget)->text();
        if (m_column.kind == GridColumn::Number) {
            // Blank text stores a null, which clears the field.
            if (text.trimmed().isEmpty()) {
                model->setData(index, QVariant());
                return;
            }
            bool ok = false;
            const double value = QLocale().toDouble(text.trimmed(), &ok);
            // Text that does not parse, or that gives an infinite value, leaves the cell
            // unchanged.
            if (ok && std::isfinite(value))
                model->setData(index, value);
            return;
        }
        // Over-long text is shortened by cutToWidth before it reaches the model; post applies the
        // same limit to values entered any other way.
        model->setData(index, m_column.maxLength > 0 ? cutToWidth(text, m_column.maxLength) : text);
    }

private:
    GridColumn m_column;
    std::function<void()> m_edited;
};

// The hint is always the accessible name and becomes a tooltip only when the page's options ask
// for hints.
QToolButton *navigatorButton(QWidget *bar, const QString &name, const QString &text, const QString &hint,
                             bool showHint)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(text);
    button->setAccessibleName(hint);
    if (showHint)
        button->setToolTip(hint);
    bar->layout()->addWidget(button);
    return button;
}

} // namespace

// The journal's tables are edited one row at a time. A table without a key column (Setups) is
// changed through its rowid, so of two identical rows only the edited or deleted one changes.
class JournalTableModel : public QSqlTableModel
{
public:
    using QSqlTableModel::QSqlTableModel;

protected:
    // Only fields marked generated go into SET. If none is marked, there is nothing to write and
    // the update counts as done.
    bool updateRowInTable(int row, const QSqlRecord &values) override
    {
        if (!primaryKey().isEmpty())
            return QSqlTableModel::updateRowInTable(row, values);
        QStringList assignments;
        QVariantList bound;
        for (int i = 0; i < values.count(); ++i) {
            if (!values.isGenerated(i))
                continue;
            assignments.append(escaped(values.fieldName(i)) + QStringLiteral(" = ?"));
            bound.append(values.value(i));
        }
        if (assignments.isEmpty())
            return true;
        // The SET values are bound first and runOnOneRow appends the WHERE values after them,
        // matching the order of the "?" placeholders in the statement.
        return runOnOneRow(
            QStringLiteral("UPDATE %1 SET %2").arg(escapedTable(), assignments.join(QStringLiteral(", "))),
            bound, row);
    }

    bool deleteRowFromTable(int row) override
    {
        if (!primaryKey().isEmpty())
            return QSqlTableModel::deleteRowFromTable(row);
        return runOnOneRow(QStringLiteral("DELETE FROM %1").arg(escapedTable()), {}, row);
    }

private:
    QString escaped(const QString &name) const
    {
        return database().driver()->escapeIdentifier(name, QSqlDriver::FieldName);
    }
    QString escapedTable() const
    {
        return database().driver()->escapeIdentifier(tableName(), QSqlDriver::TableName);
    }

    // For a table without a primary key, QSqlTableModel's primaryValues holds every field of the
    // row as it was read. "IS ?" also matches NULLs. The subquery picks the rowid of one matching
    // row, so of two identical Setups rows, only one is updated or deleted.
    bool runOnOneRow(const QString &statement, QVariantList bound, int row)
    {
        const QSqlRecord original = primaryValues(row);
        QStringList conditions;
        for (int i = 0; i < original.count(); ++i) {
            conditions.append(escaped(original.fieldName(i)) + QStringLiteral(" IS ?"));
            bound.append(original.value(i));
        }
        QSqlQuery query(database());
        query.prepare(statement + QStringLiteral(" WHERE rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
                                      .arg(escapedTable(), conditions.join(QStringLiteral(" AND "))));
        for (const QVariant &value : std::as_const(bound))
            query.addBindValue(value);
        if (!query.exec()) {
            // The query's error is copied into the model, so the page's lastError().text() message
            // reports it.
            setLastError(query.lastError());
            return false;
        }
        return true;
    }
};

// A table view whose open editor can be committed or dropped from outside (the navigator's
// buttons take no focus, so the editor would otherwise stay open).
class RecordGridView : public QTableView
{
public:
    using QTableView::QTableView;

    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    void commitOpenEditor() { finishEditor(true); }
    void discardOpenEditor() { finishEditor(false); }

private:
    // commitData passes the editor's text through the delegate's setModelData. closeEditor with
    // NoHint then closes it without moving the current cell. Nothing happens when no editor is
    // open.
    void finishEditor(bool commit)
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        QWidget *editor = indexWidget(currentIndex());
        if (!editor)
            return;
        if (commit)
            commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
};

TablePage::TablePage(const Options &options, const QSqlDatabase &database, QWidget *parent)
    : QWidget(parent), m_options(options), m_model(new JournalTableModel(this, database)),
      m_grid(new RecordGridView(this))
{
    // With manual submit, edits stay in the model's cache until submitAll or revertAll. The table
    // itself is attached later by reload.
    m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);

    auto *bar = new QWidget(this);
    bar->setObjectName(options.navigatorName);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(2);
    m_insertButton = navigatorButton(bar, QStringLiteral("btnInsert"), QStringLiteral("+"),
                                     QStringLiteral("Insert record"), options.hints);
    m_deleteButton = navigatorButton(bar, QStringLiteral("btnDelete"), QStringLiteral("\u2212"),
                                     QStringLiteral("Delete record"), options.hints);
    m_postButton = navigatorButton(bar, QStringLiteral("btnPost"), QStringLiteral("\u2713"),
                                   QStringLiteral("Post edit"), options.hints);
    m_cancelButton = navigatorButton(bar, QStringLiteral("btnCancel"), QStringLiteral("\u2717"),
                                     QStringLiteral("Cancel edit"), options.hints);
    barLayout->addStretch();

    m_grid->setObjectName(options.gridName);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are 8 pixels taller than a line of the grid's font.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_grid);

    connect(m_insertButton, &QToolButton::clicked, this, &TablePage::insertRow);
    connect(m_deleteButton, &QToolButton::clicked, this, &TablePage::deleteRow);
    connect(m_postButton, &QToolButton::clicked, this, [this] { post(); });
    connect(m_cancelButton, &QToolButton::clicked, this, &TablePage::cancelEdit);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                currentRowChanged(current.row(), previous.row());
            });
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TablePage::updateButtons);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TablePage::updateButtons);
    updateButtons();
}

TablePage::~TablePage() = default;

QSqlTableModel *TablePage::model() const
{
    return m_model;
}

QTableView *TablePage::grid() const
{
    return m_grid;
}

// Reloading is skipped while a change is pending, because select would throw it away. m_busy
// covers the select, so the cursor moves caused by the reset are not taken for the user leaving a
// row. m_insertedRow is cleared because select drops rows that were never stored.
void TablePage::reload()
{
    if (hasPendingEdit())
        return;
    const bool firstUse = m_model->tableName().isEmpty();
    if (firstUse) {
        // The columns are known once the journal is open, so the grid is set up on first use.
        if (!m_model->database().isOpen())
            return;
        m_model->setTable(m_options.table);
        const int sortColumn = m_model->fieldIndex(m_options.sortField);
        if (sortColumn >= 0)
            m_model->setSort(sortColumn, m_options.sortOrder);
    }
    m_busy = true;
    m_insertedRow = -1;
    if (!m_model->select())
        Prompter::instance().error(this, m_model->lastError().text());
    m_busy = false;
    if (firstUse)
        setUpColumns();
    updateButtons();
}

// The header knows the model's columns only after the first select.
void TablePage::setUpColumns()
{
    QHeaderView *header = m_grid->horizontalHeader();
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_grid->setColumnHidden(column, true);
    for (qsizetype i = 0; i < m_options.columns.size(); ++i) {
        const GridColumn &column = m_options.columns.at(i);
        const int logical = m_model->fieldIndex(column.field);
        if (logical < 0)
            continue;
        m_model->setHeaderData(logical, Qt::Horizontal, column.title);
        auto *delegate = new ColumnDelegate(
            column, [this] { updateButtons(); }, m_grid);
        m_grid->setItemDelegateForColumn(logical, delegate);
        connect(delegate, &QAbstractItemDelegate::closeEditor, this, &TablePage::updateButtons);
        m_grid->setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), int(i));
        m_grid->setColumnWidth(logical, scaled(column.width));
    }
}

bool TablePage::hasPendingEdit() const
{
    return m_model->isDirty();
}

// Scans row by row and returns the first row with any dirty cell, or -1 when nothing is dirty.
int TablePage::pendingRow() const
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        for (int column = 0; column < m_model->columnCount(); ++column)
            if (m_model->isDirty(m_model->index(row, column)))
                return row;
    return -1;
}

// A row counts as untouched when it is the row this page inserted and no field of its record is
// marked generated.
bool TablePage::rowIsUntouchedInsert(int row) const
{
    if (row < 0 || row != m_insertedRow)
        return false;
    const QSqlRecord record = m_model->record(row);
    for (int i = 0; i < record.count(); ++i)
        if (record.isGenerated(i))
            return false;
    return true;
}

void TablePage::insertRow()
{
    // The open editor is committed first, so its text is part of the pending change that must be
    // posted. If posting fails, no row is inserted.
    m_grid->commitOpenEditor();
    if (hasPendingEdit() && !post())
        return;
    // The new row goes at the current row and pushes the rest down; with no current row, it goes
    // first. For example, with row 3 of 10 current, the new row becomes row 3 and the old row 3
    // becomes row 4.
    const int row = qMax(0, m_grid->currentIndex().row());
    m_busy = true;
    m_insertedRow = qMin(row, m_model->rowCount());
    m_model->insertRow(m_insertedRow);
    m_busy = false;
    int firstColumn = 0;
    if (!m_options.columns.isEmpty())
        firstColumn = qMax(0, m_model->fieldIndex(m_options.columns.first().field));
    m_busy = true;
    // The cursor moves to the new row's first configured column. m_busy keeps that move from
    // counting as leaving an edited row.
    m_grid->setCurrentIndex(m_model->index(qMin(row, m_model->rowCount() - 1), firstColumn));
    m_busy = false;
    updateButtons();
}

void TablePage::deleteRow()
{
    // The open editor is committed first, so the row is found and confirmed with the editor
    // closed.
    m_grid->commitOpenEditor();
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (!Prompter::instance().askOkCancel(this, QStringLiteral("Delete record?")))
        return;
    const int column = qMax(0, m_grid->currentIndex().column());
    m_busy = true;
    // A row never stored has nothing to delete in the database: reverting removes it, and
    // tableChanged is not emitted.
    if (row == m_insertedRow) {
        // A row that was never stored is simply dropped.
        revertAll();
        m_grid->setCurrentIndex(m_model->index(qMin(row, m_model->rowCount() - 1), column));
        m_busy = false;
        updateButtons();
        return;
    }
    // Any other pending change is reverted first, so submitAll stores only the deletion.
    revertAll();
    m_model->removeRow(row);
    const bool stored = m_model->submitAll();
    if (!stored) {
        Prompter::instance().error(this, m_model->lastError().text());
        revertAll();
    }
    // The cursor stays on the same row index, clamped to the last row. For example, deleting row 4
    // of 5 selects the new last row 3.
    m_grid->setCurrentIndex(m_model->index(qMin(row, m_model->rowCount() - 1), column));
    m_busy = false;
    if (stored)
        emit tableChanged();
    updateButtons();
}

bool TablePage::post()
{
    return postPending(std::nullopt);
}

// goTo holds the values of the row to select after storing. Without it, the posted row itself is
// reselected. A value match is needed because submitAll reselects the table and the sort can move
// rows.
bool TablePage::postPending(const std::optional<QList<QVariant>> &goTo)
{
    m_grid->commitOpenEditor();
    const int row = pendingRow();
    if (row < 0) {
        updateButtons();
        return true;
    }
    // Required fields are checked in the order listed. The first empty one is reported and gets
    // the cursor, and nothing is stored.
    for (const RequiredField &required : std::as_const(m_options.required)) {
        const int column = m_model->fieldIndex(required.field);
        if (column >= 0 && isEmptyValue(m_model->data(m_model->index(row, column), Qt::EditRole))) {
            Prompter::instance().error(this,
                                       QStringLiteral("Field '%1' must have a value").arg(required.label));
            m_grid->setCurrentIndex(m_model->index(row, column));
            return false;
        }
    }
    if (rowIsUntouchedInsert(row)) {
        // Nothing was typed into the new row: there is nothing to store.
        cancelEdit();
        return true;
    }
    // Texts longer than their column are cut, whatever way they got into the row.
    for (const GridColumn &column : std::as_const(m_options.columns)) {
        const int logical = m_model->fieldIndex(column.field);
        if (logical < 0 || column.kind != GridColumn::Text || column.maxLength <= 0)
            continue;
        const QModelIndex index = m_model->index(row, logical);
        const QVariant value = m_model->data(index, Qt::EditRole);
        if (!value.isNull() && value.toString().size() > column.maxLength)
            m_model->setData(index, cutToWidth(value.toString(), column.maxLength));
    }
    // The posted values are taken before submitAll, while the row index still points at them.
    const QList<QVariant> posted = rowValues(row);
    m_busy = true;
    const bool stored = m_model->submitAll();
    m_busy = false;
    if (!stored) {
        Prompter::instance().error(this, m_model->lastError().text());
        updateButtons();
        return false;
    }
    m_insertedRow = -1;
    // When the posted values match more than one row, the first match gets the cursor.
    selectMatchingRow(goTo.value_or(posted));
    updateButtons();
    emit tableChanged();
    return true;
}

// The open editor is dropped without committing, and every pending change is reverted. The cursor
// stays on the same cell, clamped to the last row when the reverted row was an insert at the end.
void TablePage::cancelEdit()
{
    m_grid->discardOpenEditor();
    const int row = m_grid->currentIndex().row();
    const int column = m_grid->currentIndex().column();
    m_busy = true;
    revertAll();
    m_grid->setCurrentIndex(m_model->index(qMin(row, m_model->rowCount() - 1), qMax(0, column)));
    m_busy = false;
    updateButtons();
}

void TablePage::revertAll()
{
    m_model->revertAll();
    m_insertedRow = -1;
}

// The values of the configured columns, in the order listed, serve as the row's identity for
// selectMatchingRow.
QList<QVariant> TablePage::rowValues(int row) const
{
    QList<QVariant> values;
    for (const GridColumn &column : std::as_const(m_options.columns)) {
        const int logical = m_model->fieldIndex(column.field);
        if (logical >= 0)
            values.append(m_model->data(m_model->index(row, logical), Qt::EditRole));
    }
    return values;
}

// Values are compared as text and by nullness, so a null and an empty string differ. If no row
// matches, the current cell stays where it was.
void TablePage::selectMatchingRow(const QList<QVariant> &values)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QList<QVariant> candidate = rowValues(row);
        bool same = candidate.size() == values.size();
        for (qsizetype i = 0; same && i < values.size(); ++i)
            same = candidate.at(i).toString() == values.at(i).toString() &&
                   candidate.at(i).isNull() == values.at(i).isNull();
        if (same) {
            m_busy = true;
            m_grid->setCurrentIndex(m_model->index(row, qMax(0, m_grid->currentIndex().column())));
            m_busy = false;
            return;
        }
    }
}

void TablePage::currentRowChanged(int current, int previous)
{
    // The slot ignores the page's own moves, moves when nothing is pending, and moves off a row
    // other than the pending one.
    if (m_busy || previous < 0 || current == previous || !hasPendingEdit())
        return;
    const int pending = pendingRow();
    if (pending != previous)
        return;
    if (rowIsUntouchedInsert(previous)) {
        // Leaving a new row nobody typed into drops it, as if it had never been inserted.
        m_busy = true;
        const QModelIndex target = m_grid->currentIndex();
        revertAll();
        // Removing the untouched insert shifts later rows up by one. For example, with a row
        // inserted at 2 and a click on row 5, that row is now row 4.
        const int row = current > previous ? current - 1 : current;
        m_grid->setCurrentIndex(
            m_model->index(qBound(0, row, m_model->rowCount() - 1), qMax(0, target.column())));
        m_busy = false;
        updateButtons();
        return;
    }
    // The values of the row moved to are passed as goTo, so after storing and reselecting, the
    // cursor lands where the user clicked rather than on the posted row.
    if (!postPending(rowValues(current))) {
        // The row stays current until it can be stored or is cancelled.
        m_busy = true;
        m_grid->setCurrentIndex(m_model->index(previous, qMax(0, m_grid->currentIndex().column())));
        m_busy = false;
    }
}

void TablePage::updateButtons()
{
    // An open editor counts as an edit: its text is stored by post like any other change.
    const bool pending = hasPendingEdit() || m_grid->isEditing();
    m_postButton->setEnabled(pending);
    m_cancelButton->setEnabled(pending);
    // Delete is enabled whenever a row exists, whether or not an edit is pending.
    m_deleteButton->setEnabled(m_model->rowCount() > 0);
}

} // namespace tj
