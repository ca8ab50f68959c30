#pragma once
#include <QDate>
#include <QtGlobal>
#include <optional>

// Checked whole-number arithmetic and the last date the store takes, in one
// place. Everything is standard C++; only checked.cpp may use compiler
// built-ins, and it has a portable path for every one of them.
namespace velmo::checked {

// a + b, a - b, a × b in 64 bits; nullopt when the result does not fit.
std::optional<qint64> add(qint64 a, qint64 b);
std::optional<qint64> sub(qint64 a, qint64 b);
std::optional<qint64> mul(qint64 a, qint64 b);

// num / den rounded half to even (den ≠ 0).
qint64 divRoundHalfEven(qint64 num, qint64 den);
// a × b / den, computed exactly in 128 bits and rounded half to even; nullopt
// when den is 0 or the result does not fit in 64 bits.
std::optional<qint64> mulDivRoundHalfEven(qint64 a, qint64 b, qint64 den);
// a × b × c / den, the same way (three factors, 128-bit product).
std::optional<qint64> mulDivRoundHalfEven(qint64 a, qint64 b, qint64 c, qint64 den);

// 9999-12-31: no stored date lies after it.
QDate lastDate();
// `from` + `days`; nullopt when `from` is invalid or the result passes
// 9999-12-31 (or falls before the first day QDate knows).
std::optional<QDate> addDays(const QDate& from, qint64 days);
// True when `days` counted from `from` stays within 9999-12-31.
inline bool fitsDays(const QDate& from, qint64 days) { return addDays(from, days).has_value(); }

} // namespace velmo::checked
