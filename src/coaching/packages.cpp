/*
 * Holds the rules for selling coaching packages, drawing lessons from them and deleting them, plus
 * the queries behind the coaching lists. Requests are checked first without touching the database;
 * then a transaction reads the current member or package, writes the rows, notes the member
 * change, logs the operation and commits. Leaving before the commit writes nothing. The figure
 * that ties it together is 剩余数量: a purchase sets it to the quantity bought, takeLesson() lowers
 * it, and the lists and lessonsLeft() are built on it.
 */
#include "coaching/packages.h"

#include "data/auditlog.h"

#include "data/member.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::coaching {

using namespace coaching_text;

// The chosen text itself is stored in 付款方式, so rewording an entry does not change older rows. The
// first entry is also the default, since the purchase window selects index 0.
QStringList paymentMethods() {
    return {QStringLiteral("现金"), QStringLiteral("微信"), QStringLiteral("支付宝"), QStringLiteral("银行卡")};
}

// Works in whole cents to avoid rounding: 10 lessons at 150.00 are 10 × 15000 = 150000 cents, or
// 1500.00. A product that overflows yields nullopt, as does one outside the range of a money box.
// A negative price is multiplied like any other.
std::optional<Money> packageTotal(qint64 quantity, Money price) {
    const auto cents = checked::mul(quantity, price.cents());
    // A total no money box could take back (实收 is preset to it) is too large too.
    if (!cents || !Money::fromCents(*cents).fitsABox()) return std::nullopt;
    return Money::fromCents(*cents);
}

// The checks run in a fixed order and the first failure is returned, so the user sees one message
// at a time. None of them needs the database, which is first used when the transaction starts.
Outcome<Package, PurchaseField> buyPackage(db::Connection& c, const PurchaseRequest& r) {
    using R = Outcome<Package, PurchaseField>;
    const QString card = r.card.trimmed();
    if (card.isEmpty()) return R::refused(kChooseMember, Icon::Warning, PurchaseField::Member);
    if (r.coach.isEmpty()) return R::refused(kChooseCoach, Icon::Warning, PurchaseField::Coach);
    if (r.quantity <= 0) return R::refused(kQuantityZero, Icon::Error, PurchaseField::Quantity);
    if (r.quantity > kMaxLessons) return R::refused(kQuantityTooLarge, Icon::Error, PurchaseField::Quantity);
    // Computed before the gift is considered, so a gift whose list value is too large is refused
    // as well, although nothing would be charged for it.
    const auto listTotal = packageTotal(r.quantity, r.price);
    if (!listTotal) return R::refused(kTotalTooLarge, Icon::Error, PurchaseField::Price);

    Package p;
    p.coach = r.coach;
    p.item = r.item.trimmed();
    p.quantity = r.quantity;
    // Returned to the caller but not stored: the insert has no column for it. A gift of 10 lessons
    // at 150.00 comes back with listTotal 1500.00 and with price, total and received all 0.
    p.listTotal = *listTotal;
    // A gift is given, not sold: nothing is charged or received.
    p.price = r.gift ? Money() : r.price;
    p.total = r.gift ? Money() : *listTotal;
    p.received = r.gift ? Money() : r.received;
    p.state = r.gift ? kGiven : kBought;
    p.method = r.method;
    p.date = r.date.isValid() ? r.date : Clock::today();
    p.validUntil = r.validUntil;

    db::Transaction t(c);
    // Read inside the transaction because the member may have been deleted or renamed since the
    // window showed it.
    const auto member = data::readMember(c, card);
    if (!member) return R::gone(kUnknownCard);
    // From here on the card and name as stored are used, not the text from the request, so that
    // the new row matches later lookups by card.
    p.card = member->card;
    p.name = member->name;
    // 数量 and 剩余数量 start out equal. Lessons later reduce 剩余数量 alone, which keeps the number
    // originally bought on record. An invalid validUntil is stored as null, which takeLesson()
    // reads as a package without an end.
    db::Query::run(c,
                   "insert into [购买私教] ([购买日期],[会员卡号],[会员姓名],[教练姓名],[项目名称],[单价],[数量],"
                   "[剩余数量],[总金额],[有效日期],[状态],[备注],[操作员],[实收金额],[付款方式]) "
                   "values(:gmrq,:hykh,:hyxm,:jlxm,:xmmc,:dj,:sl,:sysl,:zje,:yxrq,:zt,:bz,:czy,:ssje,:fkfs)",
                   {{"gmrq", Clock::dateText(p.date)},
                    {"hykh", p.card},
                    {"hyxm", p.name},
                    {"jlxm", p.coach},
                    {"xmmc", p.item},
                    {"dj", QVariant::fromValue(p.price)},
                    {"sl", p.quantity},
                    {"sysl", p.quantity},
                    {"zje", QVariant::fromValue(p.total)},
                    {"yxrq", p.validUntil.isValid() ? QVariant(Clock::dateText(p.validUntil)) : QVariant()},
                    {"zt", p.state},
                    {"bz", r.remark.trimmed()},
                    {"czy", r.operatorName},
                    {"ssje", QVariant::fromValue(p.received)},
                    {"fkfs", p.method}});
    // Must directly follow the insert: the calls below may write rows of their own, and the id
    // would then no longer be certain to be the package's.
    p.id = c.lastInsertId();
    // Made before the commit, so the change note and the log entry are kept or dropped together
    // with the package.
    data::noteMemberChanged(c, p.card);
    // arg() fills the lowest-numbered marker still open, so the calls must stay in the order of
    // the numbers in the text.
    data::logOperation(c, data::logcat::kCoaching, p.card,
                       QStringLiteral("购买私教（编号 %1）：%2，教练 %3，%4 节 × %5，总金额 %6，实收 %7（%8），状态 %9")
                           .arg(p.id).arg(p.item, p.coach).arg(p.quantity)
                           .arg(p.price.toString(), p.total.toString(), p.received.toString(), p.method, p.state),
                       r.operatorName);
    t.commit();
    return R::ok(p);
}

// Turns part of a package into a lesson record. The coach, item and unit price come from the
// stored package, so the request cannot change them; it supplies the quantity, date, remark and
// operator.
Outcome<Lesson, LessonField> takeLesson(db::Connection& c, const LessonRequest& r) {
    using R = Outcome<Lesson, LessonField>;
    const QString card = r.card.trimmed();
    if (card.isEmpty()) return R::refused(kChooseMember, Icon::Warning, LessonField::Member);
    if (r.quantity <= 0) return R::refused(kLessonZero, Icon::Error, LessonField::Quantity);
    if (r.quantity > kMaxLessons) return R::refused(kLessonTooLarge, Icon::Error, LessonField::Quantity);
    if (r.packageId <= 0) return R::refused(kNoPackage, Icon::Warning, LessonField::Package);

    db::Transaction t(c);
    const auto member = data::readMember(c, card);
    if (!member) return R::gone(kUnknownCard);
    // The package as stored now decides, not the row the window fetched.
    db::Query q(c, "select [教练姓名],[项目名称],[剩余数量],[有效日期],[单价] from [购买私教] "
                   "where [编号]=:bh and [会员卡号]=:hykh and [剩余数量]>0");
    // One lookup covers three cases: the package was deleted, has nothing left or belongs to
    // another card. They all end in the same refusal.
    q.bind("bh", r.packageId).bind("hykh", member->card);
    if (!q.next()) return R::refused(kNoPackage, Icon::Warning, LessonField::Package);
    Lesson l;
    l.packageId = r.packageId;
    l.card = member->card;
    l.name = member->name;
    l.coach = q.text("教练姓名");
    l.item = q.text("项目名称");
    l.price = q.money("单价");
    l.quantity = r.quantity;
    const qint64 left = q.integer("剩余数量");
    const QString until = q.text("有效日期");
    // A package without an end never expires; one ending today is still good.
    if (!until.isEmpty()) {
        // The comparison is strict, so a package that ended yesterday is refused and one that ends
        // today passes. Text that does not parse as a date sets no limit.
        const QDate end = Clock::parseDate(until);
        if (end.isValid() && end < Clock::today()) return R::refused(kExpired, Icon::Warning, LessonField::None);
    }
    // Taking exactly what is left is allowed: 10 of 10 leaves 0, and from then on the [剩余数量]>0
    // condition hides the package from the lesson list and from the lookup above.
    if (r.quantity > left) return R::refused(kMoreThanLeft, Icon::Warning, LessonField::Quantity);
    // Uses the price stored with the package, not the current item price, so a lesson keeps the
    // value it was sold at. Lessons from a gift come to 0, since gifts are stored with price 0.
    const auto total = packageTotal(r.quantity, l.price);
    if (!total) return R::refused(kTotalTooLarge, Icon::Error, LessonField::Quantity);
    l.total = *total;
    // With 10 left and 3 taken this is 7. The same value goes into the update, the log text and
    // the returned Lesson.
    l.remainingAfter = left - r.quantity;

    // The lesson row carries its own copy of member, coach, item and price, which is why it stays
    // readable after deletePackage() removes the package. It has no column for the package number;
    // that link is written to the log text.
    db::Query::run(c,
                   "insert into [私教消费] ([消费日期],[会员卡号],[会员姓名],[消费数量],[购买单价],[总金额],[教练],"
                   "[项目名称],[备注],[操作员]) values(:xfrq,:hykh,:hyxm,:xfsl,:gmdj,:zje,:jl,:xmmc,:bz,:czy)",
                   {{"xfrq", Clock::dateText(r.date.isValid() ? r.date : Clock::today())},
                    {"hykh", l.card},
                    {"hyxm", l.name},
                    {"xfsl", l.quantity},
                    {"gmdj", QVariant::fromValue(l.price)},
                    {"zje", QVariant::fromValue(l.total)},
                    {"jl", l.coach},
                    {"xmmc", l.item},
                    {"bz", r.remark.trimmed()},
                    {"czy", r.operatorName}});
    l.id = c.lastInsertId();
    // Stores the computed count, not a relative decrement, so it depends on the value read above.
    // Keep that read and this write in the same transaction.
    db::Query::run(c, "update [购买私教] set [剩余数量]=:sysl where [编号]=:bh",
                   {{"sysl", l.remainingAfter}, {"bh", l.packageId}});
    data::noteMemberChanged(c, l.card);
    data::logOperation(c, data::logcat::kCoaching, l.card,
                       QStringLiteral("私教上课 %1 节：%2，教练 %3，总金额 %4；私教编号 %5 剩余数量：%6 → %7")
                           .arg(l.quantity).arg(l.item, l.coach, l.total.toString()).arg(l.packageId).arg(left)
                           .arg(l.remainingAfter),
                       r.operatorName);
    t.commit();
    return R::ok(l);
}

Outcome<Done> setMemberCoach(db::Connection& c, const QString& card, const QString& coach) {
    db::Transaction t(c);
    // The snapshot has to precede the update, because logMemberChange() is given the old values to
    // record what changed.
    const QVariantMap before = data::memberSnapshot(c, card);
    // Zero updated rows means that no member has this card; the function returns before logging or
    // committing anything.
    if (data::updateMember(c, card, {{"健身教练", coach}}) == 0) return Outcome<Done>::gone(kUnknownCard);
    data::logMemberChange(c, data::logcat::kEdit, card, QStringLiteral("指定健身教练"), before);
    t.commit();
    return Outcome<Done>::ok({});
}

// Reads the row before deleting it, since both the card to notify and the figures for the log
// exist nowhere else afterwards. An id that is not found returns false with nothing logged.
bool deletePackage(db::Connection& c, qint64 id) {
    db::Transaction t(c);
    db::Query q(c, "select [会员卡号],[项目名称],[教练姓名],[数量],[剩余数量],[总金额],[实收金额] from [购买私教] "
                   "where [编号]=:bh");
    q.bind("bh", id);
    if (!q.next()) return false;
    const QString card = q.text("会员卡号");
    const QString what = QStringLiteral("删除购买私教记录（编号 %1）：%2，教练 %3，数量 %4，剩余数量 %5，总金额 %6，实收 %7")
                             .arg(id).arg(q.text("项目名称"), q.text("教练姓名")).arg(q.integer("数量"))
                             .arg(q.integer("剩余数量")).arg(q.money("总金额").toString(), q.money("实收金额").toString());
    // Ends the select before the delete, so no open read remains on the row being removed. The
    // values needed from it have been copied into card and what by then.
    q.reset();
    db::Query::run(c, "delete from [购买私教] where [编号]=:bh", {{"bh", id}});
    data::noteMemberChanged(c, card);
    data::logOperation(c, data::logcat::kDelete, card, what);
    t.commit();
    return true;
}

// A sum over no rows is null in SQL and converts to 0 here, so a member without packages needs no
// special case.
qint64 lessonsLeft(db::Connection& c, const QString& card) {
    return db::Query::scalar(c, "select sum([剩余数量]) from [购买私教] where [会员卡号]=:hykh", {{"hykh", card}})
        .toLongLong();
}

namespace lists {

// Ordered by the whole group key, so the walk of [ix购买私教_汇总] yields the
// groups already sorted: no sort of the (large) group list afterwards.
QString summarySql() {
    // Packages of the same member, coach and item are merged: 5 and 3 lessons left appear as one
    // row of 8. The name copied at purchase is part of the key, so packages sold before and after
    // a renaming form separate groups.
    return QStringLiteral(
        "select [会员卡号],[会员姓名],[教练姓名],[项目名称],sum([剩余数量]) as [数量] from [购买私教] "
        "group by [会员卡号],[会员姓名],[教练姓名],[项目名称] having sum([剩余数量])>0 "
        "order by [会员卡号],[会员姓名],[教练姓名],[项目名称]");
}

// Has no condition on 剩余数量, so used-up packages stay in the member's history.
QString memberPackagesSql() {
    return QStringLiteral("select * from [购买私教] where [会员卡号]=:hykh order by [购买日期] DESC");
}

// The period is half open: :rq1 is included and :rq2 is not. That way a purchase late on the last
// day is found even when its date carries a time, provided :rq2 is the start of the following day.
QString periodPackagesSql() {
    return QStringLiteral("select * from [购买私教] where [购买日期]>=:rq1 and [购买日期]<:rq2 and [数量]<>0 "
                          "order by [购买日期] DESC");
}

QString periodLessonsSql() {
    return QStringLiteral("select * from [私教消费] where [消费日期]>=:rq1 and [消费日期]<:rq2 "
                          "order by [消费日期] DESC");
}

// 编号 is fetched because takeLesson() needs it to identify the package. Expired packages are listed
// too; the refusal comes when a lesson is taken.
QString lessonPackagesSql() {
    return QStringLiteral("select [购买日期],[教练姓名] as [私教姓名],[项目名称],[剩余数量],[有效日期],[状态],[备注],"
                          "[操作员],[编号],[单价] from [购买私教] where [会员卡号]=:hykh and [剩余数量]>0");
}

// coachField is a parameter because the lists name the coach differently: 教练姓名 in the packages, 教练
// in the lessons. To select everyone, pass an empty coach; a caption such as 所有教练 would be
// compared as if it were a name.
void narrow(db::Dataset& list, const QString& card, const QString& coachField, const QString& coach,
            const QString& item) {
    const QString text = card.trimmed();
    list.clearFilter();
    if (text.isEmpty() && coach.isEmpty() && item.isEmpty()) return;
    // Captures copies, as the dataset keeps the filter after this call has returned and its
    // arguments are gone. The conditions are combined: a row has to pass every one that is set,
    // with the card matched by part and the coach and item matched whole.
    list.setFilter([text, coachField, coach, item](const db::Dataset& ds, const db::Dataset::Row& r) {
        if (!text.isEmpty() && !db::containsLiteral(ds.field(r, "会员卡号").toString(), text)) return false;
        if (!coach.isEmpty() && ds.field(r, coachField).toString() != coach) return false;
        if (!item.isEmpty() && ds.field(r, "项目名称").toString() != item) return false;
        return true;
    });
}

} // namespace lists

} // namespace velmo::coaching
