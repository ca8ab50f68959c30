#pragma once
#include "access/session.h"
#include "billing/payment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>

namespace velmo::frontdesk {
class MemberPanel;
class TxzjsrForm;
}
namespace velmo::reminders {
class SmsService;
class TxftsForm;
}

namespace velmo::billing {

// "会员交费": membership renewal, custom renewal and stored-value top-up for
// one member. Made once and reused; every opening refills it. Nothing is
// written before "保存"; the payment itself runs in one transaction, and the
// panel, the SMS, the slip and the caller's list follow its commit.
class ThyjfForm : public QDialog {
    Q_OBJECT
public:
    // `panel` is the main window's member panel (nullptr when there is none).
    ThyjfForm(access::Session& session, reminders::SmsService& sms, frontdesk::MemberPanel* panel,
              QWidget* parent = nullptr);
    ~ThyjfForm() override;

    // Entries. Each returns true when a payment was saved.
    // The main window's "增加交费" for the member on display (its permission
    // was checked by the main window).
    bool runFromMainWindow();
    // The register's "会员交费" for its current row; `reopenList` reopens the
    // register's list after a payment.
    bool runForRegister(const QString& card, std::function<void()> reopenList);
    // The top-up statistics' "会员交费": no member until one is picked.
    bool runFromStatistics(std::function<void()> reopenList);

    // Fills the dialog for `card` (false when the member is not found).
    bool prepare(const QString& card, PaymentCaller caller);
    // Empties the dialog (no member).
    void prepareEmpty(PaymentCaller caller);
    PaymentCaller caller() const { return caller_; }
    const std::optional<PayingMember>& member() const { return member_; }
    Money reference() const { return reference_; }
    // The last payment saved (for the caller and tests).
    const std::optional<PaymentDone>& lastPayment() const { return last_; }

    // --- group "会员信息" ---
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;            // 会员卡号 (disabled)
    QToolButton* SpeedButton2;   // member picker (statistics only)
    QLabel *Label12, *Label13, *Label14, *Label15, *Label16;   // name, type, balance, visits, expiry
    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    // --- "会籍续费" ---
    QComboBox* ComboBox1;        // 会员类型
    QLineEdit* CurrencyEdit1;    // 交费金额
    QLabel* Label22;             // new expiry
    QLabel* Label23;             // visits of the type
    QComboBox* ComboBox2;        // 结帐方式
    QLineEdit* Edit2;            // 备注信息
    QCheckBox* CheckBox1;        // 补差价更换等级
    QToolButton* SpeedButton1;   // help
    QFrame* Panel1;              // help panel
    QLabel *Label24, *Label25, *Label26, *Label27;   // its four lines
    // --- "自定义续费" ---
    QLineEdit* Edit4;            // 可用天数
    QLineEdit* Edit5;            // 可用次数
    QLineEdit* CurrencyEdit4;    // 交费金额
    QLabel* Label36;             // new expiry
    QLabel* Label37;             // visits after
    QComboBox* ComboBox4;
    QLineEdit* Edit6;
    // --- "储值卡充值" ---
    QLineEdit* CurrencyEdit2;    // 卡内存入金额
    QLineEdit* CurrencyEdit3;    // 实际需要交费
    QLineEdit* Edit3;
    QComboBox* ComboBox3;
    QPushButton* BitBtn1;        // 保存
    QPushButton* BitBtn2;        // 退出

    void ComboBox1Change();
    void CheckBox1Click();
    void SpeedButton1Click();
    void Panel1Click();
    void Edit4Change();
    void Edit5Change();
    void SpeedButton2Click();
    // "保存": true when a payment was written.
    bool BitBtn1Click();
    void BitBtn2Click() { reject(); }

    reminders::TxftsForm& renewalPrompt() { return *xfts_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The parts of the constructor, in the order it runs them.
    void buildMemberBox();
    void buildRenewalPage();
    void buildCustomPage();
    void buildTopUpPage();
    void connectHandlers();
    bool run(PaymentCaller caller, std::function<void()> reopenList);
    void fillInfo();
    void renewalChanged(bool opening);
    // Reads a money box; shows the conversion error and returns nullopt.
    std::optional<Money> moneyOf(QLineEdit* box);
    // Asks the renewal prompt; false when cancelled.
    bool askPrompt(const QString& newType, Money amount, qint64 days, ExpiryChoice& choice);
    void afterCommit(const PaymentDone& p);

    access::Session& session_;
    reminders::SmsService& sms_;
    frontdesk::MemberPanel* panel_;
    std::unique_ptr<reminders::TxftsForm> xfts_;
    std::unique_ptr<frontdesk::TxzjsrForm> picker_;
    PaymentCaller caller_ = PaymentCaller::None;
    std::function<void()> reopenList_;
    std::optional<PayingMember> member_;
    Money reference_;
    std::optional<PaymentDone> last_;
};

} // namespace velmo::billing
