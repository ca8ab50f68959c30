#include "bench/measure.h"
#include "bench/register.h"

#include "data/qelvoDM.h"
#include "members/advquery.h"
#include "members/register.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace velmo::bench {

namespace {

const QString kRegisterSql = QStringLiteral("select * from [会员信息] order by [会员卡号]");

int bareRows(sqlite3* db, const QString& sql) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    int n = 0;
    const int cols = sqlite3_column_count(st);
    int64_t sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) sink += sqlite3_column_bytes(st, c);
            else sink += sqlite3_column_int64(st, c);
        ++n;
    }
    sqlite3_finalize(st);
    (void)sink;
    return n;
}

template <class A, class B>
void alternate(int runs, A ours, B floor, std::vector<double>& a, std::vector<double>& b) {
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        if (i % 2) {
            t.start(); ours(); a.push_back(msSince(t));
            t.restart(); floor(); b.push_back(msSince(t));
        } else {
            t.start(); floor(); b.push_back(msSince(t));
            t.restart(); ours(); a.push_back(msSince(t));
        }
    }
}

} // namespace

void benchRegister(data::TqelvoDMForm& dm) {
    db::Connection& c = dm.mainADOC();
    db::Dataset list(c, kRegisterSql);
    const int usable = list.fieldIndex(QStringLiteral("会员状态"));
    (void)usable;
    auto open = [&] {
        list.close();
        list.open();
        const int st = list.fieldIndex(QStringLiteral("会员状态"));
        list.setFilter([st](const db::Dataset&, const db::Dataset::Row& r) {
            return r.value(st).toString() == QStringLiteral("可用");
        });
    };
    auto floor = [&] { return bareRows(c.handle(), kRegisterSql); };
    open();
    const int rows = floor();
    if (list.totalCount() != rows) std::fprintf(stderr, "register: the list holds %d rows, the bare statement %d\n",
                                                list.totalCount(), rows);
    std::fprintf(stderr, "register: %d members, %d active\n", list.totalCount(), list.recordCount());
    std::vector<double> a, b;
    alternate(11, open, floor, a, b);
    report("register", a, b);

    // Every criterion ticked; the list is the one fetched above.
    members::AdvancedCriteria k;
    k.card = QStringLiteral("1");
    k.name = QStringLiteral("会员");
    k.type = list.text(0, QStringLiteral("会员类型"));
    k.state = QStringLiteral("可用");
    k.mobile = QStringLiteral("13");
    k.phone = QString();
    k.joined = {true, QDate(2000, 1, 1), QDate(2026, 12, 31)};
    k.opened = {true, QDate(2000, 1, 1), QDate()};
    k.expires = {true, QDate(), QDate(2099, 12, 31)};
    k.birthdayOn = true;
    k.fromMonth = 1; k.fromDay = 1; k.toMonth = 12; k.toDay = 31;
    k.gender = list.text(0, QStringLiteral("性别"));
    k.coach = list.text(0, QStringLiteral("健身教练"));
    k.locker = list.text(0, QStringLiteral("衣柜编号"));
    k.consultant = list.text(0, QStringLiteral("会籍顾问"));
    k.goal = QString();
    k.remainingAtMost = 1000000;
    std::vector<double> q, none;
    for (int i = 0; i < 11; ++i) {
        QElapsedTimer t;
        t.start();
        list.clearFilter();
        list.setFilter(members::advancedFilter(list, k));
        q.push_back(msSince(t));
    }
    std::fprintf(stderr, "advquery: %d of %d members meet all sixteen criteria\n", list.recordCount(), list.totalCount());
    report("advquery", q, none);

    // One card change, rolled back after each run.
    const QString card = list.totalCount() ? list.row(0).value(0).toString() : QString();
    std::vector<double> cc, bare;
    auto change = [&] {
        db::Transaction outer(c);
        members::changeCard(c, card, QStringLiteral("BENCH-NEW"));
    };
    auto changeBare = [&] {
        db::Transaction outer(c);
        const QVariantMap p{{"newhykh", QStringLiteral("BENCH-NEW")}, {"oldhykh", card}};
        QStringList tables = members::cardHistoryTables();
        tables << QStringLiteral("衣柜设置") << QStringLiteral("会员信息");
        for (const QString& t : tables)
            db::Query::run(c, "update [" + t + "] set [会员卡号]=:newhykh where [会员卡号]=:oldhykh", p);
    };
    change();
    alternate(11, change, changeBare, cc, bare);
    report("cardchange", cc, bare);
    list.close();
}

} // namespace velmo::bench
