#pragma once
// The statements of staff performance over a period of whole days, bound
// through DayRange (`>= :rq1`, `< :rq2`), so a row dated on either end day,
// with or without a time of day, counts exactly once.
#include <QString>
#include <QStringList>

#include "platform/dayrange.h"

#include <vector>

namespace velmo::db { class Connection; struct Part; }

namespace velmo::staff {

enum class PerformanceTab { Consultants, CoachingSales, CoachingLessons, CoachClasses, Services };

struct PerformanceSql {
    QString detail, ranking, chart;   // chart empty: the ranking
};
const PerformanceSql& performanceSql(PerformanceTab t);

// The detail list of `t` over `range` as parts of whole days, newest first,
// when it is read in parts: the coaches' classes over more than about a
// quarter on the file (the check-ins' time index serves every part alike).
// Empty otherwise.
std::vector<db::Part> detailParts(PerformanceTab t, db::Connection& c, const DayRange& range);
// The ranking of `t` over `range` as parts, when it is read in parts (as
// detailParts): the check-ins without a coach, then stretches of coaches in
// name order. Empty otherwise.
std::vector<db::Part> rankingParts(PerformanceTab t, db::Connection& c, const DayRange& range);

// The coaching items for the item filters, in the order they were made.
QStringList coachingItemNames(db::Connection& c);

} // namespace velmo::staff
