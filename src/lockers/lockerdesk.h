#pragma once
#include "access/session.h"
#include "lockers/hytg.h"
#include "lockers/xzyg.h"
#include "lockers/ygxf.h"

#include <QObject>

namespace velmo::frontdesk { class MemberPanel; }

namespace velmo::lockers {

// The member panel's locker entries for the member on display: the picker
// when the member has no locker, "衣柜续费" (N40) and "会员退柜" (N41) when
// the member has one. The main window decides which runs.
class LockerDesk : public QObject {
    Q_OBJECT
public:
    LockerDesk(access::Session& session, frontdesk::MemberPanel& panel, TxzygForm* picker, TygxfForm* renew,
               ThytgForm* giveBack, QObject* parent = nullptr);

    void pickLocker();   // the locker button, member without a locker
    void N40Click();     // 衣柜续费
    void N41Click();     // 会员退柜

private:
    access::Session& session_;
    frontdesk::MemberPanel& panel_;
    TxzygForm* picker_;
    TygxfForm* renew_;
    ThytgForm* return_;
};

} // namespace velmo::lockers
