/*
 * Decides whether a member may check in, and records or deletes visits, working on the database
 * rows as they stand at the call. load() combines the member row with its card type, check()
 * judges that snapshot, and record() does both again inside its own transaction before it
 * activates the card, inserts the visit and counts it. deleteVisit() takes the counters back in
 * the same manner. Before committing, both refill the visit work table through rebuildVisitList(),
 * so the table holds the member handled last. notice() only reads, and gathers the reminder lines.
 */
#include "frontdesk/checkin.h"

#include "data/auditlog.h"

#include "classes/booking.h"
#include "data/cardtype.h"
#include "data/settingrows.h"
#include "data/member.h"
#include "data/schema.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "reminders/birthday.h"
#include "reminders/eventdue.h"
#include "reminders/smsservice.h"

namespace velmo::frontdesk {

using namespace checkin_text;

namespace {

bool activated(const MemberCard& m) { return m.opened.isValid(); }

// "hh:mm" as the window compares it; "8:00" typed without the leading zero
// would otherwise sort after "10:00".
QString clockText(const QString& t) {
    // Four characters are read with a one-digit hour, so "8:00" becomes "08:00". Text that is no
    // valid time comes back trimmed but otherwise unchanged, and check() then compares it as a
    // plain string.
    const QString s = t.trimmed();
    const QTime time = QTime::fromString(s, s.size() == 4 ? "h:mm" : "hh:mm");
    return time.isValid() ? time.toString("hh:mm") : s;
}

} // namespace

CheckIn::CheckIn(data::TqelvoDMForm& dm, QString operatorName) : dm_(dm), operator_(std::move(operatorName)) {}

std::optional<MemberCard> CheckIn::load(const QString& card) {
    db::Connection& c = dm_.mainADOC();
    const auto row = data::readMember(c, card);
    if (!row) return std::nullopt;
    MemberCard m;
    m.card = row->card;
    m.name = row->name;
    m.type = row->type;
    m.state = row->state;
    m.coach = row->coach;
    m.mobile = row->mobile;
    m.photo = row->photo;
    m.birthday = row->birthday;
    m.opened = row->opened;
    m.expires = row->expires;
    m.visits = row->visits;
    m.remaining = row->remaining;
    m.validDays = row->validDays;
    // When the type name is not found, the defaults of MemberCard stay: no count limit and no time
    // window, so check() skips both rules for this member.
    if (const auto t = data::findCardType(c, m.type)) {
        m.typeFound = true;
        m.countLimited = t->countLimited();
        m.hasWindow = t->hasWindow;
        m.windowType = t->windowKind;
        m.from = clockText(t->time1);
        m.to = clockText(t->time2);
        m.weekdays = t->time3;
    }
    return m;
}

std::optional<Refusal> CheckIn::check(const MemberCard& m, const QDateTime& now) {
    const QDate today = now.date();
    if (m.state == data::words::kMemberDisabled) return Refusal{kDisabled};
    // The expiry date is itself the first blocked day: a card that expires on 8 March is refused
    // on 8 March and was last good on 7 March.
    if (m.expires.isValid() && today >= m.expires) return Refusal{kExpired};

    // Any leave row covering today blocks, whichever comes first in the table.
    const QVariant onLeave = db::Query::scalar(
        dm_.mainADOC(),
        "select count(*) from [会员请假] where [会员卡号]=:hykh and [开始日期]<:rq2 and [结束日期]>=:rq1",
        {{"hykh", m.card}, {"rq1", Clock::dateText(today)}, {"rq2", Clock::dateText(today.addDays(1))}});
    if (onLeave.toInt() > 0) return Refusal{kOnLeave};

    // This asks for one visit only. A class that takes more is checked separately in record().
    if (m.countLimited && m.remaining < 1) return Refusal{kNoVisitsLeft};

    if (m.typeFound && m.hasWindow) {
        const QString hhmm = now.toString("hh:mm");
        // Both ends belong to the window, and fixed-width "hh:mm" strings sort like times: from
        // 08:00 to 10:00 admits 10:00 and refuses 10:01.
        if (m.windowType == 1 && (hhmm < m.from || hhmm > m.to)) return Refusal{kOutsideWindow};
        if (m.windowType == 2) {
            const int pos = today.dayOfWeek() - 1;   // Monday first
            // Only a '0' at the day's position blocks; a day past the end of a short string is
            // allowed. With "1111100" a Saturday gives position 5 and is refused.
            if (pos < m.weekdays.size() && m.weekdays.at(pos) == '0') return Refusal{kOutsideWindow};
        }
    }
    return std::nullopt;
}

std::optional<Refusal> CheckIn::check(const QString& card) {
    const auto m = load(card);
    if (!m) return Refusal::gone(kUnknownCard);
    return check(*m, Clock::now());
}

QString CheckIn::notice(const MemberCard& m) {
    db::Connection& c = dm_.mainADOC();
    const QDate today = Clock::today();
    QString text;

    const reminders::ReminderLeads leads = reminders::readReminderLeads(c);
    if (const auto d = reminders::birthdayDaysAhead(m.birthday, today, leads.birthday))
        text += (*d == 0 ? QStringLiteral("该会员今天过生日。")
                         : QStringLiteral("该会员的生日 %1 快到了。").arg(m.birthday)) + '\n';

    if (m.expires.isValid()) {
        const qint64 left = today.daysTo(m.expires);
        // Zero or fewer days left adds no line here, because check() then reports the card as
        // expired at the end of the notice.
        if (left > 0 && left <= leads.member)
            text += QStringLiteral("该会员还有%1天到期，请及时续费！\n").arg(left);
    }

    {
        db::Query q(c, "select [到期日期] from [衣柜设置] where [会员卡号]=:hykh and [状态]=:zt "
                       "and [临时出租]=0 order by [编号]");
        q.bind("hykh", m.card).bind("zt", data::words::kLockerRented);
        // Only the first matching locker, the one with the lowest number, is reported.
        if (q.next()) {
            const QDate until = Clock::parseDate(q.text("到期日期"));
            if (until.isValid()) {
                const qint64 left = today.daysTo(until);
                // There is no lower bound, so overdue lockers are reported too. With a lead of 7,
                // 5 days left prints the count, while 0 or -3 prints the overdue line.
                if (left <= leads.locker)
                    text += left > 0 ? QStringLiteral("该会员的衣柜还有%1天到期，请及时续费！\n").arg(left)
                                     : QStringLiteral("该会员的衣柜已经到期，请续费！\n");
            }
        }
    }

    {
        db::Query q(c, "select [提醒类型],[提醒时间],[提醒内容] from [事件提醒] where [会员卡号]=:hykh order by [编号]");
        q.bind("hykh", m.card);
        while (q.next()) {
            if (reminders::eventDueToday(int(q.integer("提醒类型")), q.text("提醒时间"), today))
                text += QStringLiteral("该会员 %1 %2！\n").arg(q.text("提醒时间"), q.text("提醒内容"));
        }
    }

    if (const auto refusal = check(m, Clock::now()))
        text += '\n' + refusal->text;
    else if (!activated(m))
        text += '\n' + kNotActivated;
    return text;
}

Outcome<RecordedVisit> CheckIn::record(const QString& card, qint64 classBooking) {
    using Result = Outcome<RecordedVisit>;
    db::Connection& c = dm_.mainADOC();
    // One moment serves the checks, the visit row and the attendance mark. deleteVisit() later
    // looks the attendance up by the card and the time stored in that row, so the two must not
    // differ.
    const QDateTime now = Clock::now();
    const QDate today = now.date();

    // Opened before the member is read, so that the checks and the writes belong together. A
    // return before commit() leaves nothing of the visit committed, even once rows were written.
    db::Transaction t(c);
    auto m = load(card);
    if (!m) return Result::gone(kUnknownCard);
    // A class gives its own number of visits; the checks below then ask for that many.
    std::optional<classes::ClassOffer> offer;
    if (classBooking != 0) {
        offer = classes::offerOf(c, classBooking, now, data::readOtherSettings(c).classCheckInLead);
        if (!offer) return Result::refused(kClassGone);
    }
    const qint64 draw = offer ? offer->draw : 1;
    if (auto refusal = check(*m, now)) return Result::refused(*refusal);
    // check() is satisfied with one visit left, so a class that takes 3 would pass there on a card
    // holding 2; it is refused here.
    if (m->countLimited && m->remaining < draw) return Result::refused(kNoVisitsLeft);

    RecordedVisit v;
    v.card = m->card;
    v.name = m->name;
    v.type = m->type;
    v.coach = m->coach;
    v.mobile = m->mobile;
    v.operatorName = operator_;
    v.at = now;
    v.countLimited = m->countLimited;
    v.opened = m->opened;
    v.expires = m->expires;

    if (!activated(*m)) {
        // The first visit starts the validity period.
        v.activated = true;
        v.opened = today;
        // Zero valid days leave the expiry date as it was. Otherwise 30 days from 1 March give 31
        // March, the first refused day, so the member can use exactly 30 days.
        if (m->validDays != 0) {
            const auto until = checked::addDays(today, m->validDays);
            if (!until) return Result::refused(kDateTooLate);
            v.expires = *until;
        }
        data::updateMember(c, v.card, {{"开卡日期", v.opened}, {"到期日期", v.expires}});
    }

    db::Query::run(c,
                   "insert into [会员登记] ([会员卡号],[会员姓名],[会员类型],[教练姓名],[上课次数],[登记时间],[操作员]) "
                   "values(:hykh,:hyxm,:hylx,:jlxm,1,:djsj,:czy)",
                   {{"hykh", v.card}, {"hyxm", v.name}, {"hylx", v.type}, {"jlxm", v.coach},
                    {"djsj", Clock::dateTimeText(now)}, {"czy", operator_}});
    v.id = c.lastInsertId();
    if (offer) {
        // The booking may no longer be open to marking. The visit row is already inserted at this
        // point, and leaving without commit() drops it again.
        if (!classes::markAttended(c, offer->bookingId, now)) return Result::refused(kClassGone);
        v.className = offer->text();
    }

    v.visits = m->visits + 1;
    // The class's draw counts against the remaining visits only; the visit counter above rises by
    // one regardless. With 10 visits, 8 remaining and a draw of 2, the card ends at 11 and 6.
    v.remaining = m->countLimited ? m->remaining - draw : m->remaining;
    data::updateMember(c, v.card, {{"刷卡次数", v.visits}, {"有效次数", v.remaining}});

    rebuildVisitList(v.card);
    const QString what = QStringLiteral("会员登记（登记编号 %1%2）").arg(v.id).arg(offer ? QStringLiteral("，团课：") + v.className : QString());
    const QString changed = data::changesText({{QStringLiteral("开卡日期"), m->opened, v.opened},
                                               {QStringLiteral("到期日期"), m->expires, v.expires},
                                               {QStringLiteral("刷卡次数"), m->visits, v.visits},
                                               {QStringLiteral("有效次数"), m->remaining, v.remaining}});
    // Logged inside the transaction, so a visit and its log entry are committed together or not at
    // all.
    data::logOperation(c, data::logcat::kVisit, v.card, changed.isEmpty() ? what : what + QStringLiteral("；") + changed,
                       operator_);
    t.commit();
    return Result::ok(v);
}

Outcome<DeletedVisit> CheckIn::deleteVisit(qint64 visitId) {
    using Result = Outcome<DeletedVisit>;
    if (operator_ != data::kSuperUser) return Result::refused(kSuperUserOnly, Icon::Error);
    db::Connection& c = dm_.mainADOC();

    db::Transaction t(c);
    db::Query visit(c, "select [会员卡号],[登记时间] from [会员登记] where [编号]=:bh");
    visit.bind("bh", visitId);
    if (!visit.next()) return Result::refused(QString());   // gone meanwhile: nothing to do
    const QString card = visit.text("会员卡号");
    const QString at = visit.text("登记时间");
    // The card number and time were copied out above, so the query can be released before the rows
    // it read are changed.
    visit.reset();
    // A check-in into a class gives back the class's visits and its place.
    const qint64 drew = classes::undoAttendance(c, card, at).value_or(1);
    // Read inside the transaction, so the counters below are worked out from the current row and
    // not from what a window shows.
    const auto m = load(card);
    if (!m) return Result::gone(kUnknownCard);

    DeletedVisit d;
    d.card = m->card;
    d.countLimited = m->countLimited;
    // A counter never goes below zero, whatever older data holds.
    d.visits = std::max<qint64>(0, m->visits - 1);
    // Gives back what was taken: the class's draw, or 1 for a plain visit. A card without a count
    // limit had nothing deducted, so its number stays.
    d.remaining = m->countLimited ? m->remaining + drew : m->remaining;
    data::updateMember(c, d.card, {{"刷卡次数", d.visits}, {"有效次数", d.remaining}});
    db::Query::run(c, "delete from [会员登记] where [编号]=:bh", {{"bh", visitId}});
    rebuildVisitList(d.card);
    data::logOperation(c, data::logcat::kDelete, d.card,
                       QStringLiteral("删除登记记录（登记编号 %1，登记时间 %2）；").arg(visitId).arg(at) +
                           data::changesText({{QStringLiteral("刷卡次数"), m->visits, d.visits},
                                              {QStringLiteral("有效次数"), m->remaining, d.remaining}}),
                       operator_);
    t.commit();
    return Result::ok(d);
}

void CheckIn::rebuildVisitList(const QString& card) {
    db::Connection& c = dm_.mainADOC();
    db::Transaction t(c);
    // The table is emptied whole, not per member: it serves one member at a time, and an unknown
    // card number leaves it empty.
    db::Query::run(c, "delete from [临时会员登记]");
    db::Query rows(c, "select [编号],[登记时间],[操作员] from [会员登记] where [会员卡号]=:hykh "
                      "order by [登记时间],[编号]");
    rows.bind("hykh", card);
    db::Query ins(c, "insert into [临时会员登记] ([序号],[登记时间],[操作员],[编号]) values(:xh,:djsj,:czy,:bh)");
    int n = 0;
    while (rows.next()) {
        ins.bind("xh", ++n);
        ins.bind("djsj", rows.value("登记时间"));
        ins.bind("czy", rows.value("操作员"));
        ins.bind("bh", rows.value("编号"));
        ins.exec();
    }
    t.commit();
}

QString checkInSmsText(const QString& name, const QString& card, const QDateTime& at, const QString& signature) {
    // A check-in has no amount, so a default Money fills that argument.
    return reminders::SmsService::notificationText(reminders::SmsEvent::CheckIn, name, card, Money(), signature, at);
}

} // namespace velmo::frontdesk
