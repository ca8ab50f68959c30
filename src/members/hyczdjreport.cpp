#include "members/hyczdjreport.h"

#include "platform/db/query.h"
#include "platform/report/mypreview.h"

#include <algorithm>

namespace velmo::members {

namespace {
const QString kFont = QStringLiteral("宋体");
} // namespace

void ThyczdjreportForm::fill(const Enrolment& e) {
    QString club, address, phone;
    db::Query q(dm_.mainADOC(), "select [用户名称],[联系地址],[联系电话] from [用户信息]");
    if (q.next()) {
        club = q.text("用户名称");
        address = q.text("联系地址");
        phone = q.text("联系电话");
    }
    labels_ = {club,
               QStringLiteral("会员卡号：") + e.card,
               QStringLiteral("会员姓名：") + e.name,
               QStringLiteral("会员类型：") + e.type,
               QStringLiteral("交费金额：￥") + e.amount.toString(),
               QStringLiteral("有效天数：%1天").arg(e.days),
               QStringLiteral("有效次数：%1次").arg(e.visits),
               QStringLiteral("交费时间：") + e.at.toString("yyyy-MM-dd hh:mm"),
               QStringLiteral("收 款 人：") + e.operatorName,
               QStringLiteral("地址：") + address,
               QStringLiteral("电话：") + phone};
}

report::ReportDocument ThyczdjreportForm::document() const {
    // Margins: left 5, top 5, right 8, bottom 5 mm.
    report::ReportDocument doc(report::PageSetup::roll(kWidthMm, kHeightMm, QMarginsF(5, 5, 8, 5)));
    doc.setName(QStringLiteral("会员交费单据"));
    const double w = doc.contentWidth();
    const report::Font title = report::Font::pt(12, true, kFont);
    const report::Font body = report::Font::pt(9, false, kFont);

    report::Band& band = doc.titleBand();
    double y = 0;
    const double th = std::max(7.0, report::wrappedTextHeight(labels_[0], title, w) + 1);
    band.text(labels_[0], {0, y, w, th}, title, Qt::AlignCenter, true);
    y += th + 1;
    for (int i = 1; i < 11; ++i) {
        // Names, the address and the phone may run over one line on the narrow slip.
        const double h = std::max(5.0, report::wrappedTextHeight(labels_[i], body, w) + 1);
        band.text(labels_[i], {0, y, w, h}, body, Qt::AlignLeft | Qt::AlignVCenter, true);
        y += h;
    }
    band.setHeight(y);
    return doc;
}

void ThyczdjreportForm::QuickRep1Preview() const { report::TMorvPreview::preview(document()); }

} // namespace velmo::members
