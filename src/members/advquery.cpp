#include "members/advquery.h"

#include <vector>

namespace velmo::members {

QString monthDay(int month, int day) {
    return QStringLiteral("%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

namespace {
// A stored date or date-time as its day, for comparing with the boxes.
QString dayOf(const QVariant& v) { return v.isNull() ? QString() : v.toString().left(10); }
}

db::Dataset::Filter advancedFilter(const db::Dataset& members, const AdvancedCriteria& k) {
    struct Test {
        enum Kind { Contains, Equals, Dates, Birthday, Remaining } kind;
        int col;
        QString text, from, to;
        qint64 limit = 0;
        int flagCol = -1;
    };
    std::vector<Test> tests;
    auto col = [&](const char* name) { return members.fieldIndex(QString::fromUtf8(name)); };
    auto contains = [&](const std::optional<QString>& v, const char* name) {
        if (v) tests.push_back({Test::Contains, col(name), v->trimmed()});
    };
    auto equals = [&](const std::optional<QString>& v, const char* name) {
        if (v) tests.push_back({Test::Equals, col(name), v->trimmed()});
    };
    auto dates = [&](const DateSpan& s, const char* name) {
        if (!s.on) return;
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

    return [tests = std::move(tests)](const db::Dataset&, const db::Dataset::Row& r) {
        for (const Test& t : tests) {
            const QVariant v = t.col >= 0 && t.col < r.size() ? r[t.col] : QVariant();
            switch (t.kind) {
            case Test::Contains:
                // Null never contains anything, not even the empty text.
                if (v.isNull() || !db::containsLiteral(v.toString(), t.text)) return false;
                break;
            case Test::Equals:
                if (v.isNull() || v.toString() != t.text) return false;
                break;
            case Test::Dates: {
                const QString d = dayOf(v);
                if (d.isEmpty()) return false;
                if (!t.from.isEmpty() && d < t.from) return false;
                if (!t.to.isEmpty() && d > t.to) return false;
                break;
            }
            case Test::Birthday: {
                const QString b = v.toString();
                if (v.isNull() || b < t.from || b > t.to) return false;
                break;
            }
            case Test::Remaining: {
                const bool limited = t.flagCol >= 0 && t.flagCol < r.size() && r[t.flagCol].toLongLong() != 0;
                if (!limited || v.isNull() || v.toLongLong() > t.limit) return false;
                break;
            }
            }
        }
        return true;
    };
}

} // namespace velmo::members
