#pragma once
#include "access/session.h"
#include "coaching/packages.h"
#include "platform/db/dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <memory>
#include <optional>

namespace velmo::frontdesk { class TxzjsrForm; }
namespace velmo::ui { class MoneyEdit; class CountEdit; class OptionalDateEdit; }

namespace velmo::coaching {

struct MemberBox;

// "购买私教": sells (or gives) a member a coaching package and previews the
// receipt. After a sale the member's lists re-read themselves through
// memberChanged(card); the management window refreshes its own lists when
// runFromManagement() returns true.
class TgmsjForm : public QDialog {
    Q_OBJECT
public:
    // Which window opened it (0 until the first opening).
    enum class Mode { None = 0, Management = 1, MemberPanel = 2 };
    explicit TgmsjForm(access::Session& session, QWidget* parent = nullptr);
    ~TgmsjForm() override;

    // For the member on the panel (already checked to be shown). True when sold.
    bool runFromPanel(const QString& card);
    // No member yet: the operator picks one with the member search button.
    bool runFromManagement();
    Mode mode() const { return mode_; }
    const std::optional<Package>& lastPackage() const { return sold_; }

    QLineEdit* Edit1;              // 会员卡号 (disabled)
    QToolButton* SpeedButton2;     // member search, management mode only
    QLabel *Label12, *Label13, *Label14, *Label15, *Label16;   // name, type, expiry, lessons left, status
    QComboBox* ComboBox1;          // 教练姓名
    QComboBox* ComboBox2;          // 项目名称
    ui::MoneyEdit* CurrencyEdit1;  // 单价
    ui::CountEdit* Edit2;          // 数量
    QCheckBox* CheckBox1;          // 赠送
    QLabel* Label20;               // 总计
    ui::MoneyEdit* CurrencyEdit2;  // 实收
    QComboBox* ComboBox3;          // 付款方式
    QDateEdit* DateEdit1;          // 购买日期
    ui::OptionalDateEdit* DateEdit2;   // 有效日期 (may stay empty)
    QLineEdit* Edit3;              // 备注
    QTableView* DBGrid1;           // 购买记录
    QCheckBox* CheckBox2;          // 打印小票单据
    QPushButton* BitBtn1;          // 确定
    QPushButton* BitBtn2;          // 取消

    void SpeedButton2Click();
    void ComboBox2Change();
    void totalsChanged();          // price or quantity changed
    void CheckBox1Click();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    bool open(Mode mode, const QString& card);
    void showMember(const QString& card);
    void layoutGrid();
    access::Session& session_;
    data::TqelvoDMForm& dm_;
    std::unique_ptr<frontdesk::TxzjsrForm> picker_;
    std::unique_ptr<MemberBox> memberBox_;
    Mode mode_ = Mode::None;
    bool saved_ = false;
    std::optional<Package> sold_;
};

} // namespace velmo::coaching
