#pragma once
#include "data/qelvoDM.h"
#include "data/settingrows.h"
#include "platform/money.h"
#include "platform/notice.h"
#include "reminders/smsgateway.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmo::reminders {

// The events after which a member may get a text, each under one switch.
enum class SmsEvent {
    Consumption,   // a sale          - consumption switch (消费短信)
    Return,        // a return        - consumption switch
    TopUp,         // payment, top-up, paid enrolment - top-up switch (充值短信)
    CheckIn,       // a visit         - check-in switch (登记短信)
    GroupClass,    // a class cancelled, a waiting member given a place - 团课短信
};

// The three switches of the one row of [短信设置].
using SmsSwitches = data::SmsSwitches;

// What an SMS action came to, ready to be shown: `text` with `icon` under the
// caption "提示信息". `focus` names the box a refusal is about.
struct SmsOutcome {
    enum class Kind {
        Ok,            // done; `text` is the success text
        Refused,       // checked before any request (empty box, not logged in)
        GatewayError,  // the gateway's own message, "！" appended
        Failed,        // no usable reply (network, time limit, not XML) or a database error
        NotLoggedIn,   // a notification with the account logged out
        Skipped,       // a notification whose switch is off: nothing sent, nothing shown
    };
    enum class Field { None, Account, Password, Numbers, Text };

    Kind kind = Kind::Ok;
    QString text;
    Icon icon = Icon::Warning;
    Field focus = Field::None;
    // A second text to show after `text`: a send went out but the balance
    // could not be re-read.
    QString note;

    bool ok() const { return kind == Kind::Ok; }
};

// Result of the recipients check. On a wrong line, `selStart`/`selLength`
// select that line and the line break after it in the checked text.
struct NumberCheck {
    bool ok = false;
    QString text;
    Icon icon = Icon::Warning;
    int selStart = -1;
    int selLength = 0;
};

// Whether a notification shows its outcome: unattended check-ins stay quiet
// about the reply (only "请先登录再发短信！" is shown there too).
enum class SmsFeedback { Show, Silent };

// The SMS state of the run and the actions on it. The account and password
// live in memory only: the password is never logged, shown or written to a
// file. The switches are the row of [短信设置]; the signature and the gateway
// address come from the settings file.
//
// Requests are synchronous, with time limits; while one runs, windows keep
// repainting but take no input (net::post).
class SmsService : public QObject {
    Q_OBJECT
public:
    static inline const QString kLoggedIn = QStringLiteral("已登录");
    static inline const QString kLoggedOut = QStringLiteral("未登录");
    static inline const QString kLoginFirst = QStringLiteral("请先登录再发短信！");

    // Reads the switches from the database and "sign" / "url" from the settings file.
    // Notifications tell their outcome through `show` (the program passes the message boxes).
    SmsService(data::TqelvoDMForm& dm, ShowMessage show, QObject* parent = nullptr);

    // --- state ---
    bool loggedIn() const { return loggedIn_; }
    const QString& loginState() const { return loggedIn_ ? kLoggedIn : kLoggedOut; }
    const QString& account() const { return account_; }
    // Only for the masked password box of the SMS window.
    const QString& password() const { return password_; }
    const QString& messagesLeft() const { return messagesLeft_; }   // whole number as text, "0" logged out
    const QString& signature() const { return signature_; }
    const SmsSwitches& switches() const { return switches_; }
    bool switchOn(SmsEvent event) const;
    // The switch of `event` is on but the account is logged out: callers that
    // refuse before their writes show kLoginFirst (warning icon) then.
    bool needsLogin(SmsEvent event) const { return switchOn(event) && !loggedIn_; }
    // The window's status bar: "  登录状态：…", "  用户帐号：…", "  剩余条数：…条", "".
    QStringList statusPanels() const;
    bool busy() const { return busy_; }
    SmsGateway& gateway() { return gateway_; }   // address and time limits

    // --- account ---
    // Trims both; refuses empty ones ("用户账号不能为空！" / "用户密码不能为空！", error icon);
    // else a balance query. Ok: text "用户登录成功", logged in, messages left = overage.
    // GatewayError: text = message + "！", state unchanged. Failed: error icon, state unchanged.
    SmsOutcome login(const QString& account, const QString& password);
    // No request; text "用户已注销"; account, password emptied, messages left "0".
    SmsOutcome logout();

    // --- settings ---
    // Writes [短信设置] (inserting the row when missing), then takes the values.
    // Ok: "短信设置保存成功！"; a database error: Failed with the engine's text.
    SmsOutcome saveSwitches(const SmsSwitches& s);
    // Trims, keeps and writes the settings-file key "sign".
    void setSignature(const QString& signature);

    // --- the send page ---
    // Checks the recipients box: "手机号码不能为空！" (error icon), the first line
    // that is not 11 digits, or "检查完成，手机号码全部正确！".
    static NumberCheck checkNumbers(const QString& recipients);
    // Sends one text to the numbers of the box (any line breaks go out as CR LF).
    // Refusals: not logged in "请先登录，然后再发送短信！" (focus Account), empty
    // numbers "手机号码不能为空！", empty text "短信内容不能为空！". Ok: "短信发送成功！"
    // and messages left re-read from the gateway (`note` when that fails).
    SmsOutcome sendText(const QString& numbers, const QString& text);

    // --- notifications after an operation (after its commit) ---
    // The text of a notification; `at` formatted "M月d日 hh:mm".
    static QString notificationText(SmsEvent event, const QString& name, const QString& card, Money amount,
                                    const QString& signature, const QDateTime& at);
    // Switch of `event` off: Skipped. Logged out: shows "请先登录再发短信！"
    // (warning), NotLoggedIn. Otherwise sends the text (time = Clock::now())
    // to `mobile`: Ok lowers messages left by one and shows "短信发送成功！";
    // a gateway message is shown with "！"; a failure with its text (error icon).
    // With SmsFeedback::Silent nothing but the login reminder is shown.
    // Never throws; the caller's operation stands whatever the outcome.
    SmsOutcome notify(SmsEvent event, const QString& name, const QString& card, const QString& mobile,
                      Money amount = Money(), SmsFeedback feedback = SmsFeedback::Show) noexcept;

    // The same for a text written by the caller (already signed with signed_()).
    SmsOutcome notifyText(SmsEvent event, const QString& mobile, const QString& text,
                          SmsFeedback feedback = SmsFeedback::Show) noexcept;
    // `text` with the signature appended as every notification ends: "…【signature】".
    QString signed_(const QString& text) const;

signals:
    // Login state, account or messages left changed (status bar).
    void stateChanged();
    // A gateway request started (true) or ended (false).
    void busyChanged(bool busy);

private:
    GatewayResult call(const std::function<GatewayResult()>& request);
    void tell(Icon icon, const QString& text);
    static SmsOutcome failed(const QString& text);

    data::TqelvoDMForm& dm_;
    ShowMessage show_;
    SmsGateway gateway_;
    bool loggedIn_ = false;
    QString account_;
    QString password_;
    QString messagesLeft_ = QStringLiteral("0");
    QString signature_;
    SmsSwitches switches_;
    bool busy_ = false;
};

} // namespace velmo::reminders
