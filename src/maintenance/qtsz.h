#pragma once
#include "access/session.h"
#include "data/settingrows.h"
#include "platform/outcome.h"
#include "platform/ui/numberedit.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <functional>
#include <optional>

namespace velmo::maintenance {

// The boxes of the other-settings window, for the focus of a refusal.
enum class QtszField { None, CurrencyEdit1, CurrencyEdit2, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8 };

// The window's texts as typed: two money boxes, five whole numbers (an empty
// box is 0), two switches.
struct QtszInput {
    QString referralRate, saleRate;
    QString exchangePoints, exchangeDays, lockerLead, memberLead, birthdayLead;
    bool dailyReminder = false, unattended = false;
    // Group classes: cancellation deadline (hours), check-in lead (minutes), no-show limit.
    QString classCancelHours = QStringLiteral("2"), classCheckInLead = QStringLiteral("30"),
            classNoShowLimit = QStringLiteral("0");
};
namespace qtsz_text {
inline const QString kSaved = QStringLiteral("设置保存成功！");
inline const QString kBadMoney = QStringLiteral("“%1”不是有效的金额！");
inline const QString kBadCount = QStringLiteral("“%1”必须是0到2147483647之间的整数！");
} // namespace qtsz_text
// The settings the texts stand for; a malformed amount or a number beyond
// 2³¹−1 is refused naming its box, never taken as 0.
Outcome<data::OtherSettings, QtszField> parseOtherSettings(const QtszInput& in);

// "其它设置": points rates, the points-for-membership rate, reminder lead
// days, the daily reminder and the unattended desk (the row [其它设置]).
class TqtszForm : public QDialog {
    Q_OBJECT
public:
    explicit TqtszForm(access::Session& session, QWidget* parent = nullptr);
    // Loads the stored row; returns what was saved, nothing when cancelled.
    // The caller has made the permission check.
    std::optional<data::OtherSettings> run();
    // Called after every save (the front desk's unattended switch and hint).
    void setOnSaved(std::function<void(const data::OtherSettings&)> f) { onSaved_ = std::move(f); }

    ui::MoneyEdit *CurrencyEdit1, *CurrencyEdit2;
    ui::CountEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    ui::CountEdit *Edit6, *Edit7, *Edit8;   // 取消截止, 签到提前, 缺席限制
    QCheckBox *CheckBox1, *CheckBox2;
    QPushButton *BitBtn1, *BitBtn2;

    void BitBtn1Click();

private:
    QWidget* box(QtszField f) const;
    access::Session& session_;
    std::function<void(const data::OtherSettings&)> onSaved_;
    std::optional<data::OtherSettings> saved_;
};

} // namespace velmo::maintenance
