#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace velmo {

// The one source of "now" and "today". Tests fix it; the program never does.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static void fix(const QDateTime& at);
    static void release();
    static bool isFixed();

    // Storage forms shared by every table: dates "yyyy-MM-dd", date-times
    // "yyyy-MM-dd hh:mm:ss" (they sort and compare as text).
    static QString dateText(const QDate& d) { return d.toString("yyyy-MM-dd"); }
    static QString dateTimeText(const QDateTime& t) { return t.toString("yyyy-MM-dd hh:mm:ss"); }
    static QString nowText() { return dateTimeText(now()); }
    static QString todayText() { return dateText(today()); }
    // Parses either storage form (a date-time also yields its date); invalid on junk.
    static QDate parseDate(const QString& text);
    static QDateTime parseDateTime(const QString& text);
};

} // namespace velmo
