/*
 * Places the widgets of a long-term rental entry, created beforehand by the calling window, in its
 * grid beside their captions, two pairs a row; only the remark passes a span, to fill a row.
 */
#include "lockers/rentalgrid.h"

#include "platform/ui/dialog.h"

#include <QGridLayout>
#include <QWidget>

namespace velmo::lockers {

void rentalGrid(QGridLayout* grid, QWidget* parent, const RentalEntry& e) {
    ui::captionGrid(grid, parent, 2,
                    {{QStringLiteral("衣柜编号："), e.number}, {QStringLiteral("衣柜名称："), e.name},
                     {QStringLiteral("衣柜押金："), e.deposit}, {QStringLiteral("租金："), e.rent},
                     {QStringLiteral("起始日期："), e.from}, {QStringLiteral("结束日期："), e.until},
                     {QStringLiteral("金额合计："), e.total}, {QStringLiteral("备    注："), e.remark, 2}});
}

} // namespace velmo::lockers
