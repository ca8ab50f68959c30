/*
 * Keeps the SMS login, the event switches and the signature, and sends texts either typed by the
 * user or triggered by events. Requests go through call(), which lets one run at a time and turns
 * exceptions into a Failed result; the methods then translate the GatewayResult into an SmsOutcome
 * for the window. A successful login() must come before sending, since it stores the account and
 * password that each later request uses. stateChanged follows changes to the login or the
 * remaining count, and busyChanged brackets a request.
 */
#include "reminders/smsservice.h"

#include "data/settings.h"
#include "platform/cause.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace velmo::reminders {

namespace {

const QString kSent = QStringLiteral("短信发送成功！");

// Boxes hold their lines however the toolkit joins them; the gateway wants CR LF.
QString withCrLf(QString s) {
    // The order matters. Pairs are reduced to LF first, or the next step would turn one CR LF into
    // two breaks; then lone CRs follow, and last each LF becomes CR LF. "a\r\nb\rc" thus ends as
    // "a\r\nb\r\nc".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    s.replace(QChar('\n'), QStringLiteral("\r\n"));
    return s;
}

SmsOutcome outcome(SmsOutcome::Kind kind, const QString& text, Icon icon = Icon::Warning,
                   SmsOutcome::Field focus = SmsOutcome::Field::None) {
    SmsOutcome o;
    o.kind = kind;
    o.text = text;
    o.icon = icon;
    o.focus = focus;
    return o;
}

} // namespace

SmsOutcome SmsService::failed(const QString& text) {
    return outcome(SmsOutcome::Kind::Failed, text, Icon::Error);
}

// Address, signature and switches are read once here. Later changes to the signature and switches
// go through setSignature() and saveSwitches(), which keep the copies in step with the stored
// values. The data module is held by reference and must outlive the service.
SmsService::SmsService(data::TqelvoDMForm& dm, ShowMessage show, QObject* parent)
    : QObject(parent), dm_(dm), show_(std::move(show)), gateway_(data::AppSettings::smsUrl()),
      signature_(data::AppSettings::smsSignature()) {
    switches_ = data::readSmsSwitches(dm_.mainADOC());
}

void SmsService::tell(Icon icon, const QString& text) {
    // The callback may be left empty, in which case messages are dropped instead of raising an
    // exception.
    if (show_) show_(icon, text);
}

// Returns share the switch of consumption. A value outside the listed events counts as switched
// off.
bool SmsService::switchOn(SmsEvent event) const {
    switch (event) {
    case SmsEvent::Consumption:
    case SmsEvent::Return:
        return switches_.consumption;
    case SmsEvent::TopUp:
        return switches_.topUp;
    case SmsEvent::CheckIn:
        return switches_.checkIn;
    case SmsEvent::GroupClass:
        return switches_.classes;
    }
    return false;
}

QStringList SmsService::statusPanels() const {
    return {QStringLiteral("  登录状态：") + loginState(), QStringLiteral("  用户帐号：") + account_,
            QStringLiteral("  剩余条数：") + messagesLeft_ + QStringLiteral("条"), QString()};
}

GatewayResult SmsService::call(const std::function<GatewayResult()>& request) {
    // A second request started while one is running is turned away, not queued. The result needs
    // only a text because its kind is Failed by default.
    if (busy_) {
        GatewayResult r;
        r.message = QStringLiteral("上一个短信请求尚未结束，请稍后再试。");
        return r;
    }
    // Set before the signal, so a slot that answers busyChanged with another request already meets
    // the check above.
    busy_ = true;
    emit busyChanged(true);
    GatewayResult r;
    try {
        r = request();
    } catch (const std::exception&) {
        // Whatever the request had produced is replaced by a fresh Failed result. Catching here
        // also makes sure the busy flag is cleared below; otherwise every later request would be
        // turned away.
        r = GatewayResult();
        r.message = QStringLiteral("短信请求失败：内存不足或内部错误。");
    }
    busy_ = false;
    emit busyChanged(false);
    return r;
}

// The gateway is asked for the balance, and an accepted answer proves the account and password.
// State is written only after that, so a failed attempt leaves an earlier login in force.
SmsOutcome SmsService::login(const QString& account, const QString& password) {
    using K = SmsOutcome::Kind;
    const QString a = account.trimmed();
    const QString p = password.trimmed();
    if (a.isEmpty())
        return outcome(K::Refused, QStringLiteral("用户账号不能为空！"), Icon::Error, SmsOutcome::Field::Account);
    if (p.isEmpty())
        return outcome(K::Refused, QStringLiteral("用户密码不能为空！"), Icon::Error, SmsOutcome::Field::Password);

    const GatewayResult r = call([&] { return gateway_.queryBalance(a, p); });
    if (r.kind == GatewayResult::Kind::Failed) return failed(r.message);
    if (r.kind == GatewayResult::Kind::Refused) return outcome(K::GatewayError, r.message + QStringLiteral("！"));

    loggedIn_ = true;
    account_ = a;
    password_ = p;
    // A missing or empty count is shown as "0"; the login succeeds all the same.
    messagesLeft_ = r.hasOverage && !r.overage.isEmpty() ? r.overage : QStringLiteral("0");
    emit stateChanged();
    return outcome(K::Ok, QStringLiteral("用户登录成功"));
}

// Purely local: nothing is sent to the gateway. All fields are reset before the signal, so
// listeners see the complete new state.
SmsOutcome SmsService::logout() {
    loggedIn_ = false;
    account_.clear();
    password_.clear();
    messagesLeft_ = QStringLiteral("0");
    emit stateChanged();
    return outcome(SmsOutcome::Kind::Ok, QStringLiteral("用户已注销"));
}

SmsOutcome SmsService::saveSwitches(const SmsSwitches& s) {
    try {
        data::saveSmsSwitches(dm_.mainADOC(), s);
    } catch (const db::DbError& e) {
        return failed(cause::explain(e));
    }
    // Reached only after the database has accepted the switches. On a database error the old ones
    // stay in use, matching what is stored.
    switches_ = s;
    return outcome(SmsOutcome::Kind::Ok, QStringLiteral("短信设置保存成功！"));
}

void SmsService::setSignature(const QString& signature) {
    signature_ = signature.trimmed();
    data::AppSettings::setSmsSignature(signature_);
}

// Checks one number per line and stops at the first wrong one, returning its position for
// selection in the box. Line breaks may be CR, LF or CR LF, and one after the last number is fine.
NumberCheck SmsService::checkNumbers(const QString& recipients) {
    NumberCheck c;
    if (recipients.trimmed().isEmpty()) {
        c.text = QStringLiteral("手机号码不能为空！");
        c.icon = Icon::Error;
        return c;
    }
    qsizetype pos = 0;
    const qsizetype n = recipients.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && recipients[end] != '\r' && recipients[end] != '\n') ++end;
        // `end` stops before the line break and `next` after it. Eleven digits and CR LF give 11
        // and 13. If another CR LF follows, the empty line at 13 is reported as wrong, with
        // selStart 13 and selLength 2.
        qsizetype next = end;
        if (next < n && recipients[next] == '\r') ++next;
        if (next < n && recipients[next] == '\n') ++next;
        const QStringView line = QStringView(recipients).mid(pos, end - pos);
        // Exactly eleven characters from '0' to '9' are required, so a space at either end makes
        // the line wrong.
        bool good = line.size() == 11;
        for (QChar ch : line) good = good && ch >= '0' && ch <= '9';
        if (!good) {
            c.text = QStringLiteral("有不正确的手机号[") + line.toString() + QStringLiteral("]，请修改后再发送短信！");
            // The wrong line itself, even when its text also occurs earlier
            // inside a longer line.
            c.selStart = static_cast<int>(pos);
            // Includes the line break, so deleting the selection removes the line entirely and
            // leaves no empty one behind.
            c.selLength = static_cast<int>(next - pos);
            return c;
        }
        pos = next;
    }
    c.ok = true;
    c.text = QStringLiteral("检查完成，手机号码全部正确！");
    return c;
}

// Login, numbers and text are tested in that order, and the first that fails names the field to
// focus. The numbers are only tested for being empty here; their form is judged by checkNumbers().
SmsOutcome SmsService::sendText(const QString& numbers, const QString& text) {
    using K = SmsOutcome::Kind;
    if (!loggedIn_)
        return outcome(K::Refused, QStringLiteral("请先登录，然后再发送短信！"), Icon::Warning,
                       SmsOutcome::Field::Account);
    if (numbers.trimmed().isEmpty())
        return outcome(K::Refused, QStringLiteral("手机号码不能为空！"), Icon::Warning, SmsOutcome::Field::Numbers);
    if (text.trimmed().isEmpty())
        return outcome(K::Refused, QStringLiteral("短信内容不能为空！"), Icon::Warning, SmsOutcome::Field::Text);

    const GatewayResult r = call([&] { return gateway_.send(account_, password_, withCrLf(numbers), withCrLf(text)); });
    if (r.kind == GatewayResult::Kind::Failed) return failed(r.message);
    if (r.kind == GatewayResult::Kind::Refused) return outcome(K::GatewayError, r.message + QStringLiteral("！"));

    SmsOutcome o = outcome(K::Ok, kSent);
    // A second request, made after the first has finished and released the busy flag. The text is
    // already sent by then, so trouble here only adds a note and the outcome stays Ok.
    const GatewayResult b = call([&] { return gateway_.queryBalance(account_, password_); });
    if (b.ok() && b.hasOverage) {
        messagesLeft_ = b.overage;
        emit stateChanged();
    } else {
        o.note = QStringLiteral("短信已发送，但剩余条数未能更新：")
                 + (b.kind == GatewayResult::Kind::Refused ? b.message + QStringLiteral("！") : b.message);
    }
    return o;
}

// Check-in texts carry no amount: name N, card 1001, signature S on 5 March at 09:07 give
// "学员：N(1001)于3月5日 09:07上课登记，勿念【S】". Consumption, return and top-up add their own word and the
// amount before the signature.
QString SmsService::notificationText(SmsEvent event, const QString& name, const QString& card, Money amount,
                                      const QString& signature, const QDateTime& at) {
    const QString head = QStringLiteral("学员：") + name + '(' + card + ')' + QStringLiteral("于")
                         + at.toString(QStringLiteral("M月d日 hh:mm"));
    QString what;
    switch (event) {
    case SmsEvent::Consumption: what = QStringLiteral("消费￥"); break;
    case SmsEvent::Return: what = QStringLiteral("退货￥"); break;
    case SmsEvent::TopUp: what = QStringLiteral("充值￥"); break;
    case SmsEvent::CheckIn:
        return head + QStringLiteral("上课登记，勿念") + QStringLiteral("【") + signature + QStringLiteral("】");
    case SmsEvent::GroupClass:
        break;   // the class texts are written by the classes and signed with signed_()
    }
    return head + what + amount.toString() + QStringLiteral("元【") + signature + QStringLiteral("】");
}

// The text is composed inside the try block, so a failure there also comes back as an outcome and
// the caller's own work is not interrupted by an exception.
SmsOutcome SmsService::notify(SmsEvent event, const QString& name, const QString& card, const QString& mobile,
                              Money amount, SmsFeedback feedback) noexcept {
    try {
        return notifyText(event, mobile, notificationText(event, name, card, amount, signature_, Clock::now()),
                          feedback);
    } catch (...) {
        return failed(QStringLiteral("短信发送失败：内部错误。"));
    }
}

QString SmsService::signed_(const QString& text) const {
    return text + QStringLiteral("【") + signature_ + QStringLiteral("】");
}

SmsOutcome SmsService::notifyText(SmsEvent event, const QString& mobile, const QString& text,
                                  SmsFeedback feedback) noexcept {
    using K = SmsOutcome::Kind;
    try {
        // Tested before the login, so a switched-off event passes silently even when nobody is
        // logged in.
        if (!switchOn(event)) return outcome(K::Skipped, QString());
        if (!loggedIn_) {
            // Shown whatever `feedback` says; that argument only governs the message after a
            // request.
            tell(Icon::Warning, kLoginFirst);
            return outcome(K::NotLoggedIn, kLoginFirst);
        }
        const GatewayResult r = call([&] { return gateway_.send(account_, password_, mobile, text); });
        SmsOutcome o;
        if (r.kind == GatewayResult::Kind::Failed) {
            o = failed(r.message);
        } else if (r.kind == GatewayResult::Kind::Refused) {
            o = outcome(K::GatewayError, r.message + QStringLiteral("！"));
        } else {
            bool number = false;
            // The count is lowered locally, "25" to "24", which spares the second request that
            // sendText() makes. If the stored count is not a number it is left untouched.
            const qlonglong left = messagesLeft_.toLongLong(&number);
            if (number) {
                messagesLeft_ = QString::number(left - 1);
                emit stateChanged();
            }
            o = outcome(K::Ok, kSent);
        }
        if (feedback == SmsFeedback::Show) tell(o.icon, o.text);
        return o;
    } catch (...) {
        return failed(QStringLiteral("短信发送失败：内部错误。"));
    }
}

} // namespace velmo::reminders
