/*
 * Checks and writes changes to a member's row and to the rows that hang on the card number,
 * answering with an Outcome that carries either a result or the refusal to show. Card change and
 * deletion share one table list, so history is moved or removed as a whole, with lockers handled
 * beside it. Refusals return before the commit, and the writers put their log entry inside the
 * same transaction as the change. Correction is split in two: a check before the dialog opens, and
 * a write that checks again and settles typed values against what is stored by then.
 */
#include "members/register.h"

#include "classes/booking.h"
#include "data/auditlog.h"

#include "data/history.h"
#include "data/member.h"
#include "data/schema.h"
#include "data/words.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::members {

namespace {
const QString kGone = QStringLiteral("会员卡号不存在！");

// Digits only, empty = 0; nullopt when not a number or beyond 64 bits.
std::optional<qint64> parseCount(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return 0;
    for (QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > 0x7f) return std::nullopt;
    bool ok = false;
    // The text is all digits here, so failure means overflow: 9223372036854775807 passes, one more
    // does not.
    const qint64 v = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}
} // namespace

// Both changeCard() and deleteMemberWithRecords() walk this list, so a table added here is
// renumbered and deleted from alike, and must have a [会员卡号] column. [衣柜设置] stays out because
// deleting a member frees a locker and does not delete its row.
const QStringList& cardHistoryTables() {
    static const QStringList t = {
        QStringLiteral("兑换商品"), QStringLiteral("购买私教"), QStringLiteral("会员充值"),
        QStringLiteral("会员登记"), QStringLiteral("会员请假"), QStringLiteral("会员消费"),
        QStringLiteral("金额记录"), QStringLiteral("事件提醒"), QStringLiteral("私教消费"),
        QStringLiteral("衣柜出租"), QStringLiteral("团课预约")};
    return t;
}

Outcome<QString> setMemberCancelled(db::Connection& c, const QString& card, bool cancel) {
    db::Transaction tx(c);
    if (!data::memberExists(c, card)) return Outcome<QString>::gone(kGone);
    // Taken ahead of the update, as the log entry needs the values from before it.
    const QVariantMap before = data::memberSnapshot(c, card);
    data::updateMember(c, card, {{QStringLiteral("会员状态"),
                                  cancel ? data::words::kMemberDisabled : data::words::kMemberUsable}});
    data::logMemberChange(c, data::logcat::kEdit, card, cancel ? QStringLiteral("会员注销") : QStringLiteral("撤销注销"),
                          before);
    tx.commit();
    return Outcome<QString>::ok(cancel ? QStringLiteral("该会员注销成功！") : QStringLiteral("该会员撤销注销成功！"));
}

Outcome<Done, CardField> changeCard(db::Connection& c, const QString& oldCard, const QString& typedCard) {
    using O = Outcome<Done, CardField>;
    const QString newCard = typedCard.trimmed();
    if (newCard.isEmpty())
        return O::refused(QStringLiteral("会员卡号不能为空，请重新输入！"), Icon::Warning, CardField::NewCard);
    db::Transaction tx(c);
    if (!data::memberExists(c, oldCard)) return O::gone(kGone);
    // Typing the member's present number also ends here, since that card exists.
    if (data::memberExists(c, newCard))
        return O::refused(QStringLiteral("该会员卡号已存在，请输入其它卡号！"), Icon::Warning, CardField::NewCard);
    const QVariantMap p{{"newhykh", newCard}, {"oldhykh", oldCard}};
    // A table name cannot be a bound parameter, so it is joined into the SQL from the fixed list;
    // the card numbers are bound.
    for (const QString& table : cardHistoryTables())
        db::Query::run(c, "update [" + table + "] set [会员卡号]=:newhykh where [会员卡号]=:oldhykh", p);
    db::Query::run(c, "update [衣柜设置] set [会员卡号]=:newhykh where [会员卡号]=:oldhykh", p);
    db::Query::run(c, "update [会员信息] set [会员卡号]=:newhykh where [会员卡号]=:oldhykh", p);
    // A panel showing the old card finds it gone and clears.
    data::noteMemberChanged(c, oldCard);
    // Logged under the new number, with the old one kept in the text.
    data::logOperation(c, data::logcat::kEdit, newCard, QStringLiteral("更换会员卡号：会员卡号：%1 → %2").arg(oldCard, newCard));
    tx.commit();
    return O::ok({});
}

Outcome<std::vector<classes::Promoted>> deleteMemberWithRecords(db::Connection& c, const QString& operatorName,
                                                                const QString& card) {
    using O = Outcome<std::vector<classes::Promoted>>;
    // Needs no database read, so it is settled before the transaction starts.
    if (operatorName != data::kSuperUser)
        return O::refused(QStringLiteral("对不起，只有超级用户可以进行删除会员操作！"), Icon::Error);
    db::Transaction tx(c);
    if (!data::memberExists(c, card)) return O::gone(kGone);
    const QVariantMap p{{"hykh", card}};
    // What goes with the member, said in the log before it is gone.
    const QVariantMap member = data::memberSnapshot(c, card);
    // Places in classes to come go to the waiting members before the bookings go.
    std::vector<classes::Promoted> promoted = classes::releaseMemberPlaces(c, card, Clock::now());
    QStringList removed;
    for (const QString& table : cardHistoryTables()) {
        // Counted just before the delete, as the number is lost afterwards. Tables without rows
        // stay out of the log; twelve sales give "会员消费 12 条".
        const qint64 n = db::Query::scalar(c, "select count(*) from [" + table + "] where [会员卡号]=:hykh", p).toLongLong();
        if (n > 0) removed << QStringLiteral("%1 %2 条").arg(table).arg(n);
        db::Query::run(c, "delete from [" + table + "] where [会员卡号]=:hykh", p);
    }
    data::releaseLockersOf(c, card);
    data::deleteMember(c, card);
    // The multi-argument arg() fills every place in one pass, so a member name containing "%2" is
    // not itself expanded.
    data::logOperation(c, data::logcat::kDelete, card,
                       QStringLiteral("删除会员 %1（会员类型 %2，卡内余额 %3，会员积分 %4，有效次数 %5，到期日期 %6）及其记录：%7")
                           .arg(member.value("会员姓名").toString(), member.value("会员类型").toString(),
                                member.value("卡内余额").toString(), member.value("会员积分").toString(),
                                member.value("有效次数").toString(), data::logValue(member.value("到期日期")),
                                removed.isEmpty() ? QStringLiteral("无") : removed.join(QStringLiteral("，"))),
                       operatorName);
    tx.commit();
    return O::ok(std::move(promoted));
}

// Reads outside a transaction, so its answer can be out of date by the time the operator saves;
// correctMember() therefore repeats the same checks.
Outcome<Done> mayCorrect(db::Connection& c, const QString& operatorName, const QString& card) {
    using O = Outcome<Done>;
    if (operatorName != data::kSuperUser) return O::refused(QStringLiteral("只有超级用户可以进行此操作！"));
    const auto m = data::readMember(c, card);
    if (!m) return O::gone(kGone);
    if (m->openedText.trimmed().isEmpty()) return O::refused(QStringLiteral("会员开卡后才可以进行调整！"));
    return O::ok({});
}

Outcome<QString, CorrectionField> correctMember(db::Connection& c, const QString& operatorName,
                                                const QString& card, const Correction& k) {
    using O = Outcome<QString, CorrectionField>;
    // One text serves both failures of parseCount(), a non-number and an overflow; the box to
    // return to is told apart by the CorrectionField.
    const QString tooBig = QStringLiteral("请输入不超过%1的整数！").arg(std::numeric_limits<qint64>::max());
    auto points = parseCount(k.points);
    if (!points) return O::refused(tooBig, Icon::Warning, CorrectionField::Points);
    auto visits = parseCount(k.visits);
    if (!visits) return O::refused(tooBig, Icon::Warning, CorrectionField::Visits);
    const QString typedExpiry = k.expires.trimmed();
    QDate expiry;
    if (!typedExpiry.isEmpty()) {
        // Days that do not exist are refused as well: "2023-02-30" parses to an invalid date. An
        // empty box skips this and leaves `expiry` invalid, meaning no expiry.
        expiry = QDate::fromString(typedExpiry, QStringLiteral("yyyy-MM-dd"));
        if (!expiry.isValid())
            return O::refused(QStringLiteral("到期日期不正确！"), Icon::Warning, CorrectionField::Expires);
    }

    db::Transaction tx(c);
    if (operatorName != data::kSuperUser) return O::refused(QStringLiteral("只有超级用户可以进行此操作！"));
    const auto m = data::readMember(c, card);
    if (!m) return O::gone(kGone);
    if (m->openedText.trimmed().isEmpty()) return O::refused(QStringLiteral("会员开卡后才可以进行调整！"));

    // The old expiry compared as shown in the date box (its date part).
    const QString oldExpiry = m->expires.isValid() ? m->expires.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    // A box the operator left as shown keeps what is stored now.
    QString newExpiry = typedExpiry;
    // Works per box. Visits shown as 10, stored as 9 since another desk used one: a box still
    // reading 10 keeps 9, while 12 typed over it writes 12 and is audited as 9 to 12. Without
    // `shown`, the typed values are written as they are.
    if (k.shown) {
        if (typedExpiry == k.shown->expires.trimmed()) {
            newExpiry = oldExpiry;
            expiry = m->expires;
        }
        if (k.points.trimmed() == k.shown->points.trimmed()) points = m->points;
        if (k.visits.trimmed() == k.shown->visits.trimmed()) visits = m->remaining;
    }
    // An invalid date is written as null, which clears the stored expiry.
    data::updateMember(c, card, {{QStringLiteral("到期日期"), expiry.isValid() ? QVariant(expiry) : QVariant()},
                                 {QStringLiteral("会员积分"), *points},
                                 {QStringLiteral("有效次数"), *visits}});
    // Compared with the row read in this transaction, not with what the dialog showed. Points
    // raised from 100 to 150 give "会员积分:由100修改为150."; a remark is appended even when no value
    // changed.
    QString bz;
    if (newExpiry != oldExpiry) bz += "到期日期:由" + oldExpiry + "修改为" + newExpiry + ".";
    if (*points != m->points) bz += "会员积分:由" + QString::number(m->points) + "修改为" + QString::number(*points) + ".";
    if (*visits != m->remaining)
        bz += "有效次数:由" + QString::number(m->remaining) + "修改为" + QString::number(*visits) + ".";
    if (!k.remark.trimmed().isEmpty()) bz += k.remark.trimmed() + ".";
    // With no change and no remark there is no audit row, and the caller gets an empty text. The
    // three amounts are zero, as no money moves.
    if (!bz.isEmpty()) {
        data::insertTopUp(c, {Clock::now(), card, m->name, Money(), Money(), Money(), QStringLiteral("自定义修改"),
                              QString(""), operatorName, bz});
    }
    const QString changed = data::changesText({{QStringLiteral("到期日期"), m->expires, expiry},
                                               {QStringLiteral("会员积分"), m->points, *points},
                                               {QStringLiteral("有效次数"), m->remaining, *visits}});
    QString what = QStringLiteral("调整其它信息");
    if (!changed.isEmpty()) what += QStringLiteral("；") + changed;
    if (!k.remark.trimmed().isEmpty()) what += QStringLiteral("；说明：") + k.remark.trimmed();
    // Unlike the audit row, this entry is written even when nothing changed.
    data::logOperation(c, data::logcat::kEdit, card, what, operatorName);
    tx.commit();
    return O::ok(bz);
}

} // namespace velmo::members
