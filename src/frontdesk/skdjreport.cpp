#include "frontdesk/skdjreport.h"

#include "platform/db/query.h"
#include "platform/report/mypreview.h"

namespace velmo::frontdesk {

namespace {
const QString kBodyFont = QStringLiteral("宋体");
const QString kTitleFont = QStringLiteral("华文中宋");
} // namespace

void TskdjreportForm::fill(const RecordedVisit& v) {
    QString club, address, phone;
    db::Query q(dm_.mainADOC(), "select [用户名称],[联系地址],[联系电话] from [用户信息]");
    if (q.next()) {
        club = q.text("用户名称");
        address = q.text("联系地址");
        phone = q.text("联系电话");
    }
    labels_ = {club,
               QStringLiteral("会员卡号：") + v.card,
               QStringLiteral("会员姓名：") + v.name,
               QStringLiteral("会员类型：") + v.type,
               QStringLiteral("本次刷卡：") + v.at.toString("yyyy-MM-dd hh:mm"),
               QStringLiteral("累计刷卡：%1次").arg(v.visits),
               QStringLiteral("剩余次数：%1次").arg(v.remaining),
               QStringLiteral("到期日期：") + (v.expires.isValid() ? v.expires.toString("yyyy-MM-dd") : QString()),
               QStringLiteral("登 记 人：") + v.operatorName,
               QStringLiteral("地址：") + address,
               QStringLiteral("电话：") + phone};
}

report::ReportDocument TskdjreportForm::document() const {
    // Margins: left 5, top 5, right 8, bottom 5 mm.
    report::ReportDocument doc(report::PageSetup::roll(kWidthMm, kHeightMm, QMarginsF(5, 5, 8, 5)));
    doc.setName(QStringLiteral("上课登记"));
    const double w = doc.contentWidth();
    const report::Font body = report::Font::px(12, false, kBodyFont);
    const report::Font title = report::Font::px(16, false, kTitleFont);

    report::Band& band = doc.titleBand();
    double y = 0;
    const double th = std::max(8.0, report::wrappedTextHeight(labels_[0], title, w) + 1);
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

void TskdjreportForm::QuickRep1Preview() const { report::TMorvPreview::preview(document()); }

} // namespace velmo::frontdesk
