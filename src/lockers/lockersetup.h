#pragma once
#include "platform/db/connection.h"
#include "platform/money.h"
#include "platform/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmo::lockers {

// One row of [衣柜设置] as stored.
struct Locker {
    qint64 id = 0;          // 编号
    QString number;         // 衣柜编号
    QString name;           // 衣柜名称
    Money deposit;          // 押金
    QString state;          // 状态: 可用, 已租, 损坏, 占用
    QString card, renter, renterType;   // 会员卡号, 会员姓名, 会员类型
    QDate until;            // 到期日期; invalid: none
    QString remark;         // 备注
    bool temporary = false; // 临时出租
    qint64 rentalId = 0;    // 出租编号

    bool rented() const;
    // Rented to somebody: a locker the editor set to 已租 has no renter.
    bool hasRenter() const { return rented() && !card.isEmpty(); }
};

std::optional<Locker> lockerById(db::Connection& c, qint64 id);
std::optional<Locker> lockerByNumber(db::Connection& c, const QString& number);

// The statuses the editor offers, in its order.
QStringList lockerStates();

// The boxes a refusal of the editor puts the focus on.
enum class SetupField { None, First, Last, Number };
using SetupRefusal = velmo::Refusal<SetupField>;
template <class T>
using SetupOutcome = velmo::Outcome<T, SetupField>;

// The numbers of a series: prefix (trimmed) + n for n = first … last, plain
// decimal without leading zeros ("A" with 8 to 10 gives A8, A9, A10).
QStringList seriesNumbers(const QString& prefix, qint64 first, qint64 last);

// Adds the lockers first … last, free, with the deposit and the trimmed
// remark, named number + "衣柜". Refused whole, before any insert, when the end
// lies before the start, the series is too long, or any of its numbers exists
// already. Returns the number of lockers added.
SetupOutcome<int> addSeries(db::Connection& c, qint64 first, qint64 last, const QString& prefix,
                            Money deposit, const QString& remark);

// Number, name, deposit, status and remark of locker `id`, all trimmed. The
// renter columns stay. A rented locker, an empty number or a number another
// locker has is refused; a locker deleted meanwhile too.
SetupOutcome<Done> editLocker(db::Connection& c, qint64 id, const QString& number, const QString& name,
                              Money deposit, const QString& state, const QString& remark);

// Deletes locker `id` unless it is rented. A locker gone meanwhile gives a
// refusal with an empty text (nothing to do).
SetupOutcome<Done> deleteLocker(db::Connection& c, qint64 id);

// The most lockers one series adds.
inline constexpr qint64 kMaxSeries = 10000;

namespace setup_text {
inline const QString kLastBeforeFirst = QStringLiteral("结束编号不能小于起始编号！");
inline const QString kTooMany = QStringLiteral("一次最多只能增加10000个衣柜！");
inline const QString kNumberEmpty = QStringLiteral("衣柜编号不能为空！");
// "衣柜编号X已存在！"
QString numberExists(const QString& number);
inline const QString kRentedNoEdit = QStringLiteral("该衣柜处于已租状态，不能修改！");
inline const QString kRentedNoDelete = QStringLiteral("该衣柜处于已租状态，不能删除！");
inline const QString kLockerGone = QStringLiteral("该衣柜已经不存在！");
inline const QString kPermission = QStringLiteral("衣柜设置");
} // namespace setup_text

} // namespace velmo::lockers
