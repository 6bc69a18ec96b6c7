/*
 * Shows a hint line above the list only while an open journal holds no day at all. It starts
 * hidden and checks again on every listChanged from the hub. A listed row rules the hint out at
 * once. Otherwise the journal is asked whether any day exists, so a filter that lists nothing does
 * not bring the hint up.
 */
#include "ui/main/empty_journal_hint.h"

#include "store/day_repository.h"
#include "store/journal_database.h"
#include "ui/main/day_list_hub.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tj {

EmptyJournalHint::EmptyJournalHint(DayListHub *hub, QWidget *parent) : QFrame(parent), m_hub(hub)
{
    setObjectName(QStringLiteral("EmptyJournalHint"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xf0, 0xfd, 0xfa));
    colours.setColor(QPalette::WindowText, QColor(0x0f, 0x17, 0x2a));
    setPalette(colours);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    m_text = new QLabel(QStringLiteral(
        "Your journal is empty. Press Ctrl+N to add a trading day, or Ctrl+I to import the trades of your "
        "platform's export. To look around a full journal first, start the program with --demo DIR."));
    m_text->setObjectName(QStringLiteral("lbEmptyJournalHint"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text, 1);
    hide();
    connect(m_hub, &DayListHub::listChanged, this, &EmptyJournalHint::follow);
}

QString EmptyJournalHint::text() const
{
    return m_text->text();
}

void EmptyJournalHint::follow()
{
    bool empty = false;
    // A listed day settles it without asking the journal.
    if (m_hub->isJournalOpen() && m_hub->model()->rowCount() == 0) {
        bool any = true;
        QString error;
        // An unreadable journal is reported by the list itself; the hint stays away then.
        empty = DayRepository(m_hub->journal()->connection()).hasDays(&any, &error) && !any;
    }
    // The hint is also hidden when no journal is open.
    setVisible(empty);
}

} // namespace tj
