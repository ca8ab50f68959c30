#pragma once
#include "data/schema.h"
#include "platform/db/connection.h"
#include "platform/money.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace velmo::data {

// One row of [会员信息] as stored. Dates are read with Clock::parseDate: an
// empty or unreadable text gives an invalid QDate; the raw texts of the date
// columns are kept beside them for display as stored.
struct Member {
    QString card;            // 会员卡号
    QString name;            // 会员姓名
    QString type;            // 会员类型 (the name of a [会员卡类型] row)
    QString mobile;          // 移动电话
    QString phone;           // 固定电话
    QDate joined;            // 加入时间
    QDate opened;            // 开卡日期; invalid: never visited, the card is not active yet
    QDate expires;           // 到期日期; invalid: no expiry
    QString joinedText, openedText, expiresText;   // the three dates as stored (null → "")
    QString state;           // 会员状态: words::kMemberUsable or kMemberDisabled
    QString password;        // 会员密码: a hash, or a legacy plain value
    QString birthday;        // 会员生日 "mm-dd" ("00-00" = none)
    QString gender;          // 性别
    QString payment;         // 结帐方式
    QString source;          // 信息来源
    QString documentKind;    // 证件名称
    QString documentNo;      // 证件号码
    QString coach;           // 健身教练
    QString locker;          // 衣柜编号
    QString consultant;      // 会籍顾问
    QString goal;            // 健身需求
    QString referrer;        // 介绍人
    QString referrerCard;    // 介绍人卡号
    QString remarks;         // 备注说明
    QString photo;           // 会员照片 (a file path)
    Money spent;             // 消费总额
    qint64 visits = 0;       // 刷卡次数 (64 bits as stored)
    qint64 points = 0;       // 会员积分
    Money balance;           // 卡内余额
    qint64 remaining = 0;    // 有效次数
    qint64 validDays = 0;    // 有效天数
    Money price;             // 售价
    bool countLimited = false;   // 次数有效 as written at sale

    bool isOpened() const { return opened.isValid(); }
    bool hasExpiry() const { return expires.isValid(); }
};

// The member `card` as stored now; nullopt when no row has that card number.
std::optional<Member> readMember(db::Connection& c, const QString& card);
bool memberExists(db::Connection& c, const QString& card);

// The member `card` changed: the data module's memberChanged(card) follows
// once the transaction open now commits (at once outside one), and never when
// it rolls back. The member writes below note their card themselves; an
// operation that changes only a member's histories (a leave, a locker, a
// package) notes it with this.
inline void noteMemberChanged(db::Connection& c, const QString& card) { c.noteChanged(card); }

// The card password check of every path that asks for it (sale, return, card
// change): true when `typed` matches `stored` (a hash, or a legacy plain
// value equal to it). A plain value that just checked is replaced by its hash;
// a failed write keeps it (it checks again next time) without failing this one.
bool checkCardPassword(db::Connection& c, const QString& card, const QString& stored, const QString& typed);

// Writes a new row with every column of `m`. An invalid date is stored as
// null (`joined` included); the raw date texts are ignored.
void insertMember(db::Connection& c, const Member& m);

// Sets the given columns (by their stored names, e.g. {{"刷卡次数", 3}}, in
// that order) of the member `card`; returns the number of rows changed (0: the member is gone).
// QDate goes in as "yyyy-MM-dd", a null QVariant as null, Money as cents. An
// unknown column name throws db::DbError before anything runs.
int updateMember(db::Connection& c, const QString& card, const ColumnValues& columns);

// Removes the member row only (histories are the caller's); returns rows removed.
int deleteMember(db::Connection& c, const QString& card);

// The member rows as the lists show them, in card order: every column in
// the table's order, the card password null in its place. No list holds the
// passwords' hashes, and the columns keep their positions.
const QString& memberListSql();

} // namespace velmo::data
