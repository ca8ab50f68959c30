/*
 * Connects the member panel's locker actions to the dialogs for picking, renewing and returning a
 * locker. Each action takes the member from the panel at the moment of the click and keeps no
 * copy.
 */
#include "lockers/lockerdesk.h"

#include "data/member.h"
#include "frontdesk/memberpanel.h"
#include "platform/ui/msg.h"

namespace velmo::lockers {

LockerDesk::LockerDesk(access::Session& session, frontdesk::MemberPanel& panel, TxzygForm* picker, TygxfForm* renew,
                       ThytgForm* giveBack, QObject* parent)
    : QObject(parent), session_(session), panel_(panel), picker_(picker), renew_(renew), return_(giveBack) {}

void LockerDesk::pickLocker() {
    if (!panel_.hasMember()) {
        ui::Msg::warning(rent_text::kNoMember);
        return;
    }
    const QString card = panel_.card();
    // The member is read again because the panel may show a record that is gone by now. In that
    // case the change is announced for the card and the picker does not open.
    const auto m = data::readMember(session_.dm().mainADOC(), card);
    if (!m) {
        ui::Msg::warning(rent_text::kUnknownCard);
        session_.dm().notifyMemberChanged(card);
        return;
    }
    picker_->runFromPanel(m->card, m->name, m->type);
}

void LockerDesk::N40Click() {
    // Without a member or a locker number the click does nothing, and no message appears.
    if (!panel_.hasMember() || panel_.locker().isEmpty()) return;
    renew_->runFromPanel(panel_.card(), panel_.locker(), panel_.memberName());
}

void LockerDesk::N41Click() {
    if (!panel_.hasMember() || panel_.locker().isEmpty()) return;
    return_->runFromPanel(panel_.card(), panel_.locker(), panel_.memberName());
}

} // namespace velmo::lockers
