#pragma once
#include "access/session.h"
#include "goods/editlb.h"
#include "goods/spxxlr.h"
#include "platform/db/dataset.h"

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace velmo::goods {

// "商品基本信息": the category tree on the left, the product list on the right.
class TspxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TspxxForm(access::Session& session, QWidget* parent = nullptr);

    // Opens the list and the tree and shows the window modally (the caller
    // has checked "商品基本信息").
    void run();
    // The same without the modal run (tests, and run() itself).
    void prepare();

    db::Dataset ADODS_spxx;    // select * from [商品信息] order by [商品编号]
    QGroupBox* GroupBox1;      // 商品类别
    QLineEdit* Edit1;          // 类别名称 (tree search)
    QTreeWidget* TreeView1;
    QPushButton* BitBtn2;      // 添加类别
    QPushButton* BitBtn3;      // 修改类别
    QPushButton* BitBtn4;      // 删除类别
    QGroupBox* GroupBox2;      // 商品列表
    QLineEdit* Edit2;          // 商品编号或名称
    QPushButton* BitBtn1;      // 查询
    QTableView* DBGrid1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5;
    TspxxlrForm* spxxlrForm;
    TeditlbForm* editlbForm;

    // The current category: the node last pressed or found; nullptr = none.
    QTreeWidgetItem* currentCategory() const { return current_; }
    void setCurrentCategory(QTreeWidgetItem* n) { current_ = n; }

    void TreeView1MouseDown(QTreeWidgetItem* node);
    void Edit1KeyPress();      // Enter: search the tree
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click() { reject(); }
    void DBGrid1DblClick() { SpeedButton2Click(); }

    void layoutGrid();
    int currentRow() const;

private:
    void reloadList(const QString& code);
    access::Session& session_;
    QTreeWidgetItem* current_ = nullptr;
};

} // namespace velmo::goods
