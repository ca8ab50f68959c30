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

namespace {
// Bounds no date and no date-time text lies between: >= after every day, < before any.
const QString kNoLower = QStringLiteral("9999-12-32");
const QString kNoUpper = QStringLiteral("");
} // namespace

void DayRange::bind(db::Query& q, const QString& lower, const QString& upper) const {
    q.bind(lower, isValid() ? lowerBound() : kNoLower);
    q.bind(upper, isValid() ? upperBound() : kNoUpper);
}

void DayRange::bind(db::Dataset& d, const QString& lower, const QString& upper) const {
    d.setParam(lower, isValid() ? lowerBound() : kNoLower);
    d.setParam(upper, isValid() ? upperBound() : kNoUpper);
}

QString DayRange::text() const { return firstText() + QStringLiteral(" 至 ") + lastText(); }

QString DayRange::caption(const QString& prefix) const { return prefix + text(); }

} // namespace velmo
