#pragma once
// The statements of the stock, purchase and sales queries. Periods are bound
// through DayRange: `>= :rq1` and `< :rq2` (the day after the last), so a row
// with or without a time of day on either end day counts exactly once.
#include "platform/dayrange.h"

#include <QString>

namespace velmo::goods::sql {

inline const QString kStock = QStringLiteral(
    "select [商品类别],[商品编号],[商品名称],[单位],[数量] as [库存量],[销售总数],[预售单价],[备注] "
    "from [商品信息] where [是否计库存]<>0 order by [商品编号]");
// One product's history reads [ix商品进退单_历史] alone, already in date order.
inline const QString kMovements = QStringLiteral(
    "select [日期],[状态说明],[单价],[数量],[折扣率],[总金额],[操作员] from [商品进退单] "
    "where [商品编号]=:spbh and [日期]>=:rq1 and [日期]<:rq2 order by [日期]");
inline const QString kPurchaseDetail = QStringLiteral(
    "select [日期],[商品编号],[商品名称],[单位],[单价],[数量],[折扣率],[总金额],[操作员] from [商品进退单] "
    "where [日期]>=:rq1 and [日期]<:rq2 and ([状态说明]='采购进货' or [状态说明]='采购退货') "
    "order by [日期] DESC");
inline const QString kPurchaseSummary = QStringLiteral(
    "select [商品编号],[商品名称],[单位],sum([数量]) as [进货数量],sum([总金额]) as [总金额] from [商品进退单] "
    "where [日期]>=:rq1 and [日期]<:rq2 and ([状态说明]='采购进货' or [状态说明]='采购退货') "
    "group by [商品编号],[商品名称],[单位] order by [商品编号]");
inline const QString kSalesDetail = QStringLiteral(
    "select [消费日期],[商品编号],[商品名称],[单位],[单价],[数量],[折扣率],[总金额],[操作员] from [会员消费] "
    "where [消费日期]>=:rq1 and [消费日期]<:rq2 order by [消费日期] DESC");
// Two forms of the sales summary giving the same rows. A long period walks
// [ix会员消费_商品] in group order and tests the date inside the index: no
// table read, no sort, a cost set by the whole history (the "||''" keeps the
// engine off the date index, which would feed every line of a year through a
// sort: about 1 s against 0.1 s for the walk on a million lines). A short
// period is cheaper through the date index and a sort of its few lines.
inline const QString kSalesSummary = QStringLiteral(
    "select [商品编号],[商品名称],[单位],sum([数量]) as [销售数量],sum([总金额]) as [总金额] from [会员消费] "
    "where [消费日期]||''>=:rq1 and [消费日期]||''<:rq2 group by [商品编号],[商品名称],[单位] "
    "order by [商品编号],[商品名称],[单位]");
inline const QString kSalesSummaryByDate = QStringLiteral(
    "select [商品编号],[商品名称],[单位],sum([数量]) as [销售数量],sum([总金额]) as [总金额] from [会员消费] "
    "where [消费日期]>=:rq1 and [消费日期]<:rq2 group by [商品编号],[商品名称],[单位] "
    "order by [商品编号],[商品名称],[单位]");
// Up to about a month the date index wins (measured: both near 70 ms at 31
// days of a club with a million lines over three years).
inline const QString& salesSummaryFor(const DayRange& period) {
    return period.first().daysTo(period.last()) < 31 ? kSalesSummaryByDate : kSalesSummary;
}

} // namespace velmo::goods::sql
