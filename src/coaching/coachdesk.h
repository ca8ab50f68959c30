#pragma once
#include "access/session.h"

#include <QObject>

namespace velmo::frontdesk { class MemberPanel; }

namespace velmo::coaching {

class TgmsjForm;
class TsjxfForm;
class TxzjlForm;

// The member panel's coaching entries for the member on display: "购买私教"
// (BitBtn13), "增加消费" (BitBtn15), "选择教练" (N43, also the coach button
// when the member has no coach) and "清除教练" (N44). Each re-reads the
// member; the panel follows through memberChanged(card).
class CoachDesk : public QObject {
    Q_OBJECT
public:
    CoachDesk(access::Session& session, frontdesk::MemberPanel& panel, TgmsjForm* buy, TsjxfForm* lesson,
              TxzjlForm* coach, QObject* parent = nullptr);

    void BitBtn13Click();
    void BitBtn15Click();
    void N43Click();
    void N44Click();

private:
    // The member on display, re-read; "" (after the message) when none or gone.
    QString shownMember();
    access::Session& session_;
    frontdesk::MemberPanel& panel_;
    TgmsjForm* buy_;
    TsjxfForm* lesson_;
    TxzjlForm* coach_;
};

} // namespace velmo::coaching
