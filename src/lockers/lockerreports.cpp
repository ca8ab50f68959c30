#include "lockers/lockerreports.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"

namespace velmo::lockers {

namespace {
report::ListColumn col(const char* field, double width, report::ListColumn::Total total = report::ListColumn::NoTotal,
                       const QString& caption = {}) {
    report::ListColumn c;
    c.field = QString::fromUtf8(field);
    c.caption = caption;
    c.width = width;
    c.total = total;
    return c;
}
} // namespace

report::ReportDocument TygzttjreportForm::document(const db::Dataset& lockers, const QString& state) {
    report::ListReport r;
    r.name = r.title = QStringLiteral("衣柜状态统计");
    r.left = QStringLiteral("衣柜状态：") + state;
    r.right = report::printTimeCaption();
    r.columns = {col("衣柜编号", 20), col("衣柜名称", 25), col("状态", 14), col("押金", 18), col("会员卡号", 22),
                 col("会员姓名", 22), col("到期日期", 22),
                 col("备注", 30, report::ListColumn::NoTotal, QStringLiteral("备    注"))};
    return report::buildListReport(lockers, r);
}

void TygzttjreportForm::QuickRep1Preview(const db::Dataset& lockers, const QString& state) {
    report::TMorvPreview::preview(document(lockers, state));
}

report::ReportDocument TygczjlreportForm::document(const db::Dataset& ledger, const DayRange& fetched) {
    using C = report::ListColumn;
    report::ListReport r;
    r.name = r.title = QStringLiteral("衣柜出租记录");
    r.left = fetched.caption(QStringLiteral("登记日期："));
    r.right = report::printTimeCaption();
    r.columns = {col("会员卡号", 18), col("会员姓名", 16), col("衣柜编号", 15), col("登记日期", 40),
                 col("出租状态", 15), col("起始日期", 21), col("截止日期", 21), col("租金", 16, C::Sum),
                 col("押金", 16, C::Sum)};
    return report::buildListReport(ledger, r);
}

void TygczjlreportForm::QuickRep1Preview(const db::Dataset& ledger, const DayRange& fetched) {
    report::TMorvPreview::preview(document(ledger, fetched));
}

} // namespace velmo::lockers
