// The payment and enrolment dialogs' number boxes follow the shared rules:
// money shown with two decimals when left, a malformed amount refused there.
#include "billing/hyjf.h"
#include "members/hyxxlr.h"
#include "platform/ui/numberedit.h"
#include "reminders/smsservice.h"
#include "support/fixtures.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

using namespace velmo;
using namespace velmo::test;

namespace {

// Types key by key, so the box's own input rules apply as they would not with setText(). The focus
// event is sent straight to the box, which makes leaving it work even when the window is not
// active.
void typeAndLeave(QLineEdit* e, const QString& text) {
    e->clear();
    QTest::keyClicks(e, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

// Both dialogs need an SMS service besides the session. It is built on the fixture's dm, so it is
// created after the base SetUp and destroyed before the base TearDown.
class MoneyBoxesTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        sms = std::make_unique<reminders::SmsService>(*dm, ui::showMessage);
    }
    void TearDown() override {
        sms.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<reminders::SmsService> sms;
};

TEST_F(MoneyBoxesTest, PaymentDialogMoneyBoxesShowTwoDecimalsWhenLeft) {
    billing::ThyjfForm w(*session, *sms, nullptr);
    w.show();
    for (QLineEdit* e : {w.CurrencyEdit1, w.CurrencyEdit2, w.CurrencyEdit3, w.CurrencyEdit4}) {
        SCOPED_TRACE(e->objectName().toStdString());
        // The type is checked as well as the text, since the shared rules live in MoneyEdit.
        ASSERT_TRUE(qobject_cast<ui::MoneyEdit*>(e));
        typeAndLeave(e, "12.5");
        EXPECT_EQ(e->text(), "12.50");
        // An empty box counts as zero and shows "0.00" instead of staying blank.
        typeAndLeave(e, "");
        EXPECT_EQ(e->text(), "0.00");
    }
    msgs->clear();
    typeAndLeave(w.CurrencyEdit1, "1.2.3");
    EXPECT_EQ(msgs->texts(), QStringList{"“1.2.3”不是有效的数值！"});
    for (QLineEdit* e : {w.Edit4, w.Edit5}) {
        ASSERT_TRUE(qobject_cast<ui::CountEdit*>(e));
        // The letter does not get in, while the digits after it do: "x12" leaves "12".
        typeAndLeave(e, "x12");
        EXPECT_EQ(e->text(), "12");
    }
}

TEST_F(MoneyBoxesTest, EnrolmentDialogBoxes) {
    members::ThyxxlrForm w(*session, *sms, nullptr);
    w.show();
    ASSERT_TRUE(qobject_cast<ui::MoneyEdit*>(w.CurrencyEdit1));
    typeAndLeave(w.CurrencyEdit1, "300.6");
    EXPECT_EQ(w.CurrencyEdit1->text(), "300.60");
    for (QLineEdit* e : {w.Edit5, w.Edit6, w.Edit15}) {
        ASSERT_TRUE(qobject_cast<ui::CountEdit*>(e));
        typeAndLeave(e, "");
        EXPECT_EQ(e->text(), "0");
    }
    // The birthday month keeps its two digits.
    typeAndLeave(w.Edit9, "03");
    // Not a count box: as a number, "03" would lose its leading zero.
    EXPECT_EQ(w.Edit9->text(), "03");
}

} // namespace
