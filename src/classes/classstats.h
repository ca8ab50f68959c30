#pragma once
#include "platform/dayrange.h"

#include <QString>

// The group-class statistics: per item or per coach over the classes of a
// period that were held (cancelled ones left out).
namespace velmo::classes {

enum class StatsBy { Item, Coach };

// The first column's name: [团课项目] or [教练].
QString statsKeyColumn(StatsBy by);
// Columns: the key (statsKeyColumn), [课次] (classes held), [名额] (places offered), [预约]
// (places taken), [签到], [缺席], [上座率] (places taken per hundred places,
// whole percent). Binds :rq1 and :rq2 as DayRange::bind does.
QString statsSql(StatsBy by);

} // namespace velmo::classes
