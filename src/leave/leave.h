#pragma once
#include "platform/db/connection.h"
#include "platform/outcome.h"

#include <QDate>
#include <QString>
#include <optional>

namespace velmo::leave {

// Membership leave: registering a leave moves the member's expiry later by
// its length (end − start days), deleting a planned one or ending a running
// one early takes the days back. Every call re-reads the leave and the member
// inside one transaction and throws db::DbError (the engine's text) after
// rolling back; the caller shows messages and refreshes after a success.

enum class LeaveField { None, Card, Start, End, Return };
template <class T>
using LeaveOutcome = velmo::Outcome<T, LeaveField>;

// One row of [会员请假].
struct LeaveRow {
    qint64 id = 0;
    QString card, name, type, phones;
    QDate registered, from, until;
    qint64 days = 0;
    QString operatorName, remark;

    // Planned: starts after today (only then it may be deleted).
    bool plannedOn(const QDate& today) const { return from > today; }
    // Still running past today (only then it may be ended early).
    bool endableOn(const QDate& today) const { return until > today; }
};
std::optional<LeaveRow> leaveById(db::Connection& c, qint64 id);

// end − start in whole days.
qint64 leaveLength(const QDate& from, const QDate& until);

struct LeaveRequest {
    QString card;
    QDate from, until;
    QString remark;
};

struct LeaveDone {
    qint64 id = 0;
    QString card;
    qint64 days = 0;
    QDate expires;          // the member's expiry now; invalid when none
};

// Registers a leave for the member `card` today. Refused: no member, a start
// after the end, an overlap with the member's latest leave (one may start on
// the day it ends), an expiry that would pass 9999-12-31, a member gone.
LeaveOutcome<LeaveDone> registerLeave(db::Connection& c, const QString& operatorName, const LeaveRequest& r);

struct LeaveChange {
    QString card;
    bool expiryMoved = false;
    QDate expires;          // the member's expiry now; invalid when none or gone
};

// Deletes a planned leave and takes its days back from the expiry. A leave
// registered before the card was opened moved nothing, so nothing is taken
// back then. A leave gone meanwhile gives a refusal with an empty text.
LeaveOutcome<LeaveChange> deleteLeave(db::Connection& c, qint64 leaveId);

// The check before the return dialog opens: a refusal text, empty when the
// leave may be ended early.
QString endRefusal(const LeaveRow& row, const QDate& today);

// Ends a running leave on `returnDate`: its end and length become the
// return's, and the days not taken come off the expiry (with the same rule as
// a deletion). The return may fall on the start day, not before it, and not
// after the planned end.
LeaveOutcome<LeaveChange> endLeave(db::Connection& c, qint64 leaveId, const QDate& returnDate);

namespace leave_text {
inline const QString kNoMember = QStringLiteral("请选择会员！");
inline const QString kChooseMember = QStringLiteral("请首先选择会员！");
inline const QString kUnknownCard = QStringLiteral("会员卡号不存在！");
inline const QString kStartAfterEnd = QStringLiteral("开始时间不能大于结束时间！");
// "该会员的假期还没完，在假期内不能重复请假。\n该会员的请假到期时间为：yyyy-MM-dd！"
QString overlap(const QDate& latestEnd);
inline const QString kTooLate = QStringLiteral("请假天数过大，到期日期将超过9999-12-31，不能请假！");
inline const QString kStarted = QStringLiteral("假期已经开始执行不能删除，请使用销假功能！");
inline const QString kOver = QStringLiteral("假期结束时间已到，不能销假！");
inline const QString kReturnBeforeStart = QStringLiteral("销假时间不能小于开始时间！");
inline const QString kReturnAfterEnd = QStringLiteral("销假时间不能大于结束时间！");
inline const QString kPermissionAdd = QStringLiteral("会员请假");
inline const QString kPermissionDelete = QStringLiteral("删除请假");
inline const QString kPermissionEnd = QStringLiteral("会员销假");
inline const QString kPermissionList = QStringLiteral("会员请假管理");
} // namespace leave_text

} // namespace velmo::leave
