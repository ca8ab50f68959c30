/*
 * Stores the expense items and the expenses booked under them, and sums spending per item name.
 * Every change runs in a transaction on the caller's connection and hands its log entry to the
 * same connection before commit, so the row and its trace are kept together. Bad input comes back
 * as a refusal with a text to show, and nothing is committed. An expense holds its item as plain
 * name text, so deleting an item leaves the recorded expenses untouched.
 */
#include "expenses/expenses.h"

#include "data/auditlog.h"

#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::expenses {

using namespace expense_text;

QStringList itemNames(db::Connection& c) {
    QStringList out;
    db::Query q(c, "select [类型名称] from [费用项目] order by [类型名称]");
    while (q.next()) out << q.text("类型名称");
    return out;
}

Outcome<QString> addItem(db::Connection& c, const QString& name, const QString& note) {
    using O = Outcome<QString>;
    const QString n = name.trimmed();
    if (n.isEmpty()) return O::refused(kItemEmpty, Icon::Error);
    // The duplicate check and the insert share one transaction; the refusal below returns without
    // reaching commit.
    db::Transaction t(c);
    if (db::Query::scalar(c, "select count(*) from [费用项目] where [类型名称]=:lxmc", {{"lxmc", n}}).toInt() > 0)
        return O::refused(kItemExists, Icon::Error);
    db::Query::run(c, "insert into [费用项目] ([类型名称],[附加说明]) values(:lxmc,:fjsm)",
                   {{"lxmc", n}, {"fjsm", note.trimmed()}});
    data::logOperation(c, data::logcat::kSettings, n, QStringLiteral("增加费用项目 %1").arg(n));
    t.commit();
    return O::ok(n);
}

void removeItem(db::Connection& c, const QString& name) {
    db::Transaction t(c);
    // Logs only when a row went, so deleting a name that is already gone leaves no entry. The name
    // is compared as passed, without trimming.
    if (db::Query::run(c, "delete from [费用项目] where [类型名称]=:lxmc", {{"lxmc", name}}) > 0)
        data::logOperation(c, data::logcat::kSettings, name, QStringLiteral("删除费用项目 %1").arg(name));
    t.commit();
}

std::optional<Expense> readExpense(db::Connection& c, qint64 id) {
    db::Query q(c, "select * from [费用支出] where [编号]=:bh");
    q.bind("bh", id);
    if (!q.next()) return std::nullopt;
    Expense e;
    e.id = q.integer("编号");
    e.date = q.text("日期");
    e.item = q.text("项目名称");
    e.amount = q.money("金额");
    e.handler = q.text("经办人");
    e.operatorName = q.text("操作员");
    e.remark = q.text("备注");
    return e;
}

Outcome<qint64> saveExpense(db::Connection& c, const ExpenseInput& in, const QString& operatorName,
                            const QDate& today) {
    using O = Outcome<qint64>;
    // The amount is checked before the transaction starts. Only a sum of exactly 0 cents is
    // refused by the second test, so a negative amount such as a refund passes it.
    const auto amount = Money::parse(in.amountText.trimmed());
    if (!amount) return O::refused(kAmountBad, Icon::Error);
    if (amount->cents() == 0) return O::refused(kZeroAmount, Icon::Error);
    db::Transaction t(c);
    qint64 id = 0;
    const QString table = QStringLiteral("费用支出"), key = QStringLiteral("编号");
    // Must be read before the update, since it is the old side of the logged change. A new expense
    // has an empty map here.
    const QVariantMap before = in.id ? data::rowSnapshot(c, table, key, *in.id) : QVariantMap();
    if (in.id) {
        // The row may have been deleted since the dialog was filled; without this test the update
        // would match nothing and still report success.
        if (!readExpense(c, *in.id)) return O::gone(kExpenseGone);
        db::Query::run(c, "update [费用支出] set [项目名称]=:xmmc,[金额]=:je,[经办人]=:jbr,[备注]=:bz where [编号]=:bh",
                       {{"xmmc", in.item}, {"je", QVariant::fromValue(*amount)}, {"jbr", in.handler.trimmed()},
                        {"bz", in.remark.trimmed()}, {"bh", *in.id}});
        id = *in.id;
    } else {
        db::Query::run(c,
                       "insert into [费用支出] ([日期],[项目名称],[金额],[经办人],[操作员],[备注]) "
                       "values(:rq,:xmmc,:je,:jbr,:czy,:bz)",
                       {{"rq", Clock::dateText(today)}, {"xmmc", in.item}, {"je", QVariant::fromValue(*amount)},
                        {"jbr", in.handler.trimmed()}, {"czy", operatorName}, {"bz", in.remark.trimmed()}});
        // Read straight after the insert, before another statement on this connection can insert a
        // row of its own.
        id = c.lastInsertId();
    }
    data::logRowChange(c, data::logcat::kExpense, in.item,
                       (in.id ? QStringLiteral("修改日常支出（编号 %1）") : QStringLiteral("日常支出（编号 %1）")).arg(id),
                       before, data::rowSnapshot(c, table, key, id));
    t.commit();
    return O::ok(id);
}

void removeExpense(db::Connection& c, qint64 id) {
    db::Transaction t(c);
    // Read before the delete, because the log text quotes the item, amount, handler and date of
    // the row.
    const auto e = readExpense(c, id);
    // In the log text the id fills %1 first and the other four values go in with one arg call, so
    // a "%3" inside an item name stays as typed.
    if (e && db::Query::run(c, "delete from [费用支出] where [编号]=:bh", {{"bh", id}}) > 0)
        data::logOperation(c, data::logcat::kDelete, e->item,
                           QStringLiteral("删除日常支出（编号 %1）：%2，金额 %3，经办人 %4，日期 %5")
                               .arg(id).arg(e->item, e->amount.toString(), data::logValue(e->handler), e->date));
    t.commit();
}

// The end of the period is exclusive in the query. Sums are whole cents: 1250 and a refund of -300
// under one item give 950, that is 9.50. An item without expenses in the period has no entry.
std::vector<ItemTotal> totalsByItem(db::Connection& c, const DayRange& period) {
    std::vector<ItemTotal> out;
    db::Query q(c,
                "select [项目名称],sum([金额]) as [合计金额] from [费用支出] where [日期]>=:rq1 and [日期]<:rq2 "
                "group by [项目名称] order by [项目名称]");
    period.bind(q);
    while (q.next()) out.push_back({q.text("项目名称"), Money::fromCents(q.integer("合计金额"))});
    return out;
}

} // namespace velmo::expenses
