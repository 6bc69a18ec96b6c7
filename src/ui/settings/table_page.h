#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QWidget>

#include <QVariant>

#include <optional>

class QSqlTableModel;
class QTableView;
class QToolButton;

namespace tj {

class JournalTableModel;
class RecordGridView;

// One column of an editable journal grid. Widths are given for 144 pixels per inch.
struct GridColumn
{
    enum Kind
    {
        Text,
        Number
    };
    QString field;
    QString title;
    int width = 100;
    Kind kind = Text;
    int maxLength = 0; // text columns: longer texts are cut to this many characters
};

// A column that must hold a value before a row is stored, with the label its message names.
struct RequiredField
{
    QString field;
    QString label;
};

// A page with a navigator (insert, delete, post, cancel) over an editable grid of one journal
// table. A row being edited or inserted stays pending until it is posted (the post button, or
// moving to another row); post writes it at once, cancel discards it. Delete asks first and
// removes the row at once.
class TablePage : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString table;
        QString navigatorName; // objectName of the navigator bar
        QString gridName;      // objectName of the grid
        QList<GridColumn> columns;
        QString sortField;
        Qt::SortOrder sortOrder = Qt::AscendingOrder;
        QList<RequiredField> required; // checked in this order
        bool hints = false;            // "Insert record", "Delete record", "Post edit", "Cancel edit"
    };

    TablePage(const Options &options, const QSqlDatabase &database, QWidget *parent = nullptr);
    ~TablePage() override;

    // Re-reads the rows from the table, unless an edit is pending (which is kept).
    void reload();
    bool hasPendingEdit() const;

    void insertRow();
    void deleteRow();  // asks "Delete record?" (OK/Cancel)
    bool post();       // false (with the reason shown) when the row could not be stored
    void cancelEdit(); // discards a pending edit or insert

    QSqlTableModel *model() const;
    QTableView *grid() const;

signals:
    // A row was stored or deleted.
    void tableChanged();

private:
    void setUpColumns();
    void currentRowChanged(int current, int previous);
    // Stores the pending row, then makes current the row holding goTo's values (or the stored
    // row itself).
    bool postPending(const std::optional<QList<QVariant>> &goTo);
    void revertAll();
    QList<QVariant> rowValues(int row) const;
    int pendingRow() const;
    bool rowIsUntouchedInsert(int row) const;
    void updateButtons();
    void selectMatchingRow(const QList<QVariant> &values);

    Options m_options;
    JournalTableModel *m_model = nullptr;
    RecordGridView *m_grid = nullptr;
    QToolButton *m_insertButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QToolButton *m_postButton = nullptr;
    QToolButton *m_cancelButton = nullptr;
    bool m_busy = false;
    int m_insertedRow = -1; // the row added by insert, until it is stored or dropped
};

} // namespace tj
