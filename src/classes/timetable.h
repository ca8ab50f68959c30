#pragma once
#include "platform/db/connection.h"
#include "platform/outcome.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Group classes: the items taught ([团课项目]) and the timetable of classes
// ([团课排期]). Every write runs in one transaction (joining the caller's) and
// throws db::DbError after rolling back; refusals come back as an Outcome.
namespace velmo::classes {

namespace words {
inline const QString kItemUsable = QStringLiteral("可用");
inline const QString kItemRetired = QStringLiteral("停用");
inline const QString kClassOn = QStringLiteral("正常");
inline const QString kClassCancelled = QStringLiteral("已取消");
inline const QString kBooked = QStringLiteral("已预约");
inline const QString kWaiting = QStringLiteral("候补");
inline const QString kAttended = QStringLiteral("已签到");
inline const QString kCancelled = QStringLiteral("已取消");
inline const QString kNoShow = QStringLiteral("缺席");
// The guarded functions.
inline const QString kManage = QStringLiteral("团课管理");
inline const QString kBook = QStringLiteral("团课预约");
} // namespace words

// One row of [团课项目].
struct ClassItem {
    qint64 id = 0;
    QString name;            // 项目名称
    int minutes = 60;        // 时长
    int places = 20;         // 默认人数
    int draw = 1;            // 扣次数: visits a count card gives for the class
    QString note{};          // 说明
    QString state{};         // 可用 / 停用
};

enum class ItemField { None, Name, Minutes, Places, Draw };
template <class T>
using ItemOutcome = velmo::Outcome<T, ItemField>;

std::optional<ClassItem> itemById(db::Connection& c, qint64 id);
// The item list's statement (every item in the order created).
QString itemListSql();
// Items in the order they were created; only 可用 ones when `usableOnly`.
std::vector<ClassItem> items(db::Connection& c, bool usableOnly);
// Adds (id 0) or changes the item; refused when the name is blank or taken by
// another item, the length or places are not positive or the draw is negative.
ItemOutcome<qint64> saveItem(db::Connection& c, const ClassItem& item);
// Refused while a class of the timetable uses the item: it can only be retired.
velmo::Outcome<Done> deleteItem(db::Connection& c, qint64 id);

// One class of the timetable ([团课排期]) with its places as they stand.
struct ClassSession {
    qint64 id = 0;
    qint64 itemId = 0;
    QString itemName;        // 项目名称, copied when the class is planned
    QDate date;              // 上课日期
    QString start, end;      // 开始时间, 结束时间 "hh:mm"
    QString room;            // 教室
    QString coach;           // 教练姓名
    int capacity = 0;        // 人数上限
    QString state;           // 正常 / 已取消
    QString note;            // 备注
    int booked = 0;          // places taken (已预约, 已签到, 缺席)
    int waiting = 0;         // 候补

    QDateTime startsAt() const;
    QDateTime endsAt() const;
    bool cancelled() const { return state == words::kClassCancelled; }
    bool full() const { return booked >= capacity; }
    int freePlaces() const { return capacity > booked ? capacity - booked : 0; }
};

// What the planner typed for one class, or for each class of a weekly series.
struct SessionInput {
    qint64 itemId = 0;
    QDate date;              // the class's day (a series: its first day)
    QString start;           // "hh:mm" (also "h:mm", "hhmm")
    QString end;             // empty: start + the item's length
    QString room;
    QString coach;
    int capacity = 0;        // 0: the item's default places
    QString note;
    // A weekly series: the weekdays (1 = Monday) between date and `until`.
    bool series = false;
    QSet<int> weekdays;
    QDate until;
};

enum class SessionField { None, Item, Date, Start, End, Coach, Capacity, Weekdays, Until };
template <class T>
using SessionOutcome = velmo::Outcome<T, SessionField>;

std::optional<ClassSession> sessionById(db::Connection& c, qint64 id);
// The classes of the seven days from `monday` in day and time order, with their places.
std::vector<ClassSession> week(db::Connection& c, const QDate& monday);
// The same for any span of days [from, to].
std::vector<ClassSession> sessionsBetween(db::Connection& c, const QDate& from, const QDate& to);
// The statement behind sessionsBetween (for the benchmark's floor).
QString sessionsBetweenSql();

// Plans one class, or every class of the series when `in.series` is set;
// returns the number planned. Refused: no usable item, a time that does not
// read or ends before it starts, no coach, a class in the past, a series
// with no day in it or longer than a year, a room or coach taken at that time.
SessionOutcome<int> planSessions(db::Connection& c, const SessionInput& in, const QDateTime& now);

// A member moved from the waiting list into a place: told by SMS after the commit.
struct Promoted {
    QString card, name, mobile;
    qint64 sessionId = 0;
};
// A member whose booking went with a cancelled class.
struct Released {
    QString card, name, mobile;
};

// Changes a planned class (not its item). Raising 人数上限 gives the first
// waiting members their places in the same transaction; it cannot go below the
// places taken. Refused like planSessions, and for a class cancelled or over.
SessionOutcome<std::vector<Promoted>> editSession(db::Connection& c, qint64 id, const SessionInput& in,
                                                  const QDateTime& now);
// Cancels the class and every booking and waiting place of it.
velmo::Outcome<std::vector<Released>> cancelSession(db::Connection& c, qint64 id, const QDateTime& now);
// Removes a class nobody ever booked; one with bookings can only be cancelled.
velmo::Outcome<Done> deleteSession(db::Connection& c, qint64 id);

// For the bookings: places taken in the class now, and the first waiting
// members moved into the free places (in waiting order), in the caller's transaction.
int placesTaken(db::Connection& c, qint64 sessionId);
std::vector<Promoted> fillFromWaitingList(db::Connection& c, qint64 sessionId, int capacity);

// "hh:mm" of a typed time ("7:30", "0730", "07:30"); empty when it does not read.
QString clockText(const QString& typed);
// The Monday of the week holding `day`.
QDate mondayOf(const QDate& day);

namespace timetable_text {
inline const QString kNameEmpty = QStringLiteral("项目名称不能为空！");
inline const QString kNameTaken = QStringLiteral("已经有这个团课项目了！");
inline const QString kBadMinutes = QStringLiteral("时长必须大于零！");
inline const QString kBadPlaces = QStringLiteral("人数必须大于零！");
inline const QString kBadDraw = QStringLiteral("扣次数不能为负数！");
inline const QString kItemGone = QStringLiteral("该团课项目已经不存在！");
inline const QString kItemInUse = QStringLiteral("该团课项目已有排期，不能删除，只能停用！");
inline const QString kNoItem = QStringLiteral("请选择可用的团课项目！");
inline const QString kBadStart = QStringLiteral("开始时间不正确！");
inline const QString kBadEnd = QStringLiteral("结束时间必须晚于开始时间！");
inline const QString kNoCoach = QStringLiteral("请选择教练！");
inline const QString kNoDate = QStringLiteral("上课日期不正确！");
inline const QString kInPast = QStringLiteral("不能安排已经开始或已经过去的课程！");
inline const QString kNoWeekday = QStringLiteral("请选择每周上课的日子！");
inline const QString kBadUntil = QStringLiteral("截止日期不能早于开始日期，且不能超过一年！");
inline const QString kNoDayInSeries = QStringLiteral("所选日期范围内没有要上课的日子！");
inline const QString kRoomTaken = QStringLiteral("教室“%1”在%2 %3-%4已有课程：%5！");
inline const QString kCoachTaken = QStringLiteral("教练“%1”在%2 %3-%4已有课程：%5！");
inline const QString kSessionGone = QStringLiteral("该课程已经不存在！");
inline const QString kSessionCancelled = QStringLiteral("该课程已经取消！");
inline const QString kSessionOver = QStringLiteral("该课程已经开始或已经结束，不能修改！");
inline const QString kBelowBooked = QStringLiteral("人数上限不能少于已预约人数（%1人）！");
inline const QString kHasBookings = QStringLiteral("该课程已有预约记录，不能删除，只能取消课程！");
} // namespace timetable_text

} // namespace velmo::classes
