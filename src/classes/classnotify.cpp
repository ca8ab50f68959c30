/*
 * Words the messages about cancelled classes and waiting-list promotions and passes them to the
 * SMS service. The promotion path looks up each class, builds its own text and sends through the
 * same loop as a plain list of numbers, so blank numbers are skipped and successes counted in one
 * place.
 */
#include "classes/classnotify.h"

#include "reminders/smsservice.h"

namespace velmo::classes {

namespace {
QString when(const ClassSession& s) { return s.date.toString(QStringLiteral("M月d日 ")) + s.start; }
} // namespace

QString cancelledText(const ClassSession& s) {
    return QStringLiteral("您预约的%1（%2）已取消，敬请谅解。").arg(s.itemName, when(s));
}

QString promotedText(const ClassSession& s) {
    return QStringLiteral("您已从候补转为正式预约：%1（%2），请准时上课。").arg(s.itemName, when(s));
}

int tellMembers(reminders::SmsService& sms, const std::vector<QString>& mobiles, const QString& text) {
    using K = reminders::SmsOutcome::Kind;
    int sent = 0;
    for (const QString& m : mobiles) {
        if (m.trimmed().isEmpty()) continue;
        const auto o = sms.notifyText(reminders::SmsEvent::GroupClass, m.trimmed(), sms.signed_(text),
                                      reminders::SmsFeedback::Silent);
        // These two outcomes end the whole run; after other failures the next number is still
        // tried.
        if (o.kind == K::Skipped || o.kind == K::NotLoggedIn) break;
        if (o.ok()) ++sent;
    }
    return sent;
}

int tellPromoted(reminders::SmsService& sms, db::Connection& c, const std::vector<Promoted>& promoted) {
    int sent = 0;
    for (const Promoted& p : promoted)
        if (const auto s = sessionById(c, p.sessionId)) sent += tellMembers(sms, {p.mobile}, promotedText(*s));
    return sent;
}

} // namespace velmo::classes
