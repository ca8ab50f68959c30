#pragma once
#include "data/qelvoDM.h"
#include "platform/outcome.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace velmo::frontdesk {

// Why a check-in or a visit deletion did not happen, worded for the operator.
using Refusal = velmo::Refusal<>;

// A value or the reason there is none.
template <class T>
using Outcome = velmo::Outcome<T>;

// The member row and its card type as they stand in the database: what the
// checks and the notice decide on (the panel is display only).
struct MemberCard {
    QString card, name, type, state, coach, mobile, photo, birthday;
    QDate opened;           // invalid: never visited, the card is not active yet
    QDate expires;          // invalid: no expiry
    // 64 bits as stored: a custom renewal may add counts past 32 bits.
    qint64 visits = 0;      // 刷卡次数
    qint64 remaining = 0;   // 有效次数
    qint64 validDays = 0;   // 有效天数
    // The live card type (absent when its name no longer exists).
    bool typeFound = false;
    bool countLimited = false;
    bool hasWindow = false;
    int windowType = 0;
    QString from, to, weekdays;   // 时间1, 时间2, 时间3
};

// What one recorded visit left behind: the ticket and the SMS read it.
struct RecordedVisit {
    qint64 id = 0;          // 会员登记.编号
    QString card, name, type, coach, mobile, operatorName;
    QDateTime at;
    qint64 visits = 0;      // the new 刷卡次数
    qint64 remaining = 0;   // 有效次数 after the visit
    bool countLimited = false;
    bool activated = false; // this visit opened the card
    QDate opened, expires;
    QString className;      // the class checked in to, if any
};

struct DeletedVisit {
    QString card;
    qint64 visits = 0;
    qint64 remaining = 0;
    bool countLimited = false;
};

// The check-in rules and writes for one operator. Every write runs in one
// transaction and throws db::DbError (the engine's text) after rolling back;
// callers show messages, tickets and SMS only after a call returned.
class CheckIn {
public:
    CheckIn(data::TqelvoDMForm& dm, QString operatorName);

    // The member and its card type as stored now; nullopt when the card is unknown.
    std::optional<MemberCard> load(const QString& card);

    // The first of the blocking checks that fails at `now`, in their fixed
    // order (state, expiry, leave, visits left, time window); nullopt when the
    // member may train now.
    std::optional<Refusal> check(const MemberCard& m, const QDateTime& now);
    // Same, reading the member first; an unknown card is refused.
    std::optional<Refusal> check(const QString& card);

    // The confirmation window's notice: birthday, expiry, locker and due event
    // lines, then the first failing check or the not-yet-activated line.
    // Every line ends with "\n" except the check and activation lines, which
    // start with one.
    QString notice(const MemberCard& m);

    // Records one visit now: re-reads the member, runs the checks again,
    // activates the card on its first visit, inserts the 会员登记 row, counts
    // the visit and rebuilds the visit list, all in one transaction.
    // With `classBooking` (a place of the member in a class running now or
    // soon, see classes::offerAt) the same transaction marks the booking
    // attended, and a count card gives the class's visits instead of one.
    Outcome<RecordedVisit> record(const QString& card, qint64 classBooking = 0);

    // Removes the visit `visitId` (super user only), gives a visit back on a
    // count-limited card and rebuilds the visit list, in one transaction.
    // A visit that no longer exists gives a refusal with an empty text (stop silently).
    Outcome<DeletedVisit> deleteVisit(qint64 visitId);

    // Refills the work table 临时会员登记 with the member's visits, oldest first,
    // numbered from 1. Joins the caller's transaction when there is one.
    void rebuildVisitList(const QString& card);

    const QString& operatorName() const { return operator_; }

private:
    data::TqelvoDMForm& dm_;
    QString operator_;
};

// Texts the check-in shows.
namespace checkin_text {
inline const QString kDisabled = QStringLiteral("该会员的状态为不可用，不能登记！");
inline const QString kExpired = QStringLiteral("该会员已经到期，请续费！");
inline const QString kOnLeave = QStringLiteral("该会员今天请假，不能登记！");
inline const QString kNoVisitsLeft = QStringLiteral("该会员计次卡已经到期，不能登记！");
inline const QString kOutsideWindow = QStringLiteral("该会员卡不在有效时段内，不能登记！");
inline const QString kUnknownCard = QStringLiteral("会员卡号不存在！");
inline const QString kNotActivated = QStringLiteral("该会员还未开卡，首次登记时间为开卡时间。");
inline const QString kDateTooLate = QStringLiteral("有效天数过大，到期日期将超过9999-12-31，不能登记！");
inline const QString kSuperUserOnly = QStringLiteral("只有超级用户可以进行删除登记操作！");
inline const QString kNoMember = QStringLiteral("请首先选择会员！");
inline const QString kSuccess = QStringLiteral("登记成功，欢迎光临！");
inline const QString kConfirmDelete = QStringLiteral("确定删除本次登记记录吗？");
inline const QString kNoNotice = QStringLiteral("无提醒内容");
inline const QString kPermission = QStringLiteral("学员登记");
inline const QString kClassGone = QStringLiteral("该团课预约已经取消或不在签到时间内，请重新登记！");
} // namespace checkin_text

// The check-in SMS: "学员：name(card)于3月8日 09:05上课登记，勿念【signature】".
QString checkInSmsText(const QString& name, const QString& card, const QDateTime& at,
                       const QString& signature);

} // namespace velmo::frontdesk
