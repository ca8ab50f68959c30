/*
 * Declares the basket window's supplier-return form; its constructor is defined in spjh.cpp.
 */
#pragma once
#include "goods/spjh.h"

namespace velmo::goods {

// "采购退货".
class TspthForm : public StockBasketForm {
    Q_OBJECT
public:
    explicit TspthForm(access::Session& session, QWidget* parent = nullptr);
};

} // namespace velmo::goods
