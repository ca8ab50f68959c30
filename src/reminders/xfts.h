#pragma once
#include <QDate>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

namespace velmo::reminders {

// "续费提示": asks how the new expiry of an expired card is computed, the
// previous expiry plus the days or today plus the days.
class TxftsForm : public QDialog {
    Q_OBJECT
public:
    // What the prompt shows, as texts.
    struct Info {
        QString card, name, oldType, oldExpiry, newType, amount, note;
    };
    enum class Choice { Cancelled = 0, Accumulate = 1, Recompute = 2 };

    explicit TxftsForm(QWidget* parent = nullptr);

    // Fills the labels, selects the first option (old expiry + `days`) and
    // runs modally. "保存" gives the selected option, "取消", Esc or the close
    // box Cancelled.
    Choice ask(const Info& info, const QDate& oldExpiry, qint64 days, const QDate& today);
    // The date of the selected option as shown (invalid when cancelled).
    QDate chosenDate() const { return chosen_; }

    QGroupBox* GroupBox1;         // "会员信息"
    QLabel *Label8, *Label9, *Label10, *Label11, *Label12, *Label13, *Label14;   // the values
    QRadioButton* RadioButton1;   // "在上一次的到期日期上累加天数"
    QRadioButton* RadioButton2;   // "根据可用天数重新计算到期日期"
    QLabel* Label15;              // "新的到期日期是：" of the first option
    QLabel* Label16;              // its date
    QLabel* Label17;              // "新的到期日期是：" of the second option
    QLabel* Label18;              // its date
    QPushButton* BitBtn1;         // "保存"
    QPushButton* BitBtn2;         // "取消"

    void RadioButton1Click();
    void RadioButton2Click();
    void BitBtn1Click();
    void BitBtn2Click() { reject(); }

private:
    QDate from(const QDate& base) const;
    QDate oldExpiry_, today_, chosen_;
    qint64 days_ = 0;
};

} // namespace velmo::reminders
