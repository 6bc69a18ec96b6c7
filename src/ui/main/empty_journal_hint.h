#pragma once

#include <QFrame>

class QLabel;

namespace tj {

class DayListHub;

// A line above the day list while the journal holds no day at all: how to start one, import
// trades or look around in a demo journal first. It follows every change of the list and hides
// once the journal has a day (a filter that lists nothing does not show it).
class EmptyJournalHint : public QFrame
{
    Q_OBJECT

public:
    explicit EmptyJournalHint(DayListHub *hub, QWidget *parent = nullptr);

    QString text() const;

private:
    void follow();

    DayListHub *m_hub;
    QLabel *m_text = nullptr;
};

} // namespace tj
