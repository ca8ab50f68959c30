#pragma once
#include "billing/hyxf.h"

namespace velmo::billing {

// "会员退货": the sale window run the other way. The same basket, chooser,
// line editor and password question; "退费确定" pays the basket back by the
// chosen method without any payment dialog, and the combined payment is not
// offered.
class ThythForm : public ThyxfForm {
    Q_OBJECT
public:
    ThythForm(access::Session& session, reminders::SmsService& sms, frontdesk::MemberPanel* panel,
              QWidget* parent = nullptr);

    // The main window's "会员退货" (its permission checked by the main window).
    void runFromMainWindow() { ThyxfForm::runFromMainWindow(); }
    bool prepare(const QString& card) override;
    // The refund; true when the return was written.
    bool BitBtn4Click() override;

};

} // namespace velmo::billing
