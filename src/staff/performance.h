#pragma once
// The statements of staff performance over a period of whole days, bound
// through DayRange (`>= :rq1`, `< :rq2`), so a row dated on either end day,
// with or without a time of day, counts exactly once.
#include <QString>
#include <QStringList>

#include "platform/dayrange.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmo::db { class Connection; struct Part; class RowStore; }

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

// A ranking summed from its detail list's own rows while they are read in
// parts (detailParts), each part adding its rows on its own thread, so a long
// period's ranking needs no second walk over its rows. It gives exactly the
// ranking statement's rows or none.
class RankingTally {
public:
    explicit RankingTally(size_t parts) : parts_(parts) {}
    // Part `part`'s rows of the detail list (with its columns).
    void add(int part, const QStringList& fields, const db::RowStore& rows);
    // The ranking's columns and rows, in its order; false when they must be
    // read by the ranking's statement (a part missing, or a value the
    // engine's sum would take otherwise).
    bool ranking(QStringList& fields, db::RowStore& rows) const;

private:
    struct Sums {
        bool added = false, exact = true, none = false;   // none: check-ins without a coach
        qint64 noCoach = 0;
        std::map<std::string, qint64> byCoach;   // byte order of the UTF-8 name, as the engine sorts text
    };
    std::vector<Sums> parts_;
};
// The tally of `t`'s ranking for a detail list read in `parts`, where it can
// be summed from the detail rows: the coaches' classes. Null otherwise.
std::unique_ptr<RankingTally> rankingTally(PerformanceTab t, size_t parts);

// The coaching items for the item filters, in the order they were made.
QStringList coachingItemNames(db::Connection& c);

} // namespace velmo::staff
