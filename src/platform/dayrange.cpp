#include "platform/dayrange.h"

#include "platform/clock.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

namespace velmo {

QString DayRange::firstText() const { return Clock::dateText(first_); }
QString DayRange::lastText() const { return Clock::dateText(last_); }

QString DayRange::upperBound() const {
    const QDate next = last_.addDays(1);
    // QDate goes on past year 9999, but "10000-01-01" would sort before
    // "9999-…" as text; a day 32 of the last month sorts after all of it.
    if (!next.isValid() || next.year() > 9999) return QStringLiteral("9999-12-32");
    return Clock::dateText(next);
}

void DayRange::bind(db::Query& q, const QString& lower, const QString& upper) const {
    q.bind(lower, lowerBound());
    q.bind(upper, upperBound());
}

void DayRange::bind(db::Dataset& d, const QString& lower, const QString& upper) const {
    d.setParam(lower, lowerBound());
    d.setParam(upper, upperBound());
}

QString DayRange::caption() const {
    return QStringLiteral("统计日期：") + firstText() + QStringLiteral(" 至 ") + lastText();
}

} // namespace velmo
