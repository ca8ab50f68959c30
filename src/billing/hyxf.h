#pragma once
#include "access/session.h"
#include "billing/lhjz.h"
#include "billing/sale.h"
#include "billing/srmm.h"
#include "billing/xgxf.h"
#include "billing/xjjz.h"
#include "reminders/smsservice.h"
#include "platform/db/dataset.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <optional>

namespace velmo::frontdesk {
class MemberPanel;
}
namespace velmo::reminders {
class SmsService;
}

namespace velmo::billing {

// "会员消费": goods and services sold to the member on display, collected in
// a basket at the card's discount and paid in one checkout.
class ThyxfForm : public QDialog {
    Q_OBJECT
public:
    ThyxfForm(access::Session& session, reminders::SmsService& sms, frontdesk::MemberPanel* panel,
              QWidget* parent = nullptr);

    // The main window's "增加消费" (its permission checked by the main
    // window): member on display, card password, then the window.
    void runFromMainWindow();
    // Fills the window for `card` and empties the basket; false when the member is gone.
    virtual bool prepare(const QString& card);

    const std::optional<SaleDone>& lastSale() const { return last_; }
    Money total() const { return total_; }

    // --- 会员信息 ---
    QLabel *Label8, *Label9, *Label10, *Label11, *Label12, *Label13;  // card, name, type, discount, balance, spent
    // --- 添加商品信息 ---
    QLineEdit* Edit1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;  // 查询, 修改, 删除
    QTableView* DBGrid1;
    // --- 会员消费情况 ---
    QLineEdit* CurrencyEdit1;   // 金额合计
    QLineEdit* CurrencyEdit2;   // 元积一分
    QLabel* Label19;            // 本次消费共积N分
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5, *RadioButton6;
    QLineEdit* Edit2;           // 备注
    QCheckBox* CheckBox1;       // 打印单据
    QPushButton *BitBtn4, *BitBtn5;   // 收费确定, 关闭返回
    // --- product chooser ---
    QFrame* Panel2;
    QTableView* DBGrid2;
    QLineEdit* Edit3;           // 消费数量
    QPushButton *BitBtn6, *BitBtn7;
    // --- staff chooser ---
    QGroupBox* GroupBox4;
    QLabel *Label22, *Label23;  // 服务编号, 服务名称
    QTableView* DBGrid3;
    QToolButton *SpeedButton1, *SpeedButton2;

    db::Dataset ADODS_tmphyxf;  // the basket
    db::Dataset ADODS_xssp;     // products offered
    db::Dataset ADODS_fwyg;     // staff

    TsrmmForm* srmmForm;
    TxgxfForm* xgxfForm;
    TxjjzForm* xjjzForm;
    TlhjzForm* lhjzForm;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    // Checkout; true when the sale was written.
    virtual bool BitBtn4Click();
    void BitBtn5Click() { reject(); }
    void BitBtn6Click();
    void BitBtn7Click();
    void SpeedButton1Click();
    void SpeedButton2Click();

    PayMethod method() const;

protected:
    void done(int r) override;
    // Esc over the product or staff chooser closes that chooser only.
    void keyPressEvent(QKeyEvent* e) override;

    // Shared with the return window, which is this window run the other way.
    QString pointsFormat_ = QStringLiteral("本次消费共积%1分");
    TxgxfForm::Caller editCaller_ = TxgxfForm::Caller::Sale;
    void reloadBasket();
    void setTotal(Money t);
    // The request for the basket on display: the member, the remark and the
    // chosen payment method.
    SaleRequest basketRequest() const;
    // A written sale or return becomes the last one (true). A refusal is
    // shown; when the member is gone meanwhile, the panel showing them is
    // cleared and the window closes.
    bool keepOutcome(const SaleOutcome& out);
    // After the commit: the panel's re-read, the bill when asked (marked with
    // `slipKind` after the cashier's name) and the SMS of `event`.
    void afterCommit(const SaleDone& d, const QString& slipKind = QStringLiteral("(收费单)"),
                     reminders::SmsEvent event = reminders::SmsEvent::Consumption);
    int basketRow() const;
    void closeChooser();

    access::Session& session_;
    reminders::SmsService& sms_;
    frontdesk::MemberPanel* panel_;
    QString card_;
    QString discountText_;
    Money rate_;
    Money balance_;
    Money total_;
    int serviceLine_ = 0;
    std::optional<SaleDone> last_;
};

} // namespace velmo::billing
