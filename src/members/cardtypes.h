#pragma once
#include "data/cardtype.h"
#include "platform/db/connection.h"
#include "platform/money.h"
#include "platform/outcome.h"

#include <QString>
#include <array>
#include <optional>

namespace velmo::members {

// The card type record and its readers live with the shared records.
using data::CardType;
using data::cardTypeById;
using data::cardTypeInUse;
using data::findCardType;

// Rules the editor's boxes apply when they are left.
// Visits, days and points: an emptied box becomes "0".
QString countBoxLeft(const QString& text);
// Discount: empty becomes "1", a value above 1 becomes "1.00"; anything
// else (including text that is not a number) stays as typed.
QString discountBoxLeft(const QString& text);

// Weekday mask: seven "1"/"0" characters, Monday first.
QString weekdayMask(const std::array<bool, 7>& days);
std::array<bool, 7> weekdaysOf(const QString& mask);

// What the editor holds, as typed.
struct CardTypeForm {
    QString code, name, visits, days, price, discount, points;
    bool useWindow = false;   // "使用时段"
    bool daily = true;        // "按每天" (else "按每星期")
    QString time1{}, time2{}; // the two time boxes
    std::array<bool, 7> weekdays{};
};

enum class CardTypeField { None, Code, Name, Visits, Days, Price, Discount, Points };

// Outcome of a save or a delete: the row's key (adding: the new counter), or a
// refusal with its text, the field to put the focus on and its icon: warning
// for a business refusal, error for missing or unreadable input.
using CardTypeOutcome = velmo::Outcome<qint64, CardTypeField>;

enum class EditMode { Modify = 0, Add = 1 };

// Checks and writes one card type. Adding refuses a number or name that
// exists already (checked in the same transaction as the insert); modifying
// rewrites the row `id` and never checks, as number and name cannot change.
// Empty counts become 0, an empty discount 1, a discount above 1 is 1. When
// "使用时段" is off the window columns are stored as 0 and empty texts.
// Throws db::DbError when the store fails (nothing is written then).
CardTypeOutcome saveCardType(db::Connection& c, const CardTypeForm& form, EditMode mode, qint64 id = 0);

// Deletes the type `id` unless a member names it (re-checked with the delete).
CardTypeOutcome deleteCardType(db::Connection& c, qint64 id);

// Message texts.
inline const QString kCodeEmpty = QStringLiteral("类型编号不能为空！");
inline const QString kNameEmpty = QStringLiteral("类型名称不能为空！");
inline const QString kCodeExists = QStringLiteral("该类型编号已存在！");
inline const QString kNameExists = QStringLiteral("该类型名称已存在！");
inline const QString kTypeInUse = QStringLiteral("该类型已经有会员在使用，不能删除！");
inline const QString kTypeGone = QStringLiteral("该类型已不存在！");
// The conversion refusal of a number that cannot be read.
QString notANumberText(const QString& text);

// The lists the windows open, in one place with the rules above.
namespace sql {
// The card types, in the order they were created.
inline const QString kCardTypes = QStringLiteral(
    "select * from [会员卡类型] order by [编号]");
} // namespace sql

} // namespace velmo::members
