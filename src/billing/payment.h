#pragma once
#include "data/qelvoDM.h"
#include "platform/outcome.h"
#include "platform/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace velmo::billing {

// Who opened the payment dialog; its list is refreshed after a payment.
enum class PaymentCaller { None = 0, Register = 1, Statistics = 2, MainWindow = 3 };

// The member as the payment dialog shows it and the rules decide on.
struct PayingMember {
    QString card, name, type, mobile;
    Money balance;            // 卡内余额
    Money ownPrice;           // 售价 of the member
    qint64 remaining = 0;     // 有效次数
    qint64 days = 0;          // 有效天数
    qint64 points = 0;        // 会员积分
    QDate opened;             // invalid: the card was never opened
    QDate expires;            // invalid: no expiry
    bool isOpened() const { return opened.isValid(); }
    bool hasExpiry() const { return expires.isValid(); }
};

// What a payment does to the expiry.
struct NewExpiry {
    enum class Kind {
        Keep,    // nothing written: a card not opened yet, or one without a day limit
        Clear,   // the card becomes unlimited (null)
        Set,     // `date`
    };
    Kind kind = Kind::Keep;
    QDate date;
    // The expiry before the payment has passed: the renewal prompt decides.
    bool expired = false;
};

// How the renewal prompt computes the expiry of an expired card.
enum class ExpiryChoice {
    None,         // no prompt was shown
    Accumulate,   // "在上一次的到期日期上累加天数": old expiry + days
    Recompute,    // "根据可用天数重新计算到期日期": today + days
};

// The expiry a renewal to a type of `typeDays` days gives (`difference` =
// "补差价更换等级"), before the prompt. A type without a day limit makes the
// card unlimited at once, expired or not.
NewExpiry renewalExpiry(const PayingMember& m, qint64 typeDays, bool difference, const QDate& today);
// The expiry a custom renewal of `days` days gives, before the prompt.
NewExpiry customExpiry(const PayingMember& m, qint64 days, const QDate& today);
// The date the prompt's option gives for an expired card.
QDate promptDate(const PayingMember& m, qint64 days, ExpiryChoice choice, const QDate& today);

// Display texts of the dialog.
// Label22: the new expiry "yyyy-MM-dd", "开卡N天后" for a card not opened yet,
// "不限天数" for no day limit.
QString renewalExpiryText(const PayingMember& m, qint64 typeDays, bool difference, const QDate& today);
// Label36: the same for the custom tab ("开卡" + member's days + typed days + "天后").
QString customExpiryText(const PayingMember& m, qint64 days, const QDate& today);
// Label23: "N次", or "不限次数" for 0.
QString visitsText(qint64 visits);
// The price difference base: the member's type's list price made whole (main
// window) or the member's own 售价 (register, picker).
Money referencePrice(db::Connection& c, const PayingMember& m, PaymentCaller caller);
// The amount the renewal tab proposes for a type priced `price`.
// `opening`: the dialog is being prepared (from the main window the price is
// then made whole); otherwise the type or the tick was changed.
Money renewalAmount(const PayingMember& m, Money price, Money reference, bool difference, bool opening,
                    PaymentCaller caller);

// A money text as the receipt writes it: shortest plain form (150, 150.5, 150.25).
QString plainAmount(Money m);
// The renewal prompt's "其它说明".
QString changeNote(const QString& oldType, const QString& newType);

// The payment method lists.
QStringList paymentMethods();

// What the operator asks for, as read from the boxes.
struct RenewalRequest {
    QString card;
    QString type;           // ComboBox1
    bool difference = false;
    Money amount;           // CurrencyEdit1
    QString method;         // ComboBox2
    QString remark;         // Edit2
};
struct CustomRenewalRequest {
    QString card;
    QString days, visits;   // Edit4, Edit5 as typed (empty = 0)
    Money amount;           // CurrencyEdit4
    QString method;         // ComboBox4
    QString remark;         // Edit6
};
struct TopUpRequest {
    QString card;
    Money credited;         // CurrencyEdit2
    Money paid;             // CurrencyEdit3
    QString method;         // ComboBox3
    QString remark;         // Edit3
};

enum class PaymentKind { Renewal, Custom, TopUp };

// What a payment wrote: the panel, the receipt and the SMS read it.
struct PaymentDone {
    PaymentKind kind = PaymentKind::Renewal;
    QString card, name, mobile, operatorName;
    QString type;              // the member's type after the payment
    QDateTime at;
    Money amount;              // 充值金额 (the credited amount of a top-up)
    Money bonus;               // 优惠金额
    Money paid;                // 实际存入金额
    qint64 remaining = 0;      // 有效次数 after
    qint64 days = 0;           // 有效天数 after
    qint64 points = 0;         // 会员积分 after
    Money balance;             // 卡内余额 after
    bool opened = false;       // the card had been opened
    QDate expires;             // 到期日期 after (invalid: none)
    bool countLimited = false; // renewal: 次数有效 written
    qint64 typeVisits = 0;     // renewal: the type's visits
    qint64 addedDays = 0, addedVisits = 0;   // custom renewal: typed
};

using PaymentRefusal = velmo::Refusal<>;

using PaymentOutcome = velmo::Outcome<PaymentDone>;

// The payment rules and writes for one operator. Each payment re-reads the
// member and the card type inside one transaction and writes the member and
// its 会员充值 row together; a database error rolls everything back and
// propagates as db::DbError with the engine's text.
class Payments {
public:
    Payments(data::TqelvoDMForm& dm, QString operatorName);

    std::optional<PayingMember> load(const QString& card);

    // The prompt is needed: the member's expiry has passed (and, for a
    // renewal, the new type has a day limit).
    bool renewalNeedsPrompt(const RenewalRequest& r);
    bool customNeedsPrompt(const CustomRenewalRequest& r);

    // "会籍续费". `choice` is the prompt's answer for an expired card; None
    // there takes the prompt's preset option (accumulate).
    PaymentOutcome renew(const RenewalRequest& r, ExpiryChoice choice = ExpiryChoice::None);
    // "自定义续费".
    PaymentOutcome customRenew(const CustomRenewalRequest& r, ExpiryChoice choice = ExpiryChoice::None);
    // "储值卡充值".
    PaymentOutcome topUp(const TopUpRequest& r);

private:
    data::TqelvoDMForm& dm_;
    QString operator_;
};

// Texts the payment shows.
namespace payment_text {
inline const QString kNoMember = QStringLiteral("请首先选择会员！");
inline const QString kChooseMember = QStringLiteral("请选择会员！");
inline const QString kUnknownCard = QStringLiteral("会员卡号不存在！");
inline const QString kTypeGone = QStringLiteral("该类型已不存在！");
inline const QString kDateTooLate = QStringLiteral("可用天数过大，到期日期将超过9999-12-31，不能交费！");
inline const QString kDaysTooMany = QStringLiteral("可用天数过大，不能交费！");
inline const QString kVisitsTooMany = QStringLiteral("可用次数过大，不能交费！");
inline const QString kPointsTooMany = QStringLiteral("会员积分过大，不能交费！");
inline const QString kBalanceTooLarge = QStringLiteral("卡内余额过大，不能充值！");
inline const QString kUnlimitedDays = QStringLiteral("不限天数");
inline const QString kUnlimitedVisits = QStringLiteral("不限次数");
inline const QString kPermission = QStringLiteral("增加交费");
} // namespace payment_text

// The lists the windows open, in one place with the rules above.
namespace sql {
// The top-ups of a period (rq1, rq2), latest first.
inline const QString kTopUps = QStringLiteral(
    "select * from [会员充值] where [充值日期]>=:rq1 and [充值日期]<:rq2 order by [充值日期] DESC");
} // namespace sql

} // namespace velmo::billing
