/*
 * Creates, deletes and shortens rows of [会员请假] and shifts the member's expiry date to match. Each
 * of the three writing functions reads the leave or the member inside a transaction and returns
 * any refusal before its first write. It then stores the row, the expiry and a log entry, and
 * commits last, so the three change together. Deleting and ending share giveBackDays, which
 * decides whether the expiry had been moved at all, and both take a snapshot of the member first
 * so that the log can compare.
 */
#include "leave/leave.h"

#include "data/auditlog.h"

#include "data/member.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::leave {

using namespace leave_text;

QString leave_text::overlap(const QDate& latestEnd) {
    return QStringLiteral("该会员的假期还没完，在假期内不能重复请假。\n该会员的请假到期时间为：") +
           Clock::dateText(latestEnd) + QStringLiteral("！");
}

// The end day is not counted: 1 March to 11 March gives 10, and a leave that starts and ends on
// the same day gives 0.
qint64 leaveLength(const QDate& from, const QDate& until) { return from.daysTo(until); }

std::optional<LeaveRow> leaveById(db::Connection& c, qint64 id) {
    db::Query q(c, "select * from [会员请假] where [编号]=:bh");
    q.bind("bh", id);
    if (!q.next()) return std::nullopt;
    LeaveRow r;
    r.id = q.integer("编号");
    r.card = q.text("会员卡号");
    r.name = q.text("会员姓名");
    r.type = q.text("会员类型");
    r.phones = q.text("联系电话");
    // The three dates are read as text and parsed. giveBackDays tests `registered` for validity
    // before comparing it, and without a valid one it takes nothing back.
    r.registered = Clock::parseDate(q.text("请假日期"));
    r.from = Clock::parseDate(q.text("开始日期"));
    r.until = Clock::parseDate(q.text("结束日期"));
    r.days = q.integer("请假天数");
    r.operatorName = q.text("操作员");
    r.remark = q.text("备注");
    return r;
}

namespace {

// Takes `days` off the expiry of the member of `row`, when the leave had
// moved it: the card was opened on or before the day the leave was
// registered and has an expiry. A member gone meanwhile changes nothing.
LeaveChange giveBackDays(db::Connection& c, const LeaveRow& row, qint64 days) {
    LeaveChange out;
    out.card = row.card;
    const auto m = data::readMember(c, row.card);
    if (!m) return out;
    // Set before the checks, so the early returns below still report the member's current expiry
    // with expiryMoved left false.
    out.expires = m->expires;
    // A card opened on the registration day itself counts as moved; one opened a day later does
    // not.
    const bool moved = m->hasExpiry() && m->isOpened() && row.registered.isValid() && m->opened <= row.registered;
    // Zero days arise when a member returns exactly on the planned end; the member row is then
    // left unwritten.
    if (!moved || days == 0) return out;
    const auto back = checked::addDays(m->expires, -days);
    if (!back) return out;
    data::updateMember(c, row.card, {{"到期日期", *back}});
    out.expires = *back;
    out.expiryMoved = true;
    return out;
}

} // namespace

LeaveOutcome<LeaveDone> registerLeave(db::Connection& c, const QString& operatorName, const LeaveRequest& r) {
    using R = LeaveOutcome<LeaveDone>;
    const QString card = r.card.trimmed();
    if (card.isEmpty()) return R::refused(kNoMember, Icon::Warning, LeaveField::Card);
    // Equal dates pass, giving a leave of 0 days that leaves the expiry where it was.
    if (!r.from.isValid() || !r.until.isValid() || r.from > r.until)
        return R::refused(kStartAfterEnd, Icon::Warning, LeaveField::Start);
    const qint64 days = leaveLength(r.from, r.until);

    db::Transaction t(c);
    const auto m = data::readMember(c, card);
    if (!m) return R::gone(kUnknownCard);
    {
        // Only the latest end is compared, so a new leave cannot be placed before an existing one.
        // With a leave ending on 20 May, a start on 10 May is refused whatever its end, while a
        // start on 20 May passes.
        db::Query latest(c, "select [结束日期] from [会员请假] where [会员卡号]=:hykh order by [结束日期] DESC");
        latest.bind("hykh", m->card);
        if (latest.next()) {
            const QDate end = Clock::parseDate(latest.text("结束日期"));
            if (end.isValid() && end > r.from) return R::refused(overlap(end), Icon::Warning, LeaveField::Start);
        }
    }
    LeaveDone out;
    out.card = m->card;
    out.days = days;
    out.expires = m->expires;
    if (m->hasExpiry()) {
        // Worked out before the insert, so an expiry beyond the range is refused with nothing
        // written. An expiry of 31 December and a 10-day leave give 10 January.
        const auto later = checked::addDays(m->expires, days);
        if (!later) return R::refused(kTooLate, Icon::Warning, LeaveField::End);
        out.expires = *later;
    }
    QString phones = m->mobile + ';' + m->phone;
    db::Query::run(c,
                   "insert into [会员请假] ([会员卡号],[会员姓名],[会员类型],[联系电话],[请假日期],[开始日期],"
                   "[结束日期],[请假天数],[操作员],[备注]) values(:hykh,:hyxm,:hylx,:lxdh,:qjrq,:ksrq,:jsrq,:qjts,:czy,:bz)",
                   {{"hykh", m->card},
                    {"hyxm", m->name},
                    {"hylx", m->type},
                    {"lxdh", phones},
                    {"qjrq", Clock::todayText()},
                    {"ksrq", Clock::dateText(r.from)},
                    {"jsrq", Clock::dateText(r.until)},
                    {"qjts", days},
                    {"czy", operatorName},
                    {"bz", r.remark.trimmed()}});
    // Read straight after the insert, before later statements on this connection can change the
    // last id. The log text below needs it too.
    out.id = c.lastInsertId();
    if (m->hasExpiry()) data::updateMember(c, m->card, {{"到期日期", out.expires}});
    data::noteMemberChanged(c, m->card);
    QString what = QStringLiteral("会员请假（编号 %1）：%2 至 %3，%4 天").arg(out.id).arg(Clock::dateText(r.from),
                                                                             Clock::dateText(r.until)).arg(days);
    // The expiry part joins the log text only when changesText returns something.
    const QString moved = data::changesText({{QStringLiteral("到期日期"), m->expires, out.expires}});
    if (!moved.isEmpty()) what += QStringLiteral("；") + moved;
    data::logOperation(c, data::logcat::kLeave, m->card, what, operatorName);
    t.commit();
    return R::ok(out);
}

LeaveOutcome<LeaveChange> deleteLeave(db::Connection& c, qint64 leaveId) {
    using R = LeaveOutcome<LeaveChange>;
    db::Transaction t(c);
    const auto row = leaveById(c, leaveId);
    if (!row) return R::refused(QString());
    // LeaveDesk checks this before asking for confirmation, but the day may change while the
    // question is open, so the rule is tested again inside the transaction.
    if (!row->plannedOn(Clock::today())) return R::refused(kStarted);
    // Must come before giveBackDays, which may update the member; a later snapshot would already
    // hold the new expiry and the log would miss the change.
    const QVariantMap before = data::memberSnapshot(c, row->card);
    // The days come from the two dates, not from the stored count in row->days, which is used for
    // the log text alone.
    const LeaveChange out = giveBackDays(c, *row, leaveLength(row->from, row->until));
    db::Query::run(c, "delete from [会员请假] where [编号]=:bh", {{"bh", leaveId}});
    data::noteMemberChanged(c, row->card);
    data::logMemberChange(c, data::logcat::kDelete, row->card,
                          QStringLiteral("删除请假记录（编号 %1）：%2 至 %3，%4 天").arg(leaveId)
                              .arg(Clock::dateText(row->from), Clock::dateText(row->until)).arg(row->days),
                          before);
    t.commit();
    return R::ok(out);
}

// A leave that ends today is already refused. Whether it has begun is not tested here; endLeave
// compares the return date with the start instead.
QString endRefusal(const LeaveRow& row, const QDate& today) { return row.endableOn(today) ? QString() : kOver; }

LeaveOutcome<LeaveChange> endLeave(db::Connection& c, qint64 leaveId, const QDate& returnDate) {
    using R = LeaveOutcome<LeaveChange>;
    db::Transaction t(c);
    const auto row = leaveById(c, leaveId);
    if (!row) return R::refused(QString());
    if (const QString no = endRefusal(*row, Clock::today()); !no.isEmpty()) return R::refused(no);
    if (!returnDate.isValid() || returnDate < row->from)
        return R::refused(kReturnBeforeStart, Icon::Warning, LeaveField::Return);
    if (returnDate > row->until) return R::refused(kReturnAfterEnd, Icon::Warning, LeaveField::Return);
    const QVariantMap before = data::memberSnapshot(c, row->card);
    db::Query::run(c, "update [会员请假] set [结束日期]=:jsrq,[请假天数]=:qjts where [编号]=:bh",
                   {{"jsrq", Clock::dateText(returnDate)}, {"qjts", leaveLength(row->from, returnDate)},
                    {"bh", leaveId}});
    // `row` still holds the values read before the update, and both this length and the log text
    // need the old end. For a leave from 1 to 31 May with a return on 11 May, the row now says 10
    // days and the other 20 come off the expiry.
    const LeaveChange out = giveBackDays(c, *row, leaveLength(returnDate, row->until));
    data::noteMemberChanged(c, row->card);
    data::logMemberChange(c, data::logcat::kLeave, row->card,
                          QStringLiteral("会员销假（请假编号 %1）；结束日期：%2 → %3").arg(leaveId)
                              .arg(Clock::dateText(row->until), Clock::dateText(returnDate)),
                          before);
    t.commit();
    return R::ok(out);
}

} // namespace velmo::leave
