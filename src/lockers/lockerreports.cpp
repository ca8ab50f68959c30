/*
 * Turns rows the caller has already fetched into printable lists. Each document() sets the title,
 * captions and columns and lets buildListReport join them with the rows; each QuickRep1Preview
 * builds that document and hands it to the preview. No query runs here, so the status or period in
 * the caption is whatever the caller passes and must match what the rows were fetched with.
 */
#include "lockers/lockerreports.h"

#include "platform/clock.h"
#include "platform/report/listreport.h"
#include "platform/report/mypreview.h"

namespace velmo::lockers {

namespace {
using report::listColumn;
} // namespace

report::ReportDocument TygzttjreportForm::document(const db::Dataset& lockers, const QString& state) {
    report::ListReport r;
    r.name = r.title = QStringLiteral("衣柜状态统计");
    r.left = QStringLiteral("衣柜状态：") + state;
    r.right = report::printTimeCaption();
    r.columns = {
        listColumn("衣柜编号", 20), listColumn("衣柜名称", 25),
        listColumn("状态", 14),     listColumn("押金", 18),
        listColumn("会员卡号", 22), listColumn("会员姓名", 22),
        listColumn("到期日期", 22), listColumn("备注", 30, report::ListColumn::NoTotal, QStringLiteral("备    注"))};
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
    // Rent and deposit are summed. A return is booked with a negative deposit, so a locker rented
    // at 100 and given back within the period adds 0.
    r.columns = {listColumn("会员卡号", 18), listColumn("会员姓名", 16),     listColumn("衣柜编号", 15),
                 listColumn("登记日期", 40), listColumn("出租状态", 15),     listColumn("起始日期", 21),
                 listColumn("截止日期", 21), listColumn("租金", 16, C::Sum), listColumn("押金", 16, C::Sum)};
    return report::buildListReport(ledger, r);
}

void TygczjlreportForm::QuickRep1Preview(const db::Dataset& ledger, const DayRange& fetched) {
    report::TMorvPreview::preview(document(ledger, fetched));
}

} // namespace velmo::lockers
