/*
 * Edits the price and quantity of one basket line while showing the product's details and its
 * earlier purchases or returns. run() fills the fields, loads the history for the product code and
 * opens the dialog modally. Each edit of price or quantity refreshes the total, and 确定 passes the
 * values to the caller's basket, which decides whether to take them. The dialog closes as accepted
 * only after the basket has done so, and that is what makes run() return true.
 */
#include "goods/jhsplr.h"

#include "goods/goodsreports.h"
#include "goods/thsplr.h"
#include "platform/cause.h"
#include "platform/db/error.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace velmo::goods {

// The kind is fixed here and selects the history query; run() later relies on it for the name of
// the history's date column.
StockLineForm::StockLineForm(db::Connection& c, StockKind kind, QWidget* parent)
    : QDialog(parent), ADOQ_history(c, historySql(kind), this), kind_(kind) {
    const bool buy = kind == StockKind::Purchase;
    setObjectName(buy ? "jhsplrForm" : "thsplrForm");
    setWindowTitle(buy ? QStringLiteral("进货商品录入") : QStringLiteral("采购退货商品录入"));
    setFixedSize(460, 420);
    ui::setFixedDialogFlags(this);
    showQuantities(ADOQ_history, {"数量"});
    ADOQ_history.setFieldKind("上次价格", db::FieldKind::Money);
    auto* g = new QGridLayout();
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setStyleSheet("color: blue;");
        return l;
    };
    Label8 = label("Label8");
    Label9 = label("Label9");
    Label10 = label("Label10");
    Label11 = label("Label11");
    Label12 = label("Label12");
    Label13 = label("Label13");
    Label14 = label("Label14");
    CurrencyEdit1 = new ui::MoneyEdit(this);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    ui::moneyBox(Edit1);   // digits and "." only
    int r = 0;
    // Places a caption and its widget as a pair: col 0 uses grid columns 0 and 1, col 1 uses 2 and
    // 3. Only col 1 moves on to the next row, so calls must come in pairs, left then right. After
    // the four pairs below, r is 4, the row the remark takes across three columns.
    auto row = [&](const QString& caption, QWidget* w, int col) {
        g->addWidget(new QLabel(caption, this), r, col * 2);
        g->addWidget(w, r, col * 2 + 1);
        if (col == 1) ++r;
    };
    row(QStringLiteral("商品编号："), Label8, 0);
    row(QStringLiteral("商品名称："), Label9, 1);
    row(QStringLiteral("单    位："), Label10, 0);
    row(QStringLiteral("当前库存："), Label11, 1);
    row(buy ? QStringLiteral("进货价格：") : QStringLiteral("退货价格："), CurrencyEdit1, 0);
    row(QStringLiteral("参考进价："), Label13, 1);
    row(QStringLiteral("数    量："), Edit1, 0);
    row(QStringLiteral("总 金 额："), Label14, 1);
    g->addWidget(new QLabel(QStringLiteral("备    注："), this), r, 0);
    g->addWidget(Label12, r, 1, 1, 3);
    auto* hist = new QGroupBox(buy ? QStringLiteral("进货历史") : QStringLiteral("采购退货历史"), this);
    DBGrid1 = ui::makeGrid("DBGrid1", &ADOQ_history, hist);
    (new QVBoxLayout(hist))->addWidget(DBGrid1);
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("返回"), this);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(hist, 1);
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));
    // Both fields feed the same slot, so the total follows each keystroke.
    connect(CurrencyEdit1, &QLineEdit::textChanged, this, &StockLineForm::recompute);
    connect(Edit1, &QLineEdit::textChanged, this, &StockLineForm::recompute);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &StockLineForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

TjhsplrForm::TjhsplrForm(db::Connection& c, QWidget* parent) : StockLineForm(c, StockKind::Purchase, parent) {}
TthsplrForm::TthsplrForm(db::Connection& c, QWidget* parent) : StockLineForm(c, StockKind::SupplierReturn, parent) {}

// Keeps a pointer to `basket`, not a copy, so the basket must stay alive while the dialog is open.
// `no` matters only when a line is being changed; adding ignores it. The same dialog can be run
// again, since each run replaces the product, the mode and the field contents.
bool StockLineForm::run(int mode, const ProductInfo& p, Money price, Quantity quantity, StockBasket& basket, int no) {
    mode_ = mode;
    no_ = no;
    product_ = p;
    basket_ = &basket;
    Label8->setText(p.code);
    Label9->setText(p.name);
    Label10->setText(p.unit);
    Label11->setText(p.stock.toString());
    Label12->setText(p.remark);
    Label13->setText(p.reference.toString());
    CurrencyEdit1->setValue(price);
    Edit1->setText(quantity.toString());
    // QLineEdit sends textChanged only when the text really differs, so the total is computed once
    // here in case neither field changed.
    recompute();
    // The history of the previous product is closed first, then the new code is set and the query
    // run again.
    ADOQ_history.close();
    ADOQ_history.setParam("spbh", p.code);
    ADOQ_history.open();
    const bool buy = kind_ == StockKind::Purchase;
    ui::layoutColumns(DBGrid1, {{buy ? "进货日期" : "退货日期", 110}, {"上次价格", 90}, {"数量", 86}, {"总金额", 86}});
    Edit1->setFocus();
    Edit1->selectAll();
    return ui::execModal(*this) == QDialog::Accepted;
}

void StockLineForm::done(int r) {
    ADOQ_history.close();
    QDialog::done(r);
}

// The quantity goes in as raw text, so lineTotalText also receives half-typed or empty input while
// the user is editing.
void StockLineForm::recompute() { Label14->setText(lineTotalText(CurrencyEdit1->value(), Edit1->text())); }

void StockLineForm::BitBtn1Click() {
    // Stops before the basket is touched if the price fails its check. basket_ is null until the
    // first run(), and then there is nothing to write to.
    if (!CurrencyEdit1->check() || !basket_) return;
    // Mode 1 adds a line with the product's code, name and unit; any other mode changes line no_,
    // where only price and quantity are passed. The quantity is handed over as typed, leaving its
    // checking to the basket.
    const auto out = mode_ == 1 ? basket_->add(kind_, product_.code, product_.name, product_.unit,
                                               CurrencyEdit1->value(), Edit1->text())
                                : basket_->change(kind_, no_, CurrencyEdit1->value(), Edit1->text());
    if (!out) {
        // A refusal keeps the dialog open with the input intact, and the cursor returns to the
        // quantity.
        ui::showRefusal(out.refusal);
        Edit1->setFocus();
        return;
    }
    accept();
}

} // namespace velmo::goods
