#pragma once
// The statements of staff performance over a period of whole days, bound
// through DayRange (`>= :rq1`, `< :rq2`), so a row dated on either end day,
// with or without a time of day, counts exactly once.
#include <QString>
#include <QStringList>

namespace velmo::db { class Connection; }

namespace velmo::staff {

enum class PerformanceTab { Consultants, CoachingSales, CoachingLessons, CoachClasses, Services };

struct PerformanceSql {
    QString detail, ranking, chart;   // chart empty: the ranking
};
const PerformanceSql& performanceSql(PerformanceTab t);

// The coaching items for the item filters, in the order they were made.
QStringList coachingItemNames(db::Connection& c);

} // namespace velmo::staff
