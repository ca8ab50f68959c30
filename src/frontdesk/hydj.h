#pragma once
#include "access/session.h"
#include "classes/booking.h"
#include "frontdesk/checkin.h"
#include "platform/report/slip.h"

#include <QCheckBox>

#include <QDialog>
#include <memory>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velmo::reminders { class SmsService; }

namespace velmo::frontdesk {

class MemberPanel;

// "会员登记": the summary the operator confirms before a manual check-in.
class ThydjForm : public QDialog {
    Q_OBJECT
public:
    explicit ThydjForm(QWidget* parent = nullptr);

    // The member's photo when `photoPath` names an existing file (else the
    // placeholder) and the notice; an empty notice reads "无提醒内容".
    void prepare(const QString& photoPath, const QString& notice);
    // Shown modally: true on "确定" (result 1), false on "取消" or Esc (0).
    bool confirm();
    // The class the member may check in to now ("" for none): ticked, under the notice.
    void offerClass(const QString& text);
    bool classTicked() const;

    void BitBtn1Click();   // 确定
    void BitBtn2Click();   // 取消

    QGroupBox* GroupBox1;      // "会员照片"
    QLabel* Image1;            // placeholder picture
    QLabel* Image2;            // the member's photo
    QGroupBox* GroupBox2;      // "会员提醒内容"
    QPlainTextEdit* Memo1;     // the notice, read-only
    QCheckBox* CheckBox1;      // "同时签到团课：…", shown when a booked class is on
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

// The check-in of the front desk over the member panel: the "健身登记" button,
// the unattended check-in after a lookup and the visit list's "删除登记".
// The main window routes its entries here ("BitBtn5" -> BitBtn5Click, "N42" ->
// N42Click); the lookup calls unattendedCheckIn when the desk is unattended.
class CheckInDesk : public QObject {
    Q_OBJECT
public:
    CheckInDesk(access::Session& session, MemberPanel& panel, reminders::SmsService& sms,
                QObject* parent = nullptr);

    // BitBtn5 "健身登记": permission, confirmation window, the checks, the visit,
    // the ticket when "打印小票" is ticked, the success message and the SMS.
    // True when a visit was recorded.
    bool BitBtn5Click();
    // The unattended check-in at the end of a lookup of `card`: no window, each
    // refusal shown as a warning. Returns true when a visit was recorded.
    bool unattendedCheckIn(const QString& card);
    // True when the last unattended check-in ended with "请先登录再发短信！".
    bool lastAskedForSmsLogin() const { return askedForSmsLogin_; }
    // N42 "删除登记": deletes the visit selected in the panel's visit list.
    bool N42Click();
    // The check-in of a member from a class's roster into that booked class:
    // permission, the visit and the booking, the ticket, the message and the SMS.
    bool checkInToClass(const QString& card, qint64 booking);

    ThydjForm& confirmationWindow() { return *hydj_; }

private:
    // A booked class of the member starting within the settings' lead, or running.
    std::optional<classes::ClassOffer> classOffer(const QString& card);
    // After a commit: the panel's counters and dates, the visit list, the change signal.
    void showVisit(const RecordedVisit& v, report::SlipDesk desk = report::SlipDesk::Attended);
    void showRefusal(const Refusal& r);

    access::Session& session_;
    MemberPanel& panel_;
    reminders::SmsService& sms_;
    std::unique_ptr<ThydjForm> hydj_;
    bool askedForSmsLogin_ = false;
};

} // namespace velmo::frontdesk
