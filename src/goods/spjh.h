#pragma once
#include "access/session.h"
#include "goods/jhsplr.h"
#include "goods/purchase.h"
#include "platform/db/dataset.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace velmo::goods {

// The purchase and supplier-return basket window: a product list (plain and
// by category) on the left, the basket on the right, one confirmation.
class StockBasketForm : public QDialog {
    Q_OBJECT
public:
    StockBasketForm(access::Session& session, StockKind kind, QWidget* parent);

    // Opens the lists, empties the basket and shows the window modally (the
    // caller has checked the permission).
    void run();
    void prepare();
    StockKind kind() const { return kind_; }

    db::Dataset ADODS_spqd;     // 商品清单
    db::Dataset ADODS_spqdlb;   // 商品列表 (by category)
    db::Dataset ADODS_xzsp;     // the basket
    QLineEdit* Edit1;
    QPushButton* BitBtn1;       // 加入所选商品
    QTabWidget* PageControl1;
    QTableView* DBGrid1;
    QTreeWidget* TreeView1;
    QTableView* DBGrid2;
    QTableView* DBGrid3;
    QPushButton *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5;   // 修改, 删除, 确定, 取消
    StockLineForm* lineForm;

    void Edit1Change();
    void TreeView1MouseDown(QTreeWidgetItem* node);
    void BitBtn1Click();
    void addFrom(QTableView* grid, db::Dataset& list);
    void BitBtn2Click();
    void BitBtn3Click();
    // Writes the basket; true when it was confirmed (an empty one too).
    bool BitBtn4Click();
    void BitBtn5Click() { reject(); }

protected:
    void done(int r) override;

private:
    void reloadBasket();
    access::Session& session_;
    StockKind kind_;
};

// "商品进货".
class TspjhForm : public StockBasketForm {
    Q_OBJECT
public:
    explicit TspjhForm(access::Session& session, QWidget* parent = nullptr);
};

} // namespace velmo::goods
