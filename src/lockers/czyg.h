#pragma once
#include "access/session.h"
#include "lockers/rental.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <optional>

namespace velmo::frontdesk { class TxzjsrForm; }
namespace velmo::ui { class MoneyEdit; }

namespace velmo::lockers {

// "出租衣柜": rents the locker chosen in the locker management window to a
// member picked here, long-term.
class TczygForm : public QDialog {
    Q_OBJECT
public:
    explicit TczygForm(access::Session& session, QWidget* parent = nullptr);
    ~TczygForm() override;

    // Fills the locker fields from `l`, clears the member and shows the
    // dialog; true when a rental was saved.
    bool run(const Locker& l);
    const std::optional<Rental>& lastRental() const { return rental_; }

    QLineEdit* Edit1;            // 会员卡号
    QToolButton* SpeedButton1;   // 查找会员
    QLabel *Label4, *Label5;     // 会员姓名, 会员类型
    QLabel *Label14, *Label15, *Label16;   // locker number, name, deposit
    QDateEdit* DateEdit1;
    QDateEdit* DateEdit2;
    ui::MoneyEdit* CurrencyEdit1;   // 租金
    QLabel* Label17;             // 金额合计
    QLineEdit* Edit2;            // 备注
    QCheckBox* CheckBox1;        // 打印出租小票
    QPushButton* BitBtn1;        // 确定
    QPushButton* BitBtn2;        // 取消

    void SpeedButton1Click();
    void CurrencyEdit1Change();
    void BitBtn1Click();

    frontdesk::TxzjsrForm& picker() { return *picker_; }

private:
    access::Session& session_;
    std::unique_ptr<frontdesk::TxzjsrForm> picker_;
    QString number_;
    Money deposit_;
    bool saved_ = false;
    std::optional<Rental> rental_;
};

} // namespace velmo::lockers
