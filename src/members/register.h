#pragma once
// The maintenance operations of the member register: cancelling and
// restoring, moving a member to a new card number, correcting expiry, points
// and visits with an audit row, and deleting a member with every record.
// Each write re-reads the member inside its own transaction.
#include "classes/timetable.h"
#include "platform/clock.h"
#include "platform/db/connection.h"
#include "platform/outcome.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velmo::members {

// The tables whose rows follow a member's card number (renumbered on a card
// change, deleted with the member), in the order they are written. The
// lockers ([衣柜设置]) are renumbered or freed beside them.
const QStringList& cardHistoryTables();

// "注销" (cancel = true) or "撤销注销": the state becomes 禁用 / 可用.
// Gives the success text to show.
Outcome<QString> setMemberCancelled(db::Connection& c, const QString& card, bool cancel);

enum class CardField { None, NewCard };
// Every history row, the lockers and the member row move from `oldCard` to
// `newCard` (trimmed) in one transaction.
Outcome<Done, CardField> changeCard(db::Connection& c, const QString& oldCard, const QString& newCard);

// "删除会员": every history row goes, the member's lockers are freed, the
// member row is deleted, in one transaction. Super user only.
// Returns the waiting members who got the deleted member's class places.
Outcome<std::vector<classes::Promoted>> deleteMemberWithRecords(db::Connection& c, const QString& operatorName,
                                                                const QString& card);

// What the correction dialog showed when it opened.
struct CorrectionShown {
    QString expires;
    QString points;
    QString visits;
};
// "调整其它信息" as typed: the expiry box ("" = none), the points and
// visits texts (empty = 0) and the remark. With `shown`, a box left as it was
// shown keeps the member's value as stored now: a visit or a sale made at
// another desk while the dialog was open is not undone.
struct Correction {
    QString expires;
    QString points;
    QString visits;
    QString remark;
    std::optional<CorrectionShown> shown{};
};
enum class CorrectionField { None, Points, Visits, Expires };
// The checks made before the dialog opens: super user, card opened.
Outcome<Done> mayCorrect(db::Connection& c, const QString& operatorName, const QString& card);
// Writes the member's expiry, points and visits and, when anything changed
// or a remark was given, the audit row; gives the audit text ("" = none).
Outcome<QString, CorrectionField> correctMember(db::Connection& c, const QString& operatorName,
                                                const QString& card, const Correction& k);

} // namespace velmo::members
