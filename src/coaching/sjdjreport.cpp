/*
 * Fills the eleven text lines of a coaching receipt from the package, the club's details and two
 * strings given by the caller; the fonts are fixed at construction.
 */
#include "coaching/sjdjreport.h"

#include "data/settingrows.h"
#include "platform/clock.h"

namespace velmo::coaching {

namespace {
report::SlipStyle packageSlipStyle() {
    report::SlipStyle style;
    style.title = report::Font::pt(12, true);
    style.body = report::Font::pt(9);
    return style;
}
} // namespace

TsjdjreportForm::TsjdjreportForm(db::Connection& conn)
    : MemberSlip(QStringLiteral("私教单据"), packageSlipStyle()), conn_(conn) {}

void TsjdjreportForm::fill(const Package& p, const QString& shownTotal, const QString& operatorName) {
    const data::ClubDetails club = data::readClubDetails(conn_);
    labels_[0] = club.name;
    labels_[1] = QStringLiteral("会员卡号：") + p.card;
    labels_[2] = QStringLiteral("会员姓名：") + p.name;
    labels_[3] = QStringLiteral("私教项目：") + p.item;
    labels_[4] = QStringLiteral("教练姓名：") + p.coach;
    // shownTotal already carries its unit, so only the count is added: "300.00元" and 10 give
    // "300.00元(10次)".
    labels_[5] = QStringLiteral("项目金额：") + shownTotal + '(' + QString::number(p.quantity) + QStringLiteral("次)");
    // The amount stored: a gift says 0.00, whatever the window once showed.
    labels_[6] = QStringLiteral("实收金额：") + p.received.toString() + QStringLiteral("元(") + p.method + ')';
    // The day comes from the package, the hour and minute from the clock at the moment of filling.
    labels_[7] = QStringLiteral("购买时间：") + Clock::dateText(p.date) + Clock::now().toString(" hh:mm");
    labels_[8] = QStringLiteral("收 款 人：") + operatorName;
    labels_[9] = QStringLiteral("地址：") + club.address;
    labels_[10] = QStringLiteral("电话：") + club.phone;
}

} // namespace velmo::coaching
