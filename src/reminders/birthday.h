#pragma once
#include <QDate>
#include <QString>
#include <optional>

namespace velmo::reminders {

// "No birthday given" in 会员信息.会员生日.
inline const QString kNoBirthday = QStringLiteral("00-00");

// The date a "mm-dd" text names in `year`: two digits, "-", two digits.
// Nothing for "00-00", for any other shape, and for a day the year lacks
// (02-29 outside leap years, 04-31). One rule for every reminder: such a
// birthday or yearly date is skipped that year, never moved to another day,
// and never stops a lookup or a gathering.
std::optional<QDate> monthDayInYear(const QString& monthDay, int year);

// Days from today to this year's birthday when it falls today or within
// `leadDays` after today; nothing otherwise. Only the current calendar year is
// looked at, so a birthday in early January is not announced in late December.
std::optional<int> birthdayDaysAhead(const QString& birthday, const QDate& today, int leadDays);

inline bool birthdayDue(const QString& birthday, const QDate& today, int leadDays) {
    return birthdayDaysAhead(birthday, today, leadDays).has_value();
}

} // namespace velmo::reminders
