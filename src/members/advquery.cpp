/*
 * Turns the ticked criteria into a list of column tests and hands back a predicate that keeps a
 * row only when every test passes. advancedFilter looks up the column positions, collects the
 * tests, orders them by kind and moves them into the returned lambda, which calls passes for one
 * test at a time. Date and birthday ranges are compared as text, which works because zero-padded
 * text with the larger unit first sorts in calendar order. The predicate keeps positions, not
 * names, so its rows must have the column layout of `members`.
 */
#include "members/advquery.h"

#include <algorithm>
#include <vector>

namespace velmo::members {

QString monthDay(int month, int day) {
    return QStringLiteral("%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

namespace {

// A stored text cell seen without a copy; other kinds go through their text.
struct Cell {
    // The view borrows the variant's own string where it can, so the variant must outlive the
    // Cell.
    explicit Cell(const QVariant& v) {
        if (v.isNull()) return;
        present = true;
        if (v.typeId() == QMetaType::QString) {
            view = QStringView(*static_cast<const QString*>(v.constData()));
        } else {
            owned = v.toString();
            view = owned;
        }
    }
    bool present = false;
    QStringView view;
    QString owned;
};

struct Test {
    // In the order they are tried: the cheap and narrow tests first, so most
    // rows are turned down before any substring search runs.
    enum Kind { Equals, Remaining, Dates, Birthday, Contains } kind;
    int col;
    QString text{}, from{}, to{};
    qint64 limit = 0;
    int flagCol = -1;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
};

bool passes(const Test& t, const db::Dataset::Row& r) {
    const QVariant none;
    // A position outside the row reads as null, and null fails every kind of test, so a column
    // that is not there turns rows down instead of being ignored.
    const QVariant& v = t.col >= 0 && t.col < r.size() ? r[t.col] : none;
    switch (t.kind) {
    case Test::Equals: {
        const Cell c(v);
        return c.present && c.view == t.text;
    }
    case Test::Remaining: {
        // A null or zero flag means the visits are not limited, and such a row never matches,
        // however small its count is.
        const bool limited = t.flagCol >= 0 && t.flagCol < r.size() && r[t.flagCol].toLongLong() != 0;
        return limited && !v.isNull() && v.toLongLong() <= t.limit;
    }
    case Test::Dates: {
        // A stored date or date-time counts by its day.
        const Cell c(v);
        // Ten characters hold "yyyy-MM-dd": "2024-05-31 18:30" is compared as "2024-05-31" and so
        // still lies within a range ending that day. An empty cell fails even when both sides are
        // open.
        const QStringView d = c.view.left(10);
        if (d.isEmpty()) return false;
        if (!t.from.isEmpty() && d < QStringView(t.from)) return false;
        if (!t.to.isEmpty() && d > QStringView(t.to)) return false;
        return true;
    }
    case Test::Birthday: {
        const Cell c(v);
        return c.present && c.view >= QStringView(t.from) && c.view <= QStringView(t.to);
    }
    case Test::Contains: {
        // Null never contains anything, not even the empty text.
        const Cell c(v);
        return c.present && c.view.contains(t.text, t.cs);
    }
    }
    return false;
}

} // namespace

db::Dataset::Filter advancedFilter(const db::Dataset& members, const AdvancedCriteria& k) {
    std::vector<Test> tests;
    auto col = [&](const char* name) { return members.fieldIndex(QString::fromUtf8(name)); };
    auto contains = [&](const std::optional<QString>& v, const char* name) {
        if (!v) return;
        Test t{Test::Contains, col(name), v->trimmed()};
        // Digits and Chinese match the same either way; the faster comparison serves them.
        t.cs = t.text.toLower() == t.text.toUpper() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        tests.push_back(t);
    };
    auto equals = [&](const std::optional<QString>& v, const char* name) {
        // A ticked but blank text matches cells holding empty text, not null ones.
        if (v) tests.push_back({Test::Equals, col(name), v->trimmed()});
    };
    auto dates = [&](const DateSpan& s, const char* name) {
        if (!s.on) return;
        // An invalid date becomes an empty text, which passes() takes as no bound on that side.
        tests.push_back({Test::Dates, col(name), {},
                         s.from.isValid() ? s.from.toString("yyyy-MM-dd") : QString(),
                         s.to.isValid() ? s.to.toString("yyyy-MM-dd") : QString()});
    };
    contains(k.card, "会员卡号");
    contains(k.name, "会员姓名");
    equals(k.type, "会员类型");
    equals(k.state, "会员状态");
    contains(k.mobile, "移动电话");
    contains(k.phone, "固定电话");
    dates(k.joined, "加入时间");
    dates(k.opened, "开卡日期");
    dates(k.expires, "到期日期");
    if (k.birthdayOn)
        tests.push_back({Test::Birthday, col("会员生日"), {}, monthDay(k.fromMonth, k.fromDay), monthDay(k.toMonth, k.toDay)});
    equals(k.gender, "性别");
    equals(k.coach, "健身教练");
    equals(k.locker, "衣柜编号");
    equals(k.consultant, "会籍顾问");
    contains(k.goal, "健身需求");
    if (k.remainingAtMost) {
        Test t{Test::Remaining, col("有效次数")};
        t.limit = *k.remainingAtMost;
        t.flagCol = col("次数有效");
        tests.push_back(t);
    }
    // The declaration order of Kind is the sort key, so a new kind's place in the enum decides
    // when it runs. The order affects speed only, not which rows pass.
    std::stable_sort(tests.begin(), tests.end(), [](const Test& a, const Test& b) { return a.kind < b.kind; });

    // With nothing ticked the list is empty and every row passes.
    return [tests = std::move(tests)](const db::Dataset&, const db::Dataset::Row& r) {
        for (const Test& t : tests)
            if (!passes(t, r)) return false;
        return true;
    };
}

} // namespace velmo::members
