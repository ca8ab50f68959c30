#include "billing/hyczdjreport.h"

#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/report/mypreview.h"

namespace velmo::billing {

namespace {
const QString kBodyFont = QStringLiteral("宋体");
} // namespace

std::array<QString, 5> paymentLines(const PaymentDone& p) {
    const QString at = p.at.toString("yy-MM-dd hh:mm");
    switch (p.kind) {
    case PaymentKind::Renewal: {
        // A card not opened yet gets its expiry at the first visit.
        QString expiry;
        if (p.expires.isValid()) expiry = Clock::dateText(p.expires);
        else if (p.opened) expiry = payment_text::kUnlimitedDays;
        return {QStringLiteral("会员类型：") + p.type, QStringLiteral("交费金额：") + plainAmount(p.amount),
                QStringLiteral("到期日期：") + expiry, QStringLiteral("累计次数：") + visitsText(p.typeVisits),
                QStringLiteral("交费时间：") + at};
    }
    case PaymentKind::Custom:
        return {QStringLiteral("会员类型：") + p.type, QStringLiteral("交费金额：") + plainAmount(p.amount),
                QStringLiteral("可用天数：%1天").arg(p.addedDays), QStringLiteral("可用次数：%1次").arg(p.addedVisits),
                QStringLiteral("交费时间：") + at};
    case PaymentKind::TopUp:
        return {QStringLiteral("会员类型：") + p.type, QStringLiteral("充值金额：") + plainAmount(p.amount),
                QStringLiteral("优惠金额：") + plainAmount(p.bonus),
                QStringLiteral("卡内余额：") + plainAmount(p.balance), QStringLiteral("充值时间：") + at};
    }
    return {};
}

void ThyczdjreportForm::fill(const PaymentDone& p) {
    QString club, address, phone;
    db::Query q(dm_.mainADOC(), "select [用户名称],[联系地址],[联系电话] from [用户信息]");
    if (q.next()) {
        club = q.text("用户名称");
        address = q.text("联系地址");
        phone = q.text("联系电话");
    }
    const auto middle = paymentLines(p);
    labels_ = {club,
               QStringLiteral("会员卡号：") + p.card,
               QStringLiteral("会员姓名：") + p.name,
               middle[0], middle[1], middle[2], middle[3], middle[4],
               QStringLiteral("收 款 人：") + p.operatorName,
               QStringLiteral("地址：") + address,
               QStringLiteral("电话：") + phone};
}

report::ReportDocument ThyczdjreportForm::document() const {
    report::ReportDocument doc(report::PageSetup::roll(kWidthMm, kHeightMm, QMarginsF(5, 5, 8, 5)));
    doc.setName(QStringLiteral("会员交费单据"));
    const double w = doc.contentWidth();
    const report::Font body = report::Font::pt(9, false, kBodyFont);
    const report::Font title = report::Font::pt(12, true, kBodyFont);

    report::Band& band = doc.titleBand();
    double y = 0;
    const double th = std::max(7.0, report::wrappedTextHeight(labels_[0], title, w) + 1);
    band.text(labels_[0], {0, y, w, th}, title, Qt::AlignCenter, true);
    y += th + 1;
    for (int i = 1; i < 11; ++i) {
        // The address and phone may run over one line on the narrow slip.
        const bool wrap = i >= 9;
        const double h = wrap ? std::max(5.0, report::wrappedTextHeight(labels_[i], body, w) + 1) : 5.0;
        band.text(labels_[i], {0, y, w, h}, body, Qt::AlignLeft | Qt::AlignVCenter, wrap);
        y += h;
    }
    band.setHeight(y);
    return doc;
}

void ThyczdjreportForm::QuickRep1Preview() const { report::TMorvPreview::preview(document()); }

} // namespace velmo::billing
