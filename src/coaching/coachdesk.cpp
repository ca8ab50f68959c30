/*
 * Starts the coaching actions for the member on the front desk panel. Each entry first passes
 * through shownMember(), which checks the card against the database, and goes on only with a card
 * that still exists. Buying, lessons and choosing a coach continue in the forms handed to the
 * constructor, while clearing the coach is done here.
 */
#include "coaching/coachdesk.h"

#include "coaching/gmsj.h"
#include "coaching/packages.h"
#include "coaching/sjxf.h"
#include "coaching/xzjl.h"
#include "data/member.h"
#include "frontdesk/memberpanel.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

namespace velmo::coaching {

using namespace coaching_text;

CoachDesk::CoachDesk(access::Session& session, frontdesk::MemberPanel& panel, TgmsjForm* buy, TsjxfForm* lesson,
                     TxzjlForm* coach, QObject* parent)
    : QObject(parent), session_(session), panel_(panel), buy_(buy), lesson_(lesson), coach_(coach) {}

QString CoachDesk::shownMember() {
    if (!panel_.hasMember()) {
        ui::Msg::warning(kNoMemberShown);
        return QString();
    }
    const QString card = panel_.card();
    // The panel may still show a member deleted since it was filled. The notification for that
    // card lets the panel catch up, and the empty result stops the caller.
    if (!data::memberExists(session_.dm().mainADOC(), card)) {
        ui::Msg::warning(kUnknownCard);
        session_.dm().notifyMemberChanged(card);
        return QString();
    }
    return card;
}

void CoachDesk::BitBtn13Click() {
    const QString card = shownMember();
    if (!card.isEmpty()) buy_->runFromPanel(card);
}

void CoachDesk::BitBtn15Click() {
    const QString card = shownMember();
    if (!card.isEmpty()) lesson_->runFromPanel(card);
}

void CoachDesk::N43Click() {
    const QString card = shownMember();
    if (!card.isEmpty()) coach_->run(card);
}

void CoachDesk::N44Click() {
    const QString card = shownMember();
    if (card.isEmpty()) return;
    // An empty coach name is what clears the assignment. The member can still vanish after the
    // check in shownMember(), hence the refusal handling.
    const auto o = setMemberCoach(session_.dm().mainADOC(), card, QString(""));
    // Gone: the panel clears it.
    if (!o) ui::showRefusal(o.refusal, [&] { session_.dm().notifyMemberChanged(card); });
}

} // namespace velmo::coaching
