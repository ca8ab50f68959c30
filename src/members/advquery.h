#pragma once
// The advanced member query as one predicate over the fetched member rows.
// Only ticked criteria apply, all together; texts are trimmed and matched
// literally; the columns are resolved once when the predicate is built.
#include "platform/db/dataset.h"

#include <QDate>
#include <QString>
#include <optional>

namespace velmo::members {

struct DateSpan {
    bool on = false;
    QDate from, to;   // an invalid date leaves that side open
};

struct AdvancedCriteria {
    std::optional<QString> card, name;           // contains
    std::optional<QString> type, state;          // equals
    std::optional<QString> mobile, phone;        // contains
    DateSpan joined, opened, expires;
    bool birthdayOn = false;
    int fromMonth = 0, fromDay = 0, toMonth = 0, toDay = 0;
    std::optional<QString> gender, coach, locker, consultant;   // equals
    std::optional<QString> goal;                 // contains
    std::optional<qint64> remainingAtMost;       // 有效次数 <= n and 次数有效
};

// The "mm-dd" text of a month and day (empty boxes count as 0).
QString monthDay(int month, int day);

// The predicate for `members` (a dataset over [会员信息]). A reversed range
// matches nothing.
db::Dataset::Filter advancedFilter(const db::Dataset& members, const AdvancedCriteria& k);

} // namespace velmo::members
