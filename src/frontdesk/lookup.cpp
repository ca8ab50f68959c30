#include "frontdesk/lookup.h"

#include "data/schema.h"
#include "platform/clock.h"
#include "platform/db/transaction.h"
#include "reminders/eventdue.h"

#include <QFileInfo>

namespace velmo::frontdesk {

QStringList MemberView::labels() const {
    return {Label25, Label26, Label27, Label28, Label29, Label30, Label31, Label32, Label33, Label34,
            Label35, Label36, Label37, Label38, Label39, Label40, Label41, Label42, Label43};
}

QString timeWindowText(bool hasWindow, int windowType, const QString& from, const QString& to,
                       const QString& weekdays) {
    if (!hasWindow) return QString();
    if (windowType == 1) return from + QStringLiteral(" 至 ") + to;
    if (windowType == 2) {
        static const QString names = QStringLiteral("一二三四五六七");
        QString out;
        for (int i = 0; i < 7 && i < weekdays.size(); ++i)
            if (weekdays[i] == u'1') out += names[i];
        return out;
    }
    return QString();
}

namespace {

// A stored date shown "yyyy-MM-dd"; a text that is no date is shown as stored.
QString dateLabel(const QVariant& v) {
    if (v.isNull()) return QString();
    const QString t = v.toString().trimmed();
    const QDate d = Clock::parseDate(t);
    return d.isValid() ? Clock::dateText(d) : t;
}

QString dateTimeLabel(const QVariant& v) {
    if (v.isNull()) return QString();
    const QString t = v.toString().trimmed();
    const QDateTime d = Clock::parseDateTime(t);
    return d.isValid() ? Clock::dateTimeText(d) : t;
}

} // namespace

void MemberLookup::reopen(db::Dataset& ds, const char* name, const QString& card, LookupResult& r) {
    ds.close();
    ds.setParam("hykh", card);
    ds.open();
    r.reopened << QString::fromLatin1(name);
}

LookupResult MemberLookup::lookup(const QString& typedCard) {
    LookupResult r;
    const QString card = typedCard.trimmed();
    if (card.isEmpty()) return r;

    db::Connection& c = dm_.mainADOC();
    db::Dataset& m = dm_.ADOQ_hykhxx;
    m.close();
    m.setParam("hykh", card);
    m.open();
    if (!m.found()) {
        r.outcome = LookupResult::Outcome::NotFound;
        r.message = notFoundText();
        return r;
    }
    r.outcome = LookupResult::Outcome::Shown;

    const reminders::ReminderLeads leads = reminders::readReminderLeads(c);
    r.unattended = db::Query::scalar(c, "select [无人值守] from [其它设置]").toLongLong() != 0;
    const QDate today = Clock::today();
    MemberView& v = r.view;

    const QString photo = m.text(0, "会员照片");
    if (!photo.isEmpty() && QFileInfo::exists(photo)) v.photoPath = photo;

    // The stored card number, so the member on display is the row's own key.
    v.Label25 = m.text(0, "会员卡号");
    v.Label26 = m.text(0, "会员姓名");
    v.Label27 = m.text(0, "会员类型");
    v.Label28 = m.text(0, "会员状态");
    v.Label29 = QString::number(m.integer(0, "刷卡次数")) + QStringLiteral("次");
    v.Label30 = m.money(0, "卡内余额").toYuanText();
    v.Label31 = QString::number(m.integer(0, "会员积分")) + QStringLiteral("分");
    v.Label32 = QString::number(m.integer(0, "有效次数")) + QStringLiteral("次");
    v.Label33 = dateLabel(m.value(0, "开卡日期"));
    v.Label34 = dateLabel(m.value(0, "到期日期"));
    v.Label37 = m.text(0, "健身教练");
    v.Label38 = m.text(0, "会籍顾问");
    v.Label39 = m.text(0, "衣柜编号");
    v.Label41 = m.text(0, "移动电话");
    v.Label42 = m.text(0, "固定电话");

    const reminders::MemberFacts facts{v.Label25, m.text(0, "会员生日"), m.text(0, "到期日期"),
                                       v.Label28};
    const bool notActivated = m.value(0, "开卡日期").isNull() || m.text(0, "开卡日期").trimmed().isEmpty();
    const QDate expiry = Clock::parseDate(facts.expiry);

    db::Dataset& type = dm_.ADOQ_hyklxxx;
    type.close();
    type.setParam("lxmc", v.Label27);
    type.open();
    if (type.found())
        v.Label35 = timeWindowText(type.boolean(0, "是否有时间段"), static_cast<int>(type.integer(0, "时间段类型")),
                                   type.text(0, "时间1"), type.text(0, "时间2"), type.text(0, "时间3"));

    // Ascending by time: the newest visit is the last row, and the visit list
    // below is numbered from the same rows.
    db::Dataset& visits = dm_.ADOQ_hydjxx;
    visits.close();
    visits.setParam("hykh", v.Label25);
    visits.open();
    const int nVisits = visits.recordCount();
    if (nVisits > 0) v.Label36 = dateTimeLabel(visits.value(nVisits - 1, "登记时间"));

    QDate lockerEnd;
    if (!v.Label39.isEmpty()) {
        db::Dataset& locker = dm_.ADOQ_ygbhxx;
        locker.close();
        locker.setParam("ygbh", v.Label39);
        locker.open();
        if (locker.found()) {
            v.Label40 = dateLabel(locker.value(0, "到期日期"));
            lockerEnd = Clock::parseDate(v.Label40);
            // A day rental ends today by design: not yet a locker to renew.
            if (locker.boolean(0, "临时出租") && lockerEnd == today) lockerEnd = QDate();
        }
    }

    // Notice line, its parts in a fixed order.
    QString notice;
    if (notActivated) notice += QStringLiteral("该会员还未开卡，首次登记时间为开卡时间。");
    if (expiry.isValid()) {
        if (today < expiry) {
            if (today.daysTo(expiry) <= leads.member) notice += QStringLiteral("该会员快要到期，请即时续费。");
        } else {
            notice += QStringLiteral("该会员已经到期，请续费。");
        }
    }
    {
        db::Query q(c, "select [开始日期],[结束日期] from [会员请假] where [会员卡号]=:hykh order by [编号]");
        q.bind("hykh", v.Label25);
        while (q.next()) {
            const QDate from = Clock::parseDate(q.text("开始日期"));
            const QDate to = Clock::parseDate(q.text("结束日期"));
            if (from.isValid() && to.isValid() && from <= today && today <= to) {
                notice += QStringLiteral("该会员今天请假，请假日期为") + Clock::dateText(from) +
                          QStringLiteral(" 至 ") + Clock::dateText(to) + QStringLiteral("。");
                break;
            }
        }
    }
    if (lockerEnd.isValid()) {
        if (today >= lockerEnd) notice += QStringLiteral("该衣柜已经到期，请续租。");
        else if (today.daysTo(lockerEnd) <= leads.locker) notice += QStringLiteral("该衣柜快要到期，请即时续租。");
    }
    v.Label43 = notice;

    reopen(dm_.ADOQ_hyczjl, "ADOQ_hyczjl", v.Label25, r);
    reopen(dm_.ADOQ_sjhzjl, "ADOQ_sjhzjl", v.Label25, r);
    reopen(dm_.ADOQ_xfsjjl, "ADOQ_xfsjjl", v.Label25, r);
    reopen(dm_.ADOQ_hyqjhykh, "ADOQ_hyqjhykh", v.Label25, r);

    // Both work tables change together or not at all.
    const auto reminderRows = reminders::memberReminderRows(c, facts, today, leads);
    {
        db::Transaction t(c);
        reminders::writeMemberReminders(c, reminderRows);
        db::Query::run(c, "delete from [临时会员登记]");
        db::Query ins(c, "insert into [临时会员登记] ([序号],[登记时间],[操作员],[编号]) "
                         "values(:xh,:djsj,:czy,:bh)");
        for (int i = 0; i < nVisits; ++i) {
            ins.bind("xh", i + 1)
                .bind("djsj", visits.value(i, "登记时间"))
                .bind("czy", visits.value(i, "操作员"))
                .bind("bh", visits.value(i, "编号"));
            ins.exec();
        }
        t.commit();
    }
    dm_.ADODS_hytx.reopen();
    r.reopened << QStringLiteral("ADODS_hytx");
    dm_.ADODS_tmphydj.reopen();
    r.reopened << QStringLiteral("ADODS_tmphydj");

    reopen(dm_.ADOQ_hyxf, "ADOQ_hyxf", v.Label25, r);
    reopen(dm_.ADOQ_dhsp, "ADOQ_dhsp", v.Label25, r);
    return r;
}

LookupResult MemberLookup::clear() {
    LookupResult r;
    const QString nobody = data::kNobody;
    reopen(dm_.ADOQ_hyczjl, "ADOQ_hyczjl", nobody, r);
    reopen(dm_.ADOQ_sjhzjl, "ADOQ_sjhzjl", nobody, r);
    reopen(dm_.ADOQ_xfsjjl, "ADOQ_xfsjjl", nobody, r);
    reopen(dm_.ADOQ_hyqjhykh, "ADOQ_hyqjhykh", nobody, r);
    reopen(dm_.ADOQ_hyxf, "ADOQ_hyxf", nobody, r);
    reopen(dm_.ADOQ_dhsp, "ADOQ_dhsp", nobody, r);
    db::Connection& c = dm_.mainADOC();
    {
        db::Transaction t(c);
        db::Query::run(c, "delete from [会员提醒]");
        db::Query::run(c, "delete from [临时会员登记]");
        t.commit();
    }
    dm_.ADODS_hytx.reopen();
    r.reopened << QStringLiteral("ADODS_hytx");
    dm_.ADODS_tmphydj.reopen();
    r.reopened << QStringLiteral("ADODS_tmphydj");
    return r;
}

} // namespace velmo::frontdesk
