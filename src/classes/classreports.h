#pragma once
#include "classes/timetable.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"
#include "platform/report/chart.h"
#include "platform/report/document.h"

// The printed forms of the group classes.
namespace velmo::classes {

// "团课课程表": the week on A4 landscape, a column per day and a row per
// starting time, each class with its coach, room and places.
report::ReportDocument weekTimetable(const QDate& monday, const std::vector<ClassSession>& classes,
                                     const QString& now);
// "团课名单": the roster of one class (places, then the waiting list).
report::ReportDocument rosterReport(const ClassSession& s, const db::Dataset& roster, const QString& now);
// "团课统计": the statistics rows of the period fetched.
report::ReportDocument statsReport(const db::Dataset& rows, const QString& keyColumn, const DayRange& fetched,
                                   const QString& now);
// The fill rate per row (the key column → [上座率]) as a bar chart.
report::ChartData fillRateChart(const db::Dataset& rows, const QString& keyColumn);

} // namespace velmo::classes
