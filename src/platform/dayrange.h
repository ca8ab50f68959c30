#pragma once
// A period of whole days as reports and lists query it.
#include <QDate>
#include <QString>

namespace velmo::db { class Query; class Dataset; }

namespace velmo {

// A period from `first` to `last`, both days included. Bound to SQL as
// `col >= :lower and col < :upper`, with lower = the first day and upper = the
// day after the last, so a row stored "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss"
// on the first or the last day counts exactly once.
//
// A window keeps the DayRange its rows were fetched for and takes the report's
// "统计日期：" caption from it, never from what the date boxes show later.
class DayRange {
public:
    DayRange() = default;  // invalid: no period, binds to no row
    DayRange(const QDate& first, const QDate& last) : first_(first), last_(last) {}
    static DayRange day(const QDate& d) { return DayRange(d, d); }

    // Both days valid and first <= last.
    bool isValid() const { return first_.isValid() && last_.isValid() && first_ <= last_; }
    const QDate& first() const { return first_; }
    const QDate& last() const { return last_; }
    bool contains(const QDate& d) const { return isValid() && d >= first_ && d <= last_; }

    QString firstText() const;   // "yyyy-MM-dd"
    QString lastText() const;    // "yyyy-MM-dd"
    // The bounds to bind: `>= lowerBound()` and `< upperBound()`. After
    // 9999-12-31 there is no day; the bound is then "9999-12-32", which still
    // sorts after every stored date and date-time of that last day.
    QString lowerBound() const { return firstText(); }
    QString upperBound() const;

    // Binds lowerBound() to `lower` and upperBound() to `upper` (rq1, rq2). A
    // range that is not valid (DayRange(): no period) binds bounds no stored
    // date lies between, so a list opened on it shows its columns and no row.
    void bind(db::Query& q, const QString& lower = QStringLiteral("rq1"),
              const QString& upper = QStringLiteral("rq2")) const;
    void bind(db::Dataset& d, const QString& lower = QStringLiteral("rq1"),
              const QString& upper = QStringLiteral("rq2")) const;

    // first + " 至 " + last.
    QString text() const;
    // `prefix` + text(): "统计日期：" unless a report names its dates otherwise
    // ("查询日期：", "登记日期：").
    QString caption(const QString& prefix = QStringLiteral("统计日期：")) const;

    bool operator==(const DayRange&) const = default;

private:
    QDate first_, last_;
};

} // namespace velmo
