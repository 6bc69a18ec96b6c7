/*
 * Tab and Shift+Tab leave the date edit instead of stepping through its sections.
 */
#include "ui/widgets/date_field.h"

#include <QKeyEvent>

namespace tj {

DateField::DateField(QWidget *parent) : QDateEdit(parent) {}

// Skips QDateEdit's own version, which moves between sections, and uses the plain widget focus
// chain.
bool DateField::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        const bool next = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(next);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace tj
