#include "frontdesk/memberpresenter.h"

#include "platform/cause.h"
#include "platform/db/error.h"
#include "platform/ui/guard.h"
#include "platform/ui/msg.h"

#include <optional>

namespace velmo::frontdesk {

MemberPresenter::MemberPresenter(data::TqelvoDMForm& dm, MemberPanel& panel, QObject* parent)
    : QObject(parent), dm_(dm), panel_(panel), lookup_(dm) {
    connect(&panel_, &MemberPanel::cardEntered, this, &MemberPresenter::lookupTyped);
    connect(&dm_, &data::TqelvoDMForm::memberChanged, this, [this](const QString& card) {
        if (panel_.hasMember() && card == panel_.card()) refresh();
    });
}

void MemberPresenter::lookupTyped(const QString& typedCard) { show(typedCard, From::Typed); }
void MemberPresenter::showMember(const QString& card) { show(card, From::Chosen); }

void MemberPresenter::refresh() {
    if (panel_.hasMember()) show(panel_.card(), From::Refresh);
}

void MemberPresenter::clear() { panel_.clear(); }

void MemberPresenter::fill(const MemberView& v) { panel_.display(v, {}); }

void MemberPresenter::show(const QString& card, From from) {
    // The next swipe closes the last refusal; at an unattended desk a refusal
    // never holds up the swipe after it (nobody is there to press 确定).
    if (from == From::Typed) ui::closeNotice();
    std::optional<ui::NoticeScope> quiet;
    if (from == From::Typed && panel_.unattended()) quiet.emplace();
    LookupResult r;
    try {
        r = lookup_.lookup(card);
    } catch (const db::DbError& e) {
        ui::showDbError(e);
        // Part of the lists may already follow the new card: show no member
        // rather than one member's labels over another's lists.
        try {
            panel_.clear();
        } catch (const db::DbError&) {
            panel_.clearLabels({});
        }
        return;
    }
    switch (r.outcome) {
    case LookupResult::Outcome::Empty:
        return;
    case LookupResult::Outcome::NotFound:
        if (from == From::Refresh) {
            // Deleted or renumbered by the window that reported the change.
            panel_.clear();
            return;
        }
        ui::Msg::warning(r.message);
        panel_.clearCardBox();
        panel_.focusCardBox();
        return;
    case LookupResult::Outcome::Shown:
        break;
    }
    fill(r.view);
    // The switch is the one stored now: a change applies from the next swipe.
    panel_.setUnattended(r.unattended);
    if (from == From::Refresh) return;

    bool clearCard = true;
    if (from == From::Typed && panel_.unattended() && checkIn_) clearCard = checkIn_(r.view.Label25);
    panel_.focusCardBox();
    // A refused swipe leaves its number on show, selected: the next swipe
    // replaces it instead of being appended to it.
    if (clearCard) panel_.clearCardBox();
    else panel_.selectCardText();
}

} // namespace velmo::frontdesk
