/*
 * Reads "mm-dd" texts as dates of a given year and measures how far ahead a birthday lies;
 * birthdayDaysAhead builds on monthDayInYear.
 */
#include "reminders/birthday.h"

namespace velmo::reminders {

std::optional<QDate> monthDayInYear(const QString& monthDay, int year) {
    const QString t = monthDay.trimmed();
    if (t.size() != 5 || t[2] != u'-') return std::nullopt;
    // The shape is checked first because toInt alone would also accept signs such as "+5".
    for (int i : {0, 1, 3, 4})
        if (t[i] < u'0' || t[i] > u'9') return std::nullopt;
    const int month = t.left(2).toInt();
    const int day = t.mid(3, 2).toInt();
    // QDate refuses 02-29 in a common year, 00-00 and 13-01 alike.
    const QDate d(year, month, day);
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<int> birthdayDaysAhead(const QString& birthday, const QDate& today, int leadDays) {
    if (birthday.trimmed() == kNoBirthday) return std::nullopt;
    const auto d = monthDayInYear(birthday, today.year());
    if (!d) return std::nullopt;
    // On 2024-12-30 the text "01-02" means 2024-01-02, which is -363 days ahead and so not due.
    const qint64 ahead = today.daysTo(*d);
    if (ahead < 0 || ahead > leadDays) return std::nullopt;
    return static_cast<int>(ahead);
}

} // namespace velmo::reminders
