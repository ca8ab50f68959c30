#pragma once
#include "access/session.h"
#include "leave/hyqjlr.h"
#include "leave/hyxj.h"

#include <QObject>

namespace velmo::frontdesk { class MemberPanel; }

namespace velmo::leave {

// The member panel's leave tab: "会员请假", "删除请假", "会员销假" (and a
// double-click on its grid) for the member on display. The main window has
// made the permission check before each runs.
class LeaveDesk : public QObject {
    Q_OBJECT
public:
    LeaveDesk(access::Session& session, frontdesk::MemberPanel& panel, ThyqjlrForm* add, ThyxjForm* end,
              QObject* parent = nullptr);

    void BitBtn16Click();   // 会员请假
    void BitBtn17Click();   // 删除请假
    void BitBtn18Click();   // 会员销假

private:
    std::optional<LeaveRow> selectedLeave();
    access::Session& session_;
    frontdesk::MemberPanel& panel_;
    ThyqjlrForm* add_;
    ThyxjForm* end_;
};

} // namespace velmo::leave
