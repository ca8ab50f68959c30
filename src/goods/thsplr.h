/*
 * Specialises StockLineForm through its constructor alone, declaring no further fields or
 * handlers.
 */
#pragma once
#include "goods/jhsplr.h"

namespace velmo::goods {

// "采购退货商品录入".
class TthsplrForm : public StockLineForm {
    Q_OBJECT
public:
    TthsplrForm(db::Connection& c, QWidget* parent = nullptr);
};

} // namespace velmo::goods
