#pragma once
#include "platform/db/connection.h"

#include <QString>

namespace velmo::data {

// The club's own details (the one row of [用户信息]), printed on every slip.
struct ClubDetails {
    QString name;      // 用户名称
    QString phone;     // 联系电话
    QString email;     // 电子邮箱
    QString website;   // 公司网址
    QString address;   // 联系地址
};

// Empty texts when the row is missing.
ClubDetails readClubDetails(db::Connection& c);

} // namespace velmo::data
