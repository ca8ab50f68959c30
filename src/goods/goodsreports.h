#pragma once
// The goods list reports: the catalogue list, the stock list, and the
// purchase and sales detail and summary reports. Each builds its document
// from the rows its window shows (after the window's filter).
#include "platform/db/dataset.h"
#include "platform/dayrange.h"
#include "platform/report/document.h"

namespace velmo::goods {

// Quantity columns of the goods lists show their exact value ("2.5", "15").
void showQuantities(db::Dataset& ds, const QStringList& fields);

// "商品信息列表".
class TspxxreportForm {
public:
    // `QRLabel8` is the caller's "记录数：" line.
    static report::ReportDocument build(const db::Dataset& rows, const QString& QRLabel8);
    static void QuickRep1Preview(const db::Dataset& rows);
};

// "库存查询报表".
class TkccxreportForm {
public:
    static report::ReportDocument build(const db::Dataset& rows, const QString& QRLabel9);
    static void QuickRep1Preview(const db::Dataset& rows);
};

// "商品采购明细报表" / "商品采购汇总" / "商品销售明细" / "商品销售汇总": the
// period is the one the rows were fetched for.
class TspcgmxreportForm {
public:
    static report::ReportDocument build(const db::Dataset& rows, const DayRange& fetched, const QString& now);
};
class TspcghzreportForm {
public:
    static report::ReportDocument build(const db::Dataset& rows, const DayRange& fetched, const QString& now);
};
class TspxsmxreportForm {
public:
    static report::ReportDocument build(const db::Dataset& rows, const DayRange& fetched, const QString& now);
};
class TspxshzreportForm {
public:
    static report::ReportDocument build(const db::Dataset& rows, const DayRange& fetched, const QString& now);
};

} // namespace velmo::goods
