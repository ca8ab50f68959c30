#pragma once
#include "platform/dayrange.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/money.h"
#include "platform/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace velmo::coaching {

// Coaching packages (购买私教) and the lessons drawn from them (私教消费).
// Each write re-reads the member and the package inside one transaction and
// commits all of it or nothing; a database failure rolls back and throws
// db::DbError with the engine's text. Receipts and messages follow a success.

// The most lessons one purchase or lesson may name: the store keeps counts
// as 32-bit values in every other program that reads this file.
inline constexpr qint64 kMaxLessons = 2147483647;

// The payment methods of a purchase, in the order the list offers them.
QStringList paymentMethods();

enum class PurchaseField { None, Member, Coach, Quantity, Price, Received };

struct PurchaseRequest {
    QString card;
    QString coach;             // 教练姓名, a name from the coach list
    QString item;              // 项目名称; may be empty
    Money price;               // unit price as typed (whole cents)
    qint64 quantity = 0;       // lessons bought
    bool gift = false;         // 赠送: nothing paid
    Money received;            // 实收金额 (ignored for a gift: 0)
    QString method;            // 付款方式
    QDate date;                // 购买日期
    QDate validUntil;          // 有效日期; invalid = no end
    QString remark;
    QString operatorName;
};

struct Package {
    qint64 id = 0;             // 编号
    QString card, name;        // the member as stored when sold
    QString coach, item;
    Money price;               // 单价 as stored (0 for a gift)
    qint64 quantity = 0;
    Money total;               // 总金额 (0 for a gift)
    Money listTotal;           // quantity × price as typed (also for a gift)
    Money received;
    QString method, state;     // 付款方式, 状态 (购买 / 赠送)
    QDate date, validUntil;
};

Outcome<Package, PurchaseField> buyPackage(db::Connection& c, const PurchaseRequest& r);

// quantity × price in cents; nullopt when it does not fit.
std::optional<Money> packageTotal(qint64 quantity, Money price);

enum class LessonField { None, Member, Quantity, Package };

struct LessonRequest {
    QString card;
    qint64 packageId = 0;      // 编号 of the package drawn from; 0 = none
    qint64 quantity = 0;
    QDate date;                // 消费日期
    QString remark;
    QString operatorName;
};

struct Lesson {
    qint64 id = 0;             // 私教消费.编号
    qint64 packageId = 0;
    QString card, name, coach, item;
    qint64 quantity = 0;
    Money price, total;
    qint64 remainingAfter = 0; // the package's 剩余数量 after the lesson
};

// Draws `quantity` lessons from the one package named. A package deleted or
// used up meanwhile (or not the member's) is refused with field Package: the
// window then reloads its list.
Outcome<Lesson, LessonField> takeLesson(db::Connection& c, const LessonRequest& r);

// 会员信息.健身教练 of the member: a coach's name, or "" to clear it.
Outcome<Done> setMemberCoach(db::Connection& c, const QString& card, const QString& coach);

// Deletes one package; the lessons taken from it stay. False when it was gone.
bool deletePackage(db::Connection& c, qint64 id);

// Lessons left over every package of the member (expired ones too).
qint64 lessonsLeft(db::Connection& c, const QString& card);

// --- the lists of the coaching windows ---
namespace lists {
// Lessons left per member, coach and item (groups with lessons left only).
QString summarySql();
// One member's packages (:hykh), newest first.
QString memberPackagesSql();
// Packages sold in a period (:rq1, :rq2 as DayRange binds them), none of 0 lessons.
QString periodPackagesSql();
// Lessons taken in a period (:rq1, :rq2).
QString periodLessonsSql();
// A member's packages with lessons left (:hykh), the lesson window's list.
QString lessonPackagesSql();

// Narrows a list in memory: the card number contains `card` literally (when
// not blank), `coachField` equals `coach` and 项目名称 equals `item` (each
// when not empty). Replaces any earlier filter.
void narrow(db::Dataset& list, const QString& card, const QString& coachField, const QString& coach,
            const QString& item);
} // namespace lists

namespace coaching_text {
inline const QString kNoMemberShown = QStringLiteral("请首先选择会员！");
inline const QString kChooseMember = QStringLiteral("请选择会员！");
inline const QString kUnknownCard = QStringLiteral("会员卡号不存在！");
inline const QString kChooseCoach = QStringLiteral("请选择教练！");
inline const QString kQuantityZero = QStringLiteral("购买数量不能为空或零！");
inline const QString kQuantityTooLarge = QStringLiteral("购买数量过大，不能保存！");
inline const QString kTotalTooLarge = QStringLiteral("金额过大，不能保存！");
inline const QString kLessonZero = QStringLiteral("消费数量不能为空或零！");
inline const QString kLessonTooLarge = QStringLiteral("消费数量过大，不能保存！");
inline const QString kNoPackage = QStringLiteral("该会员没有购买过私教不能消费！");
inline const QString kExpired = QStringLiteral("该项目已到期！");
inline const QString kMoreThanLeft = QStringLiteral("消费数量不能大于余额数量！");
inline const QString kDeleteInDetail = QStringLiteral("请在明细记录中选择要删除的记录！");
inline const QString kBought = QStringLiteral("购买");
inline const QString kGiven = QStringLiteral("赠送");
inline const QString kAllCoaches = QStringLiteral("所有教练");
inline const QString kAllItems = QStringLiteral("所有项目");
} // namespace coaching_text

} // namespace velmo::coaching
