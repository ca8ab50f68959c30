/*
 * Turns the sale window into the refund window. The constructor rewords the inherited controls,
 * prepare() resets the payment choices, and BitBtn4Click() hands the basket to refund() where the
 * base class calls checkout(). Basket editing and the steps after the commit are inherited.
 */
#include "billing/hyth.h"

#include "billing/jzdreport.h"
#include "billing/returns.h"
#include "data/member.h"
#include "data/settingrows.h"
#include "platform/cause.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ui/msg.h"
#include "reminders/smsservice.h"

namespace velmo::billing {

ThythForm::ThythForm(access::Session& session, reminders::SmsService& sms, frontdesk::MemberPanel* panel,
                     QWidget* parent)
    : ThyxfForm(session, sms, panel, parent) {
    setObjectName("hythForm");
    setWindowTitle(QStringLiteral("会员退货"));
    BitBtn4->setText(QStringLiteral("退费确定"));
    pointsFormat_ = QStringLiteral("本次退货共退%1分");
    editCaller_ = TxgxfForm::Caller::Return;
    // The base constructor has already put the sale wording in this label, and setTotal() does not
    // run until prepare().
    Label19->setText(pointsFormat_.arg(0));
}

bool ThythForm::prepare(const QString& card) {
    if (!ThyxfForm::prepare(card)) return false;
    // Money can always go back to the card; a split refund is not offered.
    RadioButton1->setEnabled(true);
    // With no balance the base call has chosen cash, so the card is chosen again after it.
    RadioButton1->setChecked(true);
    RadioButton4->setEnabled(false);
    return true;
}

bool ThythForm::BitBtn4Click() {
    db::Connection& c = session_.dm().mainADOC();
    const SaleRequest req = basketRequest();
    if (SaleBasket(c).lineCount() == 0) {
        ui::Msg::warning(return_text::kEmptyBasket);
        Edit1->setFocus();
        return false;
    }
    if (!keepOutcome(refund(c, req, session_.operatorName(), Clock::now()))) return false;
    afterCommit(*last_, QStringLiteral("(退费单)"), reminders::SmsEvent::Return);
    accept();
    return true;
}

} // namespace velmo::billing
