#pragma once

class QGridLayout;
class QWidget;

namespace velmo::lockers {

// The controls of a long-term rental entry.
struct RentalEntry {
    QWidget* number;    // 衣柜编号
    QWidget* name;      // 衣柜名称
    QWidget* deposit;   // 衣柜押金
    QWidget* rent;      // 租金
    QWidget* from;      // 起始日期
    QWidget* until;     // 结束日期
    QWidget* total;     // 金额合计
    QWidget* remark;    // 备注 (a whole row)
};

// Lays the entry out as both rental windows show it: two captioned values a row.
void rentalGrid(QGridLayout* grid, QWidget* parent, const RentalEntry& e);

} // namespace velmo::lockers
