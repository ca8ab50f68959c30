#pragma once
#include <QString>

// The words the store keeps in its state columns, written once: every window
// and logic unit compares with these, never with its own copy.
namespace velmo::data::words {

// [会员信息].[会员状态]
inline const QString kMemberUsable = QStringLiteral("可用");
inline const QString kMemberDisabled = QStringLiteral("禁用");

// [衣柜设置].[状态]
inline const QString kLockerRented = QStringLiteral("已租");
inline const QString kLockerFree = QStringLiteral("可用");

// [员工设置].[状态]
inline const QString kStaffActive = QStringLiteral("正常");
inline const QString kStaffLeft = QStringLiteral("离职");

} // namespace velmo::data::words

namespace velmo::data {

// The card number no member has: per-member grids are opened on it to show
// them empty.
inline const QString kNobody = QStringLiteral("XXXYYYZZZ");

} // namespace velmo::data
