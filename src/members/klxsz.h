#pragma once
#include "access/session.h"
#include "members/cardtypes.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace velmo::members {

// The card-type editor "会员卡类型设置": adding a type, or changing the terms of
// an existing one (its number and name stay).
class TklxszForm : public QDialog {
    Q_OBJECT
public:
    explicit TklxszForm(access::Session& session, QWidget* parent = nullptr);

    // Empty boxes, discount "1.00", price 0, both times now, daily set shown.
    void prepareForAdding();
    // The row's values; number and name locked.
    void prepareForModifying(const CardType& t);

    EditMode mode() const { return mode_; }
    qint64 editedId() const { return id_; }
    // The time boxes as stored: "hh:mm", the colon kept.
    QString timeText(const QLineEdit* e) const;

    void BitBtn1Click();   // 确定
    void BitBtn2Click();   // 取消
    void CheckBox1Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void Edit5Exit();

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;          // 类型编号
    QLineEdit* Edit2;          // 类型名称
    QLineEdit* Edit3;          // 有效次数
    QLineEdit* Edit4;          // 有效天数
    QLineEdit* CurrencyEdit1;  // 售价
    QLineEdit* Edit5;          // 会员折扣
    QLineEdit* Edit6;          // 办卡积分
    QCheckBox* CheckBox1;      // 使用时段
    QRadioButton* RadioButton1;  // 按每天
    QRadioButton* RadioButton2;  // 按每星期
    QWidget* DailyPanel;       // 每天从 … 至 …
    QLineEdit* MaskEdit1;
    QLineEdit* MaskEdit2;
    QWidget* WeeklyPanel;      // 星期一 … 星期日
    std::array<QCheckBox*, 7> weekdayBoxes{};  // CheckBox2 … CheckBox8
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

signals:
    // A type was written: the list reopens and lays out its grid.
    void saved(qint64 id);

private:
    void showDaily(bool daily);
    void setTimesToNow();
    access::Session& session_;
    EditMode mode_ = EditMode::Add;
    qint64 id_ = 0;
};

} // namespace velmo::members
