#pragma once

#include <QFrame>

class QButtonGroup;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tj {

class DayListHub;
class TagFilterDialog;

// The bar over the day list that chooses what it lists: month and year with their arrows and
// "Today", the range (Month, Year, All), the sort, and the tag filter with its window. It drives
// the hub and shows the hub's filter, whoever changed it.
class NavigationPanel : public QFrame
{
    Q_OBJECT

public:
    NavigationPanel(const QString &homePath, DayListHub *hub, QWidget *parent = nullptr);

    // "Filter on tags": the tag selection window; confirming it puts its filter in force.
    void filterOnTags();

private:
    void buildMonthRow(QVBoxLayout *rows);
    void buildSwitchRow(QVBoxLayout *rows);
    // Labels, switches and which arrows work, from the hub's filter.
    void showFilter();

    QString m_homePath;
    DayListHub *m_hub;
    QLabel *m_monthLabel = nullptr;
    QLabel *m_yearLabel = nullptr;
    QToolButton *m_monthPrior = nullptr;
    QToolButton *m_monthNext = nullptr;
    QToolButton *m_yearPrior = nullptr;
    QToolButton *m_yearNext = nullptr;
    QToolButton *m_today = nullptr;
    QButtonGroup *m_rangeGroup = nullptr;
    QButtonGroup *m_sortGroup = nullptr;
    QButtonGroup *m_tagsGroup = nullptr;
    TagFilterDialog *m_tagFilterDialog = nullptr;
};

} // namespace tj
