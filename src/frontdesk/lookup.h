#pragma once
#include "data/qelvoDM.h"

#include <QString>
#include <QStringList>

namespace velmo::frontdesk {

// Every value text of the member panel, by the panel's label names, and the
// photo to show. Label25 empty means no member is on display.
struct MemberView {
    QString Label25;  // 会员卡号
    QString Label26;  // 会员姓名
    QString Label27;  // 会员类型
    QString Label28;  // 会员状态
    QString Label29;  // 刷卡次数 + "次"
    QString Label30;  // 卡内余额 "0.00元"
    QString Label31;  // 会员积分 + "分"
    QString Label32;  // 有效次数 + "次"
    QString Label33;  // 开卡日期
    QString Label34;  // 到期日期
    QString Label35;  // time window of the card type
    QString Label36;  // last visit
    QString Label37;  // 健身教练
    QString Label38;  // 会籍顾问
    QString Label39;  // 衣柜编号
    QString Label40;  // locker validity
    QString Label41;  // 移动电话
    QString Label42;  // 固定电话
    QString Label43;  // notice line
    // Photo file to show; empty = the placeholder (no path, or the file is gone).
    QString photoPath;

    // The texts in label order Label25..Label43.
    QStringList labels() const;
    bool operator==(const MemberView&) const = default;
};

struct LookupResult {
    enum class Outcome {
        Empty,     // blank card text: nothing done
        NotFound,  // no such member: `message` to show, nothing else changed
        Shown,     // `view` holds the member; work tables and datasets follow it
    };
    Outcome outcome = Outcome::Empty;
    QString message;
    MemberView view;
    // The shared datasets reopened, in the order they were reopened.
    QStringList reopened;
    // The desk runs unattended ([其它设置].[无人值守], read at this lookup).
    bool unattended = false;

    bool shown() const { return outcome == Outcome::Shown; }
};

// Puts a member on display: reads the member, its card type, locker, leave and
// reminders afresh at every call (nothing is cached), rebuilds the work tables
// 会员提醒 and 临时会员登记 in one transaction and reopens every per-member
// dataset of the data module on the card. Database errors propagate as
// db::DbError, with the work tables left as they were.
class MemberLookup {
public:
    explicit MemberLookup(data::TqelvoDMForm& dm) : dm_(dm) {}

    // The typed card number, trimmed.
    LookupResult lookup(const QString& typedCard);
    // No member on display: every per-member dataset on the card number
    // nobody has, both work tables emptied. Returns the empty view.
    LookupResult clear();

    static QString notFoundText() { return QStringLiteral("会员卡号不存在！"); }

private:
    void reopen(db::Dataset& ds, const char* name, const QString& card, LookupResult& r);
    data::TqelvoDMForm& dm_;
};

// Time window text of a card type row: "08:00 至 20:00" for a daily window,
// weekday characters ("一二三四五") for a weekday mask, empty otherwise.
QString timeWindowText(bool hasWindow, int windowType, const QString& from, const QString& to,
                       const QString& weekdays);

} // namespace velmo::frontdesk
