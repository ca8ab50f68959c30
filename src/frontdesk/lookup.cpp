#include "frontdesk/lookup.h"

#include "data/cardtype.h"
#include "data/member.h"
#include "data/settingrows.h"
#include "data/words.h"
#include "platform/clock.h"
#include "platform/db/dialect.h"
#include "platform/db/transaction.h"
#include "reminders/eventdue.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace velmo::frontdesk {

// The position in the list follows the label number: index 0 is Label25 and index 18 is Label43. A
// new label must keep that order.
QStringList MemberView::labels() const {
    return {Label25, Label26, Label27, Label28, Label29, Label30, Label31, Label32, Label33, Label34,
            Label35, Label36, Label37, Label38, Label39, Label40, Label41, Label42, Label43};
}

// Type 1 joins the two times, so "08:00" and "12:00" give "08:00 至 12:00". Type 2 reads one flag
// per weekday, so "1010100" gives "一三五". No window or another type gives an empty text.
QString timeWindowText(bool hasWindow, int windowType, const QString& from, const QString& to,
                       const QString& weekdays) {
    if (!hasWindow) return QString();
    if (windowType == 1) return from + QStringLiteral(" 至 ") + to;
    if (windowType == 2) {
        static const QString names = QStringLiteral("一二三四五六七");
        QString out;
        // Bounded by both 7 and the stored length: a shorter text simply lists no further days,
        // and extra characters are ignored.
        for (int i = 0; i < 7 && i < weekdays.size(); ++i)
            if (weekdays[i] == u'1') out += names[i];
        return out;
    }
    return QString();
}

namespace {

// A stored date shown "yyyy-MM-dd"; a text that is no date is shown as stored.
QString dateLabel(const QString& stored) {
    const QString t = stored.trimmed();
    const QDate d = Clock::parseDate(t);
    return d.isValid() ? Clock::dateText(d) : t;
}

// Works like dateLabel for a column value with a time part; a null column gives an empty label.
QString dateTimeLabel(const QVariant& v) {
    if (v.isNull()) return QString();
    const QString t = v.toString().trimmed();
    const QDateTime d = Clock::parseDateTime(t);
    return d.isValid() ? Clock::dateTimeText(d) : t;
}

const char* const kClearVisitsSql = "delete from [临时会员登记]";

// Takes the statement from the dataset itself, so the read sent ahead carries the same SQL that
// opening the dataset will run.
db::Ahead datasetRead(const db::Dataset& ds, const char* param, const QString& value) {
    return {ds.sql(), {{QString::fromLatin1(param), value}}};
}

// The server's visit list statement: every row in one statement, each column
// as one array parameter, so the rows travel once whatever their number.
std::vector<db::Ahead> visitListInserts(db::Dataset& visits, int nVisits) {
    if (nVisits == 0) return {};
    QVariantList numbers, times, operators, keys;
    // Column positions are looked up once, outside the loop over the rows.
    const int time = visits.fieldIndex("登记时间"), op = visits.fieldIndex("操作员"), key = visits.fieldIndex("编号");
    for (int i = 0; i < nVisits; ++i) {
        numbers << i + 1;
        const db::Dataset::Row row = visits.row(i);
        times << row.value(time);
        operators << row.value(op);
        keys << row.value(key);
    }
    // unnest pairs the four arrays by position, so they must have equal length; the loop adds one
    // entry to each per visit. "select *" relies on the array order matching the column list.
    return {{QStringLiteral("insert into [临时会员登记] ([序号],[登记时间],[操作员],[编号]) select * from "
                            "unnest(:xh::bigint array,:djsj::text array,:czy::text array,:bh::bigint array)"),
             {{"xh", db::serverArray(numbers)},
              {"djsj", db::serverArray(times)},
              {"czy", db::serverArray(operators)},
              {"bh", db::serverArray(keys)}}}};
}

// The visit list rows, numbered from 1 in the list's order. On the file they
// are copied by one statement from the rows the list was read from (a
// statement per row cost more than the rest of the lookup's writes); on the
// server the rows read go in one statement (`inserts`, from visitListInserts).
void copyVisitList(db::Connection& c, const QString& card, const std::vector<db::Ahead>& inserts) {
    if (!c.isServer()) {
        // Inserted in the list's order into the emptied table, the rows take
        // consecutive row numbers, which become their numbers from 1.
        db::Query::run(c, "insert into [临时会员登记] ([登记时间],[操作员],[编号]) select [登记时间],[操作员],[编号] "
                          "from [会员登记] where [会员卡号]=:hykh order by [登记时间],[编号]",
                       {{"hykh", card}});
        db::Query::run(c, "update [临时会员登记] set [序号]=rowid-(select min(rowid) from [临时会员登记])+1");
        return;
    }
    for (const db::Ahead& a : inserts) db::Query::run(c, a.sql, a.params);
}

} // namespace

void MemberLookup::reopen(db::Dataset& ds, const char* name, const QString& card, LookupResult& r) {
    ds.setParam("hykh", card);
    ds.open();
    r.reopened << QString::fromLatin1(name);
}

LookupResult MemberLookup::lookup(const QString& typedCard) {
    LookupResult r;
    const QString card = typedCard.trimmed();
    if (card.isEmpty()) return r;

    db::Connection& c = dm_.mainADOC();
    // On the file each statement outside a transaction takes the file's lock
    // and reads its header again; the lookup's statements share one lock.
    // (On the server reads in a transaction would lock the member's row.)
    std::optional<db::Transaction> together;
    if (!c.isServer()) together.emplace(c);
    const auto m = data::readMember(c, card);
    if (!m) {
        r.outcome = LookupResult::Outcome::NotFound;
        r.message = notFoundText();
        return r;
    }
    r.outcome = LookupResult::Outcome::Shown;
    // On the server each statement is a round trip: the reads up to the work
    // tables depend only on the member row and go to the server together.
    const bool server = c.isServer();
    if (server) {
        std::vector<db::Ahead> reads{data::otherSettingsRead(), data::findCardTypeRead(m->type),
                                     datasetRead(dm_.ADOQ_hydjxx, "hykh", m->card)};
        if (!m->locker.isEmpty()) reads.push_back(datasetRead(dm_.ADOQ_ygbhxx, "ygbh", m->locker));
        for (const db::Dataset* ds : {&dm_.ADOQ_hyczjl, &dm_.ADOQ_sjhzjl, &dm_.ADOQ_xfsjjl, &dm_.ADOQ_hyqjhykh})
            reads.push_back(datasetRead(*ds, "hykh", m->card));
        for (db::Ahead& a : reminders::memberReminderReads(m->card)) reads.push_back(std::move(a));
        c.sendAhead(reads);
    }

    const data::OtherSettings settings = data::readOtherSettings(c);
    const reminders::ReminderLeads leads{settings.memberLead, settings.lockerLead, settings.birthdayLead};
    r.unattended = settings.unattended;
    const QDate today = Clock::today();
    MemberView& v = r.view;

    if (!m->photo.isEmpty() && QFileInfo::exists(m->photo)) v.photoPath = m->photo;

    // The stored card number, so the member on display is the row's own key.
    v.Label25 = m->card;
    v.Label26 = m->name;
    v.Label27 = m->type;
    v.Label28 = m->state;
    v.Label29 = QString::number(m->visits) + QStringLiteral("次");
    v.Label30 = m->balance.toYuanText();
    v.Label31 = QString::number(m->points) + QStringLiteral("分");
    v.Label32 = QString::number(m->remaining) + QStringLiteral("次");
    v.Label33 = dateLabel(m->openedText);
    v.Label34 = dateLabel(m->expiresText);
    v.Label37 = m->coach;
    v.Label38 = m->consultant;
    v.Label39 = m->locker;
    v.Label41 = m->mobile;
    v.Label42 = m->phone;

    const reminders::MemberFacts facts{v.Label25, m->birthday, m->expiresText, v.Label28};
    const bool notActivated = m->openedText.trimmed().isEmpty();
    const QDate expiry = Clock::parseDate(facts.expiry);

    if (const auto type = data::findCardType(c, v.Label27))
        v.Label35 = timeWindowText(type->hasWindow, type->windowKind, type->time1, type->time2, type->time3);

    // Ascending by time: the newest visit is the last row, and the visit list
    // below is numbered from the same rows.
    db::Dataset& visits = dm_.ADOQ_hydjxx;
    visits.setParam("hykh", v.Label25);
    visits.open();
    const int nVisits = visits.recordCount();
    if (nVisits > 0) v.Label36 = dateTimeLabel(visits.value(nVisits - 1, "登记时间"));

    QDate lockerEnd;
    if (!v.Label39.isEmpty()) {
        db::Dataset& locker = dm_.ADOQ_ygbhxx;
        locker.setParam("ygbh", v.Label39);
        locker.open();
        if (locker.found()) {
            v.Label40 = dateLabel(locker.text(0, "到期日期"));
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
    reopen(dm_.ADOQ_hyczjl, "ADOQ_hyczjl", v.Label25, r);
    reopen(dm_.ADOQ_sjhzjl, "ADOQ_sjhzjl", v.Label25, r);
    reopen(dm_.ADOQ_xfsjjl, "ADOQ_xfsjjl", v.Label25, r);
    reopen(dm_.ADOQ_hyqjhykh, "ADOQ_hyqjhykh", v.Label25, r);
    // Today's leave from the leave list just read: of those covering today, the
    // first entered (lowest number).
    {
        const db::Dataset& leaves = dm_.ADOQ_hyqjhykh;
        qint64 first = 0;
        QDate from, to;
        for (int i = 0; i < leaves.recordCount(); ++i) {
            const QDate a = Clock::parseDate(leaves.text(i, "开始日期"));
            const QDate b = Clock::parseDate(leaves.text(i, "结束日期"));
            const qint64 id = leaves.integer(i, "编号");
            if (a.isValid() && b.isValid() && a <= today && today <= b && (!from.isValid() || id < first)) {
                first = id;
                from = a;
                to = b;
            }
        }
        if (from.isValid())
            notice += QStringLiteral("该会员今天请假，请假日期为") + Clock::dateText(from) + QStringLiteral(" 至 ") +
                      Clock::dateText(to) + QStringLiteral("。");
    }
    if (lockerEnd.isValid()) {
        if (today >= lockerEnd) notice += QStringLiteral("该衣柜已经到期，请续租。");
        else if (today.daysTo(lockerEnd) <= leads.locker) notice += QStringLiteral("该衣柜快要到期，请即时续租。");
    }
    v.Label43 = notice;

    // Both work tables change together or not at all.
    const auto reminderRows = reminders::memberReminderRows(c, facts, today, leads);
    {
        const auto inserts = server ? visitListInserts(visits, nVisits) : std::vector<db::Ahead>();
        const bool outer = server && !c.inTransaction();
        if (outer) {
            // The transaction's writes in one exchange, then its commit with the reads after it.
            std::vector<db::Ahead> writes{{QStringLiteral("BEGIN;"), {}, true}};
            for (db::Ahead& a : reminders::memberReminderWrites(reminderRows)) writes.push_back(std::move(a));
            writes.push_back({QString::fromUtf8(kClearVisitsSql), {}});
            writes.insert(writes.end(), inserts.begin(), inserts.end());
            c.sendAhead(writes);
        }
        db::Transaction t(c);
        reminders::writeMemberReminders(c, reminderRows);
        db::Query::run(c, QString::fromUtf8(kClearVisitsSql));
        copyVisitList(c, v.Label25, inserts);
        if (outer)
            c.sendAhead({{QStringLiteral("COMMIT;"), {}, true}, {dm_.ADODS_hytx.sql(), {}}, {dm_.ADODS_tmphydj.sql(), {}},
                         datasetRead(dm_.ADOQ_hyxf, "hykh", v.Label25), datasetRead(dm_.ADOQ_dhsp, "hykh", v.Label25)});
        t.commit();
    }
    dm_.ADODS_hytx.reopen();
    r.reopened << QStringLiteral("ADODS_hytx");
    dm_.ADODS_tmphydj.reopen();
    r.reopened << QStringLiteral("ADODS_tmphydj");

    reopen(dm_.ADOQ_hyxf, "ADOQ_hyxf", v.Label25, r);
    reopen(dm_.ADOQ_dhsp, "ADOQ_dhsp", v.Label25, r);
    if (together) together->commit();
    return r;
}

// Reopens the same datasets as lookup, with data::kNobody bound where a card number would go, and
// empties both work tables. r.reopened holds the same names as after a successful lookup, though
// in a different order.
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
        // Both deletions share one transaction, so reminders and visit list are emptied together;
        // the two datasets over them are reopened once it has committed.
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
