/*
 * Turns one enrolment and the club's own details into the text lines of a receipt, kept in
 * labels_, which comes from the slip base class.
 */
#include "members/hyczdjreport.h"

#include "platform/db/query.h"
#include "data/clubinfo.h"

namespace velmo::members {

namespace {
const QString kFont = QStringLiteral("宋体");
} // namespace

// Names, the address and the phone may run over one line on the narrow slip.
ThyczdjreportForm::ThyczdjreportForm(data::TqelvoDMForm& dm)
    : MemberSlip(QStringLiteral("会员交费单据"), {report::Font::pt(12, true, kFont), report::Font::pt(9, false, kFont), 7, 5, 1}),
      dm_(dm) {}

void ThyczdjreportForm::fill(const Enrolment& e) {
    const data::ClubDetails club = data::readClubDetails(dm_.mainADOC());
    // Assigning the whole list drops the lines of an earlier enrolment, so the same form can be
    // filled again. An enrolment of 30 days, for example, gives the line 有效天数：30天.
    labels_ = {club.name,
               QStringLiteral("会员卡号：") + e.card,
               QStringLiteral("会员姓名：") + e.name,
               QStringLiteral("会员类型：") + e.type,
               QStringLiteral("交费金额：￥") + e.amount.toString(),
               QStringLiteral("有效天数：%1天").arg(e.days),
               QStringLiteral("有效次数：%1次").arg(e.visits),
               QStringLiteral("交费时间：") + e.at.toString("yyyy-MM-dd hh:mm"),
               QStringLiteral("收 款 人：") + e.operatorName,
               QStringLiteral("地址：") + club.address,
               QStringLiteral("电话：") + club.phone};
}

} // namespace velmo::members
