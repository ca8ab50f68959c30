/*
 * Turns a finished payment into the text lines of a narrow slip. paymentLines picks five lines by
 * the kind of payment, and fill puts them between the club, card and member lines above and the
 * operator, address and phone below, storing the result in the labels_ of the base slip. The order
 * of labels_ is the printed order, so fill has to run before the slip is previewed.
 */
#include "billing/hyczdjreport.h"

#include "platform/clock.h"
#include "platform/db/query.h"
#include "data/clubinfo.h"

namespace velmo::billing {

namespace {
// Used for both fonts given to MemberSlip, the 12-point bold one and the 9-point plain one.
const QString kBodyFont = QStringLiteral("宋体");
} // namespace

// The address and phone may run over one line on the narrow slip.
ThyczdjreportForm::ThyczdjreportForm(data::TqelvoDMForm& dm)
    : MemberSlip(QStringLiteral("会员交费单据"),
                 {report::Font::pt(12, true, kBodyFont), report::Font::pt(9, false, kBodyFont), 7, 5, 9}),
      dm_(dm) {}

std::array<QString, 5> paymentLines(const PaymentDone& p) {
    // Two-digit year and 24-hour clock: 5 March 2024, 2:07 pm prints as 24-03-05 14:07.
    const QString at = p.at.toString("yy-MM-dd hh:mm");
    switch (p.kind) {
    case PaymentKind::Renewal: {
        // A card not opened yet gets its expiry at the first visit.
        QString expiry;
        // A valid date wins; an opened card without one prints the unlimited text; with neither,
        // the line keeps its caption and ends blank.
        if (p.expires.isValid()) expiry = Clock::dateText(p.expires);
        else if (p.opened) expiry = payment_text::kUnlimitedDays;
        return {QStringLiteral("会员类型：") + p.type, QStringLiteral("交费金额：") + plainAmount(p.amount),
                QStringLiteral("到期日期：") + expiry, QStringLiteral("累计次数：") + visitsText(p.typeVisits),
                QStringLiteral("交费时间：") + at};
    }
    // Prints the days and visits this payment added, not the resulting expiry or total.
    case PaymentKind::Custom:
        return {QStringLiteral("会员类型：") + p.type, QStringLiteral("交费金额：") + plainAmount(p.amount),
                QStringLiteral("可用天数：%1天").arg(p.addedDays), QStringLiteral("可用次数：%1次").arg(p.addedVisits),
                QStringLiteral("交费时间：") + at};
    case PaymentKind::TopUp:
        return {QStringLiteral("会员类型：") + p.type, QStringLiteral("充值金额：") + plainAmount(p.amount),
                QStringLiteral("优惠金额：") + plainAmount(p.bonus),
                QStringLiteral("卡内余额：") + plainAmount(p.balance), QStringLiteral("充值时间：") + at};
    }
    // Reached when kind is none of the three above; five empty strings keep the slip at eleven
    // lines.
    return {};
}

void ThyczdjreportForm::fill(const PaymentDone& p) {
    const data::ClubDetails club = data::readClubDetails(dm_.mainADOC());
    const auto middle = paymentLines(p);
    labels_ = {club.name,
               QStringLiteral("会员卡号：") + p.card,
               QStringLiteral("会员姓名：") + p.name,
               middle[0], middle[1], middle[2], middle[3], middle[4],
               QStringLiteral("收 款 人：") + p.operatorName,
               QStringLiteral("地址：") + club.address,
               QStringLiteral("电话：") + club.phone};
}

} // namespace velmo::billing
