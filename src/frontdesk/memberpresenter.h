#pragma once
#include "frontdesk/lookup.h"
#include "frontdesk/memberpanel.h"

#include <QObject>
#include <functional>

namespace velmo::frontdesk {

// Connects the member panel to the lookup: Enter in the card box shows the
// member (or "会员卡号不存在！"), and whenever the data module reports a change
// of the member on display the panel re-reads it from the database.
class MemberPresenter : public QObject {
    Q_OBJECT
public:
    MemberPresenter(data::TqelvoDMForm& dm, MemberPanel& panel, QObject* parent = nullptr);

    // The unattended check-in run after a card lookup when the panel's desk is
    // unattended. It returns true when the visit was recorded (the card box is
    // then cleared); false keeps the card number in the box.
    using UnattendedCheckIn = std::function<bool(const QString& card)>;
    void setUnattendedCheckIn(UnattendedCheckIn hook) { checkIn_ = std::move(hook); }

    // Enter in the card box: the full lookup, the unattended check-in, then the
    // card box emptied and focused. An unknown card shows the warning and leaves
    // the member on display.
    void lookupTyped(const QString& typedCard);
    // A member chosen from a list (quick search): shown as by a lookup, without
    // the unattended check-in; the card box is emptied.
    void showMember(const QString& card);
    // Re-reads the member on display (after another window changed it); the card
    // box is left alone. A member that no longer exists leaves the panel empty.
    void refresh();
    // "清除信息".
    void clear();

    MemberLookup& lookup() { return lookup_; }

private:
    enum class From { Typed, Chosen, Refresh };
    void show(const QString& card, From from);
    void fill(const MemberView& v);

    data::TqelvoDMForm& dm_;
    MemberPanel& panel_;
    MemberLookup lookup_;
    UnattendedCheckIn checkIn_;
};

} // namespace velmo::frontdesk
