/*
 * Specialises PeriodGoodsForm through its constructor alone, declaring no further fields or
 * handlers.
 */
#pragma once
#include "goods/jhcx.h"

namespace velmo::goods {

// "商品销售查询".
class TxfcxForm : public PeriodGoodsForm {
    Q_OBJECT
public:
    explicit TxfcxForm(access::Session& session, QWidget* parent = nullptr);
};

} // namespace velmo::goods
