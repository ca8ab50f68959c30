/*
 * Builds the printed staff table by asking the employee dataset for its record count and its texts
 * row by row, so the printout follows the filter in force at that moment. document() makes the
 * pages, and preview() passes a fresh build to the preview window. The summary text has to be set
 * before either is called, since it is read during the build.
 */
#include "staff/ygxxreport.h"

#include "platform/report/mypreview.h"

namespace velmo::staff {

report::ReportDocument TygxxreportForm::document() const {
    report::ReportDocument doc(report::PageSetup::a4());
    doc.setName(QStringLiteral("员工信息列表"));
    doc.setStandardTitle(QStringLiteral("员工信息列表"));
    // Across the page; the address and the remark get the room and wrap.
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The cells given to addRow below follow this column order, so a column added or moved here
    // needs the same change there.
    doc.setColumns(report::spreadColumns({{QStringLiteral("员工姓名"), 26},
                                          {QStringLiteral("职务"), 26},
                                          {QStringLiteral("联系电话"), 32},
                                          {QStringLiteral("联系地址"), 44, left, Qt::AlignCenter, true},
                                          {QStringLiteral("状态"), 16, Qt::AlignCenter},
                                          {QStringLiteral("备注"), 46, left, Qt::AlignCenter, true}},
                                         doc.contentWidth()));
    doc.reserveDetails(list_.recordCount());
    for (int r = 0; r < list_.recordCount(); ++r)
        doc.addRow({list_.text(r, "姓名"), list_.text(r, "职务"), list_.text(r, "联系电话"),
                    list_.text(r, "联系地址"), list_.text(r, "状态"), list_.text(r, "备注")});
    doc.summaryBand().setHeight(9).text(QRLabel8, {0, 2, doc.tableWidth(), 6});
    return doc;
}

report::TMorvPreview* TygxxreportForm::preview() const { return report::TMorvPreview::preview(document()); }

} // namespace velmo::staff
