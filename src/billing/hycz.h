#pragma once
#include "access/session.h"
#include "platform/dayrange.h"
#include "platform/db/dataset.h"

#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <functional>

namespace velmo::billing {

// "会员交费统计": the payment rows of a period, newest first, narrowed by
// member, printed, exported, and a new payment taken from here.
class ThyczForm : public QDialog {
    Q_OBJECT
public:
    explicit ThyczForm(access::Session& session, QWidget* parent = nullptr);
    // Opens on today's payments.
    void run();
    const DayRange& fetched() const { return fetched_; }
    // "会员交费": runs the payment dialog with no member; the callback is
    // called after a payment so the list is fetched again.
    using PaymentOpener = std::function<void(std::function<void()> reopen)>;
    void setPaymentOpener(PaymentOpener open) { openPayment_ = std::move(open); }

    QLineEdit* Edit1;
    QDateEdit *DateEdit1, *DateEdit2;
    QPushButton* BitBtn1;   // 查询
    QTableView* DBGrid1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;   // 打印, 会员交费, 退出, 导出

    db::Dataset ADOQ_hycz;

    void BitBtn1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();

protected:
    void done(int r) override;

private:
    void fetch(const DayRange& range, const QString& text = {});
    void layoutGrid();
    access::Session& session_;
    DayRange fetched_;
    PaymentOpener openPayment_;
};

} // namespace velmo::billing
