#pragma once
#include "access/session.h"
#include "classes/tkyy.h"
#include "platform/db/dataset.h"

#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <functional>

namespace velmo::reminders { class SmsService; }

namespace velmo::classes {

// The member panel's tab "团课预约记录": the member's bookings, coming classes
// first, with 预约团课 (BitBtn20) and 取消预约 (BitBtn21). Passive like the
// panel: its buttons are signals, the desk below acts.
class MemberClassesTab : public QWidget {
    Q_OBJECT
public:
    MemberClassesTab(data::TqelvoDMForm& dm, QWidget* parent = nullptr);
    // Reopens the list on `card` (nobody's when empty).
    void showCard(const QString& card);
    // The booking the cursor is on, 0 when none.
    qint64 currentBooking() const;

    db::Dataset ADOQ_tkyy;
    QTableView* DBGrid9;
    QPushButton *BitBtn20, *BitBtn21;

signals:
    void bookClicked();
    void cancelClicked();

private:
    data::TqelvoDMForm& dm_;
};

// What the two buttons do for the member on display: the picker and the
// booking, or the cancellation of the booking chosen (after the deadline only
// with 团课管理); then the change signal and, after the commit, the SMS to a
// member given a place from the waiting list.
class ClassDesk : public QObject {
    Q_OBJECT
public:
    ClassDesk(access::Session& session, reminders::SmsService& sms, std::function<QString()> card,
              std::function<QString()> name, MemberClassesTab& tab, QObject* parent = nullptr);
    bool BitBtn20Click();
    bool BitBtn21Click();
    TtkyyForm& picker() { return *picker_; }

private:
    access::Session& session_;
    reminders::SmsService& sms_;
    std::function<QString()> card_, name_;
    MemberClassesTab& tab_;
    TtkyyForm* picker_;
};

} // namespace velmo::classes
