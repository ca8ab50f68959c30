/*
 * Composes the text of the check-in ticket. The constructor hands the title and fonts to
 * MemberSlip, and fill then sets labels_ from one recorded visit, framed by club details read from
 * the database.
 */
#include "frontdesk/skdjreport.h"

#include "platform/db/query.h"
#include "data/clubinfo.h"

namespace velmo::frontdesk {

namespace {
const QString kBodyFont = QStringLiteral("宋体");
const QString kTitleFont = QStringLiteral("华文中宋");
} // namespace

// The address and phone may run over one line on the narrow slip.
TskdjreportForm::TskdjreportForm(data::TqelvoDMForm& dm)
    : MemberSlip(QStringLiteral("上课登记"),
                 {report::Font::px(16, false, kTitleFont), report::Font::px(12, false, kBodyFont), 8, 5, 9}),
      dm_(dm) {}

void TskdjreportForm::fill(const RecordedVisit& v) {
    const data::ClubDetails club = data::readClubDetails(dm_.mainADOC());
    // Assigning the whole list replaces the lines of any earlier visit. An invalid expiry date
    // leaves its caption with nothing after it, and 12 visits print as "累计刷卡：12次".
    labels_ = {club.name,
               QStringLiteral("会员卡号：") + v.card,
               QStringLiteral("会员姓名：") + v.name,
               QStringLiteral("会员类型：") + v.type,
               QStringLiteral("本次刷卡：") + v.at.toString("yyyy-MM-dd hh:mm"),
               QStringLiteral("累计刷卡：%1次").arg(v.visits),
               QStringLiteral("剩余次数：%1次").arg(v.remaining),
               QStringLiteral("到期日期：") + (v.expires.isValid() ? v.expires.toString("yyyy-MM-dd") : QString()),
               QStringLiteral("登 记 人：") + v.operatorName,
               QStringLiteral("地址：") + club.address,
               QStringLiteral("电话：") + club.phone};
}

} // namespace velmo::frontdesk
