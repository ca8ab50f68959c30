/*
 * Reads the club's name and contact details from the first row of [用户信息]; with no row, a default
 * ClubDetails is returned.
 */
#include "data/clubinfo.h"

#include "platform/db/query.h"

namespace velmo::data {

ClubDetails readClubDetails(db::Connection& c) {
    ClubDetails d;
    db::Query q(c, "select * from [用户信息]");
    if (q.next()) {
        d.name = q.text("用户名称");
        d.phone = q.text("联系电话");
        d.email = q.text("电子邮箱");
        d.website = q.text("公司网址");
        d.address = q.text("联系地址");
    }
    return d;
}

} // namespace velmo::data
