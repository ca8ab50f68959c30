/*
 * Shows two product lists beside a basket, lets the user move goods into it through a line dialog,
 * and confirms the basket as a purchase or a supplier return. One form serves both: the kind picks
 * the title, the line dialog and what confirm writes. The basket lives in a database table, so
 * after the line dialog or a deletion has changed it, reloadBasket must read it again for the grid
 * to follow. prepare has to run before the window is shown, since it opens the datasets, and done
 * closes them.
 */
#include "goods/spjh.h"

#include "goods/catalogue.h"
#include "goods/categorytree.h"
#include "goods/goodsreports.h"
#include "goods/purchase.h"
#include "goods/spth.h"
#include "goods/thsplr.h"
#include "platform/cause.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ime/ime.h"
#include "platform/ui/confirm.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::goods {

// The datasets are declared before session_ and so are initialised first; they must use the
// session parameter, because the member isn't bound yet.
StockBasketForm::StockBasketForm(access::Session& session, StockKind kind, QWidget* parent)
    : QDialog(parent), ADODS_spqd(session.dm().mainADOC(), sql::kStockedGoods, this),
      ADODS_spqdlb(session.dm().mainADOC(), sql::kStockedGoodsWithCategory, this),
      ADODS_xzsp(session.dm().mainADOC(), sql::kChosenGoods, this), session_(session),
      kind_(kind) {
    const bool buy = kind == StockKind::Purchase;
    setObjectName(buy ? "spjhForm" : "spthForm");
    setWindowTitle(buy ? QStringLiteral("商品进货") : QStringLiteral("采购退货"));
    setFixedSize(900, 500);
    ui::setFixedDialogFlags(this);
    for (db::Dataset* d : {&ADODS_spqd, &ADODS_spqdlb}) {
        showQuantities(*d, {"库存数"});
        d->setFieldKind("参考进价", db::FieldKind::Money);
    }
    showQuantities(ADODS_xzsp, {"数量"});

    auto* left = new QGroupBox(QStringLiteral("查询商品列表"), this);
    // The 商品列表 tab holds the category tree beside its five columns.
    left->setFixedWidth(470);
    auto* hint = new QLabel(QStringLiteral("请输入商品编号或名称查询商品，查询到商品后添加到右边所选商品"), left);
    hint->setWordWrap(true);
    Edit1 = new QLineEdit(left);
    Edit1->setObjectName("Edit1");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("加入所选商品"), left);
    PageControl1 = new QTabWidget(left);
    PageControl1->setObjectName("PageControl1");
    // Made without a parent because addTab hands the grid over to the tab widget.
    DBGrid1 = ui::makeGrid("DBGrid1", &ADODS_spqd, nullptr);
    PageControl1->addTab(DBGrid1, QStringLiteral("商品清单"));
    auto* byCat = new QWidget();
    TreeView1 = new QTreeWidget(byCat);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setFixedWidth(110);
    setupCategoryTree(TreeView1);
    DBGrid2 = ui::makeGrid("DBGrid2", &ADODS_spqdlb, byCat);
    auto* bh = new QHBoxLayout(byCat);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->addWidget(TreeView1);
    bh->addWidget(DBGrid2, 1);
    PageControl1->addTab(byCat, QStringLiteral("商品列表"));
    auto* lv = new QVBoxLayout(left);
    lv->addWidget(hint);
    auto* lh = new QHBoxLayout();
    lh->addWidget(new QLabel(QStringLiteral("输入商品编号或名称查询商品："), left));
    lh->addWidget(Edit1, 1);
    lv->addLayout(lh);
    lv->addWidget(BitBtn1, 0, Qt::AlignRight);
    lv->addWidget(PageControl1, 1);

    auto* right = new QGroupBox(QStringLiteral("所选商品"), this);
    DBGrid3 = ui::makeGrid("DBGrid3", &ADODS_xzsp, right);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("修改"), right);
    BitBtn3 = ui::dialogButton("BitBtn3", QStringLiteral("删除"), right);
    BitBtn4 = ui::dialogButton("BitBtn4", QStringLiteral("确定"), right);
    BitBtn5 = ui::dialogButton("BitBtn5", QStringLiteral("取消"), right);
    auto* rv = new QVBoxLayout(right);
    rv->addWidget(DBGrid3, 1);
    rv->addLayout(ui::centredButtons({BitBtn2, BitBtn3, BitBtn4, BitBtn5}, 6));

    auto* h = new QHBoxLayout(this);
    h->addWidget(left);
    h->addWidget(right, 1);

    db::Connection& c = session.dm().mainADOC();
    // The cast gives both branches of the conditional a common type; two unrelated derived
    // pointers wouldn't compile.
    lineForm = buy ? static_cast<StockLineForm*>(new TjhsplrForm(c, this)) : new TthsplrForm(c, this);

    connect(Edit1, &QLineEdit::textChanged, this, &StockBasketForm::Edit1Change);
    ui::connectGuarded(TreeView1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* n) { TreeView1MouseDown(n); });
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &StockBasketForm::BitBtn1Click);
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, [this] { addFrom(DBGrid1, ADODS_spqd); });
    ui::connectGuarded(DBGrid2, &QTableView::doubleClicked, this, [this] { addFrom(DBGrid2, ADODS_spqdlb); });
    ui::connectGuarded(DBGrid3, &QTableView::doubleClicked, this, [this] { BitBtn2Click(); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &StockBasketForm::BitBtn2Click);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &StockBasketForm::BitBtn3Click);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    ui::connectGuarded(BitBtn5, &QPushButton::clicked, this, &StockBasketForm::BitBtn5Click);
    ui::centreOnScreen(this);
    ime::targets(this, {"Edit1"});
}

TspjhForm::TspjhForm(access::Session& session, QWidget* parent) : StockBasketForm(session, StockKind::Purchase, parent) {}
TspthForm::TspthForm(access::Session& session, QWidget* parent)
    : StockBasketForm(session, StockKind::SupplierReturn, parent) {}

// Filters go before the reopening, so a search or category from the last showing doesn't narrow
// the new lists. 备注 and 父结点 get no width below but must stay in the queries: addFrom reads the
// first and the tree filters on the second.
void StockBasketForm::prepare() {
    db::Connection& c = session_.dm().mainADOC();
    ADODS_spqd.clearFilter();
    ADODS_spqdlb.clearFilter();
    ADODS_spqd.reopen();
    ADODS_spqdlb.reopen();
    ui::layoutColumns(DBGrid1, {{"商品编号", 80}, {"商品名称", 120}, {"单位", 50}, {"参考进价", 60}, {"库存数", 50}},
                      {"备注"});
    ui::layoutColumns(DBGrid2, {{"商品编号", 60}, {"商品名称", 90}, {"单位", 40}, {"参考进价", 55}, {"库存数", 50}},
                      {"父结点", "备注"});
    buildCategoryTree(TreeView1, categories(c))->setExpanded(true);
    // Cancelling leaves the chosen rows in the table, so they are deleted here, and before
    // reloadBasket, which would otherwise show them again.
    StockBasket(c).clear();
    reloadBasket();
    Edit1->clear();
    PageControl1->setCurrentIndex(0);
}

void StockBasketForm::run() { ui::execPrepared(*this, [this] { prepare(); }); }

// accept and reject both end in done, so the datasets are closed whichever way the window is left.
void StockBasketForm::done(int r) {
    ADODS_spqd.close();
    ADODS_spqdlb.close();
    ADODS_xzsp.close();
    QDialog::done(r);
}

// 序号 gets no width in the grid, yet the change and delete buttons read it from the record to
// address the line.
void StockBasketForm::reloadBasket() {
    ADODS_xzsp.reopen();
    ui::layoutColumns(DBGrid3, {{"商品名称", 100}, {"单位", 40}, {"单价", 45}, {"数量", 45}, {"总金额", 50}},
                      {"序号", "商品编号"});
}

// Filters the plain list as the user types, matching either code or name; the category list keeps
// its own filter.
void StockBasketForm::Edit1Change() {
    const QString t = Edit1->text().trimmed();
    if (t.isEmpty()) ADODS_spqd.clearFilter();
    else ADODS_spqd.setContainsFilter({"商品编号", "商品名称"}, t);
}

// A top node shows all goods, even when it has no children. A node without children shows the
// goods filed under its number, and one in between leaves the list as it was.
void StockBasketForm::TreeView1MouseDown(QTreeWidgetItem* node) {
    if (!node) return;
    if (!node->parent()) ADODS_spqdlb.clearFilter();
    else if (node->childCount() == 0) ADODS_spqdlb.setEqualsFilter("父结点", nodeData(node).number);
}

// Index 0 is the plain list, because its tab is added first; reordering the tabs would make the
// button read the wrong grid.
void StockBasketForm::BitBtn1Click() {
    if (PageControl1->currentIndex() == 0) addFrom(DBGrid1, ADODS_spqd);
    else addFrom(DBGrid2, ADODS_spqdlb);
}

// The leading 1 asks the line dialog for a new line, where BitBtn2Click passes 0. It starts from
// the reference price and a quantity of 1, and the basket is reread only if the dialog reports
// success.
void StockBasketForm::addFrom(QTableView* grid, db::Dataset& list) {
    const int r = ui::currentRecord(grid, list);
    if (r < 0) return;
    StockLineForm::ProductInfo p{list.text(r, "商品编号"), list.text(r, "商品名称"), list.text(r, "单位"),
                                 list.text(r, "备注"), Quantity::fromStored(list.value(r, "库存数")),
                                 list.money(r, "参考进价")};
    StockBasket basket(session_.dm().mainADOC());
    if (lineForm->run(1, p, p.reference, Quantity::whole(1), basket)) reloadBasket();
}

void StockBasketForm::BitBtn2Click() {
    const int r = ui::currentRecord(DBGrid3, ADODS_xzsp);
    if (r < 0) return;
    db::Connection& c = session_.dm().mainADOC();
    StockLineForm::ProductInfo p{ADODS_xzsp.text(r, "商品编号"), ADODS_xzsp.text(r, "商品名称"),
                                 ADODS_xzsp.text(r, "单位"), QString(), Quantity(), Money()};
    // Basket rows carry no stock, remark or reference price, so these come from the catalogue. If
    // the product is no longer there the line can still be changed, with those three left at their
    // defaults.
    if (const auto stored = findProduct(c, p.code)) {
        p.reference = stored->purchasePrice;
        p.stock = stored->stock;
        p.remark = stored->remark;
    }
    StockBasket basket(c);
    // Price and quantity come from the basket line: one entered at 9.50 reopens at 9.50 even if
    // the reference price is 10.00. The last argument is the line number to change.
    if (lineForm->run(0, p, ADODS_xzsp.money(r, "单价"), Quantity::fromStored(ADODS_xzsp.value(r, "数量")), basket,
                      int(ADODS_xzsp.integer(r, "序号"))))
        reloadBasket();
}

void StockBasketForm::BitBtn3Click() {
    const int r = ui::currentRecord(DBGrid3, ADODS_xzsp);
    if (r < 0) return;
    if (!ui::confirmDelete()) return;
    StockBasket(session_.dm().mainADOC()).remove(int(ADODS_xzsp.integer(r, "序号")));
    reloadBasket();
}

bool StockBasketForm::BitBtn4Click() {
    // Comes before accept, so an exception here skips the closing of the window. The number of
    // lines written is ignored, which is why an empty basket also ends as accepted.
    StockBasket(session_.dm().mainADOC()).confirm(kind_, session_.operatorName(), Clock::today());
    accept();
    return true;
}

} // namespace velmo::goods
