#pragma once
#include "data/qelvoDM.h"
#include "platform/outcome.h"
#include "platform/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace velmo::members {

// The member dialog's boxes as typed (nothing trimmed yet).
struct MemberForm {
    QString card;          // Edit1
    QString name;          // Edit2
    QString type;          // ComboBox1
    QString mobile;        // Edit3
    QString phone;         // Edit4
    QDate joined;          // DateEdit1
    // Editing: the member had no join date and the date box, which always shows
    // one, was left as it opened: the stored value stays.
    bool keepJoined = false;
    QString visits;        // Edit5
    QString days;          // Edit6
    QString amount;        // CurrencyEdit1 (adding only)
    QString password;      // Edit7
    QString password2;     // Edit8
    QString month, day;    // Edit9, Edit10
    QString points;        // Edit15 (adding only)
    QString payment;       // ComboBox6
    QString source;        // Edit16
    QString documentKind;  // ComboBox7
    QString documentNo;    // Edit17
    QString gender;        // ComboBox2
    QString coach;         // ComboBox3
    QString locker;        // Edit11
    QString consultant;    // ComboBox4
    QString goal;          // Edit12
    QString referrer;      // Edit13 (the referrer's name)
    QString referrerCard;  // handed over by the member picker
    QString remarks;       // Memo1
    QString photo;         // the photo path
    bool openOnJoin = false;  // CheckBox1 "保存后按加入时间开卡"
};

// The box a refusal puts the focus on. Birthday: both birthday boxes are
// emptied and the month box takes the focus.
enum class MemberField { None, Card, Name, Type, Password, Month, Day, Birthday, Visits, Days, Points, Amount, Locker };

// Why a save did not happen: the text, its icon and where the focus goes;
// memberGone when the edited member no longer exists.
using MemberRefusal = velmo::Refusal<MemberField>;

// What an enrolment wrote, for the receipt, the SMS and the panel.
struct Enrolment {
    QString card, name, type, mobile, operatorName;
    Money amount;              // 售价 and, when not 0, the payment
    qint64 visits = 0;         // 有效次数 as written
    qint64 days = 0;           // 有效天数 as written
    qint64 points = 0;         // 会员积分 as written
    QDateTime at;              // when it was written
    QDate opened, expires;     // invalid when not set
    bool paid = false;         // a 会员充值 row was written
    QString locker;            // locker rented with the card, empty when none
    qint64 rentalId = 0;       // its 衣柜出租.编号
    QString referrerCard;      // the referrer credited, empty when none
    qint64 referralPoints = 0; // points the referrer got
};

// What an edit wrote: the values the member panel shows.
struct MemberEdit {
    QString card, name, mobile, phone, locker, type, coach, consultant;
};

template <class T>
using MemberOutcome = velmo::Outcome<T, MemberField>;

enum class MemberMode { Editing = 0, Adding = 1 };

// The checks of "保存" in their fixed order, without writing. Adding also
// checks that the card number is free and, when `smsLoginMissing` (the top-up
// switch is on and the SMS account is logged out), refuses a paid enrolment.
std::optional<MemberRefusal> checkMember(db::Connection& c, const MemberForm& f, MemberMode mode,
                                         bool smsLoginMissing);

// Enrols a new member: the checks again, then the member row (opened on the
// join date when asked), the payment, the staged locker rental and the
// referral points, in one transaction. A database error rolls everything back
// and propagates as db::DbError.
MemberOutcome<Enrolment> enrolMember(data::TqelvoDMForm& dm, const MemberForm& f, const QString& operatorName,
                                     bool smsLoginMissing);

// Rewrites the personal details of the member `f.card`. Empty password boxes
// keep the stored password; otherwise its hash replaces it. A member that no
// longer exists is refused with "会员卡号不存在！" (memberGone).
MemberOutcome<MemberEdit> editMember(data::TqelvoDMForm& dm, const MemberForm& f);

// Empties the locker staged by the locker picker for an abandoned entry.
void discardStagedLocker(db::Connection& c);

// Points the referrer earns: amount and rate (yuan per point) each made whole,
// a half to the even neighbour, then the whole quotient; 0 when the rate
// becomes 0 or less.
qint64 referralPoints(Money amount, Money yuanPerPoint);

// "mm-dd" of a birthday, two digits each ("00-00" = none).
QString birthdayText(int month, int day);
// A birthday the dialog takes: none (0, 0) or a day of a year that is not a
// leap year (2/29 is refused, as are 4/31 and 13/1).
bool isBirthday(int month, int day);

// Texts of the dialog.
namespace enrol_text {
inline const QString kCardEmpty = QStringLiteral("会员卡号不能为空！");
inline const QString kMemberNameEmpty = QStringLiteral("会员姓名不能为空！");
inline const QString kTypeEmpty = QStringLiteral("会员类型不能为空！");
inline const QString kPasswordsDiffer = QStringLiteral("两次输入的密码不相同，请重新输入！");
inline const QString kCardExists = QStringLiteral("该会员卡号已存在！");
inline const QString kLoginFirst = QStringLiteral("请先登录再发短信！");
inline const QString kBadBirthday = QStringLiteral("请输入正确的会员生日！");
inline const QString kNoMember = QStringLiteral("请首先选择会员！");
inline const QString kUnknownCard = QStringLiteral("会员卡号不存在！");
inline const QString kNoPhoto = QStringLiteral("该会员照片不存在！");
inline const QString kLockerTaken = QStringLiteral("该衣柜处于非可用状态，请选择其它的衣柜！");
inline const QString kDateTooLate = QStringLiteral("有效天数过大，到期日期将超过9999-12-31，不能开卡！");
inline const QString kPointsTooLarge = QStringLiteral("积分超出允许范围，不能保存！");
inline const QString kPaymentNote = QStringLiteral("添加会员时续费");
inline const QString kPaymentPrefix = QStringLiteral("续费等级：");
// "会员生日“00-05”不合法！"
QString invalidBirthday(int month, int day);
// The conversion refusal of a number box that cannot be read.
QString notANumber(const QString& text);
} // namespace enrol_text

} // namespace velmo::members
