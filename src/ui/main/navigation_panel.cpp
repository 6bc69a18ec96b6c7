/*
 * Builds the two rows over the day list and keeps them in step with the hub. The month row's
 * arrows and Today step the hub's month and year, and the switch row's three radio groups set its
 * range, sort and tag filter. Every control only calls the hub. What the panel shows comes back
 * through the hub's filterChanged signal into showFilter, so changes made elsewhere show here too.
 * The tag filter window is built on first use and reused after that.
 */
#include "ui/main/navigation_panel.h"

#include "ui/main/day_list_hub.h"
#include "ui/tags/tag_filter_dialog.h"
#include "ui/widgets/list_views.h"
#include "ui/widgets/tool_buttons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tj {

namespace {

const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Builds a titled box with its radio buttons in one row and registers each button in the group
// under its index, so item 0 gets id 0; those ids are what the hub lambdas and showFilter
// translate. Each button's object name joins the box name and the item, for example
// rbgDisplaySort_Asc.
QGroupBox *makeRadioGroup(const QString &objectName, const QString &title, const QStringList &items,
                          QButtonGroup *group)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(objectName);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 4);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i));
        radio->setObjectName(objectName + QStringLiteral("_") + items.at(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

} // namespace

NavigationPanel::NavigationPanel(const QString &homePath, DayListHub *hub, QWidget *parent)
    : QFrame(parent), m_homePath(homePath), m_hub(hub)
{
    setObjectName(QStringLiteral("Panel2"));
    setFixedHeight(px(171));
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(6, 4, 6, 4);
    buildMonthRow(rows);
    buildSwitchRow(rows);
    // The labels stay empty until the hub first emits filterChanged, since the constructor does
    // not call showFilter itself.
    connect(m_hub, &DayListHub::filterChanged, this, &NavigationPanel::showFilter);
}

void NavigationPanel::buildMonthRow(QVBoxLayout *rows)
{
    auto *row = new QHBoxLayout;
    const int small = 20;
    m_monthPrior = makeToolButton(QStringLiteral("sbMonthPrior"), QStringLiteral("prior"),
                                  QStringLiteral("Previous month"), small);
    m_monthNext = makeToolButton(QStringLiteral("sbMonthNext"), QStringLiteral("next"),
                                 QStringLiteral("Next month"), small);
    m_today = makeToolButton(QStringLiteral("sbCurrentDay"), QStringLiteral("today"), QStringLiteral("Today"),
                             small);
    m_yearPrior = makeToolButton(QStringLiteral("sbYearPrior"), QStringLiteral("prior-year"),
                                 QStringLiteral("Previous year"), small);
    m_yearNext = makeToolButton(QStringLiteral("sbYearNext"), QStringLiteral("next-year"),
                                QStringLiteral("Next year"), small);
    m_monthLabel = new QLabel;
    m_monthLabel->setObjectName(QStringLiteral("lblMonth"));
    m_yearLabel = new QLabel;
    m_yearLabel->setObjectName(QStringLiteral("lblYear"));
    QFont big = font();
    big.setPointSize(18);
    m_monthLabel->setFont(big);
    m_yearLabel->setFont(big);
    m_monthLabel->setMinimumWidth(170);
    m_monthLabel->setAlignment(Qt::AlignCenter);
    m_yearLabel->setMinimumWidth(80);
    m_yearLabel->setAlignment(Qt::AlignCenter);
    // Hidden labels keep their place, so the buttons do not move between ranges.
    for (QLabel *label : {m_monthLabel, m_yearLabel}) {
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
    }
    row->addWidget(m_monthPrior);
    row->addWidget(m_monthLabel);
    row->addWidget(m_monthNext);
    row->addSpacing(8);
    row->addWidget(m_today);
    row->addSpacing(8);
    row->addWidget(m_yearPrior);
    row->addWidget(m_yearLabel);
    row->addWidget(m_yearNext);
    row->addStretch(1);
    rows->addLayout(row);

    // The lambdas capture this but use the hub as the connection context, so each connection goes
    // away with the hub. Stepping only asks the hub; the labels change when the hub reports its
    // new filter.
    connect(m_monthPrior, &QToolButton::clicked, m_hub, [this] { m_hub->stepMonth(-1); });
    connect(m_monthNext, &QToolButton::clicked, m_hub, [this] { m_hub->stepMonth(1); });
    connect(m_yearPrior, &QToolButton::clicked, m_hub, [this] { m_hub->stepYear(-1); });
    connect(m_yearNext, &QToolButton::clicked, m_hub, [this] { m_hub->stepYear(1); });
    connect(m_today, &QToolButton::clicked, m_hub, &DayListHub::goToToday);
}

void NavigationPanel::buildSwitchRow(QVBoxLayout *rows)
{
    auto *row = new QHBoxLayout;
    m_rangeGroup = new QButtonGroup(this);
    m_sortGroup = new QButtonGroup(this);
    m_tagsGroup = new QButtonGroup(this);
    row->addWidget(makeRadioGroup(QStringLiteral("rbgDisplayRange"), QStringLiteral("Display selected"),
                                  {QStringLiteral("Month"), QStringLiteral("Year"), QStringLiteral("All")},
                                  m_rangeGroup));
    row->addWidget(makeRadioGroup(QStringLiteral("rbgDisplaySort"), QStringLiteral("Sort"),
                                  {QStringLiteral("Asc"), QStringLiteral("Desc")}, m_sortGroup));
    row->addWidget(makeRadioGroup(QStringLiteral("rbgTags"), QStringLiteral("Filter tags"),
                                  {QStringLiteral("Yes"), QStringLiteral("No")}, m_tagsGroup));
    auto *tagFilter = makeToolButton(QStringLiteral("SpeedButton3"), QStringLiteral("filter"),
                                     QStringLiteral("Filter on tags"), 24);
    row->addWidget(tagFilter, 0, Qt::AlignBottom);
    row->addStretch(1);
    rows->addLayout(row);

    // These are the defaults until the hub reports a filter: Month, Desc, and tag filtering off.
    // setChecked emits no idClicked, so these choices do not reach the hub.
    m_rangeGroup->button(0)->setChecked(true);
    m_sortGroup->button(1)->setChecked(true);
    m_tagsGroup->button(1)->setChecked(true);

    connect(tagFilter, &QToolButton::clicked, this, &NavigationPanel::filterOnTags);
    // Ids map as 0 to Month, 1 to Year and any other to All. showFilter picks a button by casting
    // the range to int, so it relies on DisplayRange's values following this same order.
    connect(m_rangeGroup, &QButtonGroup::idClicked, m_hub, [this](int id) {
        m_hub->setRange(id == 0 ? DisplayRange::Month : id == 1 ? DisplayRange::Year : DisplayRange::All);
    });
    connect(m_sortGroup, &QButtonGroup::idClicked, m_hub, [this](int id) {
        m_hub->setOrder(id == 0 ? DayListModel::Order::DateAsc : DayListModel::Order::DateDesc);
    });
    connect(m_tagsGroup, &QButtonGroup::idClicked, m_hub, [this](int id) { m_hub->setTagFilterOn(id == 0); });
}

void NavigationPanel::showFilter()
{
    const DayListFilter &filter = m_hub->filter();
    // A month outside 1 to 12 leaves the month label as it was instead of indexing past the name
    // table.
    if (filter.month >= 1 && filter.month <= 12)
        m_monthLabel->setText(QString::fromLatin1(kMonthNames[filter.month - 1]));
    m_yearLabel->setText(QString::number(filter.year));

    // Month enables every arrow and Today. Year keeps only the year arrows and Today. All disables
    // them all and hides both labels, which still hold their place.
    const bool month = filter.range == DisplayRange::Month;
    const bool year = filter.range == DisplayRange::Year;
    m_monthPrior->setEnabled(month);
    m_monthNext->setEnabled(month);
    m_yearPrior->setEnabled(month || year);
    m_yearNext->setEnabled(month || year);
    m_today->setEnabled(month || year);
    m_monthLabel->setVisible(month);
    m_yearLabel->setVisible(month || year);

    // These setChecked calls emit no idClicked, so showing the hub's state never sends it back to
    // the hub.
    m_rangeGroup->button(static_cast<int>(filter.range))->setChecked(true);
    m_sortGroup->button(m_hub->model()->order() == DayListModel::Order::DateAsc ? 0 : 1)->setChecked(true);
    m_tagsGroup->button(filter.tagFilterOn ? 0 : 1)->setChecked(true);
}

void NavigationPanel::filterOnTags()
{
    // The dialog is built once as a child of the panel, and load refreshes it before each showing;
    // exec blocks until the window closes.
    if (!m_tagFilterDialog)
        m_tagFilterDialog = new TagFilterDialog(m_homePath, this);
    m_tagFilterDialog->load();
    m_tagFilterDialog->exec();
    // Confirming switches "Filter tags" to "Yes" and puts the new filter in force.
    if (m_tagFilterDialog->confirmed())
        m_hub->setTagFilter(true, m_tagFilterDialog->sqlString());
}

} // namespace tj
