#pragma once
#include "classes/timetable.h"

namespace velmo::reminders { class SmsService; }

// The texts members get about their classes, sent after the commit under the
// 团课短信 switch. A failed text never undoes anything.
namespace velmo::classes {

// "您预约的动感单车（12月21日 19:00）已取消，敬请谅解。"
QString cancelledText(const ClassSession& s);
// "您已从候补转为正式预约：动感单车（12月21日 19:00），请准时上课。"
QString promotedText(const ClassSession& s);
// Sends `text` to every member with a mobile number; stops at the first
// "请先登录再发短信！" rather than repeating it. Returns the texts sent.
int tellMembers(reminders::SmsService& sms, const std::vector<QString>& mobiles, const QString& text);
// The promoted members of class `sessionId`, told their place.
int tellPromoted(reminders::SmsService& sms, db::Connection& c, const std::vector<Promoted>& promoted);

} // namespace velmo::classes
