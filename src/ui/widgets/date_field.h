#pragma once

#include <QDateEdit>

namespace tj {

// A date edit that Tab leaves as a whole: Tab and Shift+Tab move to the next or previous field
// instead of walking the day, month and year sections (the arrow keys still move between them).
class DateField : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateField(QWidget *parent = nullptr);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tj
