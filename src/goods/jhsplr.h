#pragma once
#include "goods/purchase.h"
#include "platform/db/dataset.h"
#include "platform/ui/numberedit.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace velmo::goods {

// The line dialog of the purchase and return baskets: price, quantity, the
// total, and the product's history of that kind, newest first.
class StockLineForm : public QDialog {
    Q_OBJECT
public:
    StockLineForm(db::Connection& c, StockKind kind, QWidget* parent);

    struct ProductInfo {
        QString code, name, unit, remark;
        Quantity stock;
        Money reference;       // 参考进价
    };
    // mode 1 adds a line, 0 changes line `no`. Returns true when the basket changed.
    bool run(int mode, const ProductInfo& p, Money price, Quantity quantity, StockBasket& basket, int no = 0);
    StockKind kind() const { return kind_; }

    QLabel *Label8, *Label9, *Label10, *Label11, *Label12, *Label13, *Label14;  // code, name, unit, stock, remark, reference, total
    ui::MoneyEdit* CurrencyEdit1;
    QLineEdit* Edit1;
    QTableView* DBGrid1;
    QPushButton *BitBtn1, *BitBtn2;
    db::Dataset ADOQ_history;   // ADOQ_jhls / ADOQ_thls

    void recompute();
    void BitBtn1Click();

protected:
    void done(int r) override;

private:
    StockKind kind_;
    int mode_ = 1;
    int no_ = 0;
    ProductInfo product_;
    StockBasket* basket_ = nullptr;
};

// "进货商品录入".
class TjhsplrForm : public StockLineForm {
    Q_OBJECT
public:
    TjhsplrForm(db::Connection& c, QWidget* parent = nullptr);
};

} // namespace velmo::goods
