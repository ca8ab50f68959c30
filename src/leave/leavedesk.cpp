/*
 * Handles the leave buttons for the member shown in the panel. Deleting and ending first turn the
 * selected grid record into a freshly read row and check it against today, then call deleteLeave
 * or open the return dialog; adding needs only the member's card.
 */
#include "leave/leavedesk.h"

#include "frontdesk/memberpanel.h"
#include "platform/clock.h"
#include "platform/ui/confirm.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

namespace velmo::leave {

using namespace leave_text;

LeaveDesk::LeaveDesk(access::Session& session, frontdesk::MemberPanel& panel, ThyqjlrForm* add, ThyxjForm* end,
                     QObject* parent)
    : QObject(parent), session_(session), panel_(panel), add_(add), end_(end) {}

// The grid supplies only the id; the row itself is read again from the database. An empty result
// means no member, no selected record or a leave already deleted, and the callers then stop
// without a message.
std::optional<LeaveRow> LeaveDesk::selectedLeave() {
    if (!panel_.hasMember()) return std::nullopt;
    db::Dataset& list = session_.dm().ADOQ_hyqjhykh;
    const int r = panel_.currentRecord(frontdesk::MemberPanel::List::Leave);
    if (r < 0) return std::nullopt;
    auto row = leaveById(session_.dm().mainADOC(), list.integer(r, "编号"));
    // Deleted meanwhile: the panel re-reads its lists.
    if (!row) session_.dm().notifyMemberChanged(panel_.card());
    return row;
}

void LeaveDesk::BitBtn16Click() {
    if (!panel_.hasMember()) {
        ui::Msg::warning(kChooseMember);
        return;
    }
    add_->runFromMainWindow(panel_.card());
}

void LeaveDesk::BitBtn17Click() {
    const auto row = selectedLeave();
    if (!row) return;
    // Checked before the confirmation, so nobody is asked to confirm a deletion that would be
    // refused.
    if (!row->plannedOn(Clock::today())) {
        ui::Msg::warning(kStarted);
        return;
    }
    if (!ui::confirmDelete()) return;
    const auto o = deleteLeave(session_.dm().mainADOC(), row->id);
    if (!o) {
        ui::showRefusal(o.refusal);
        // Deleted or started meanwhile: the panel re-reads its lists.
        session_.dm().notifyMemberChanged(row->card);
    }
}

void LeaveDesk::BitBtn18Click() {
    const auto row = selectedLeave();
    if (!row) return;
    if (const QString no = endRefusal(*row, Clock::today()); !no.isEmpty()) {
        ui::Msg::warning(no);
        return;
    }
    end_->run(*row, LeaveCaller::MainWindow);
}

} // namespace velmo::leave
