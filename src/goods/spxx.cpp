/*
 * Maintains the product catalogue: a category tree filters the product list, and buttons add,
 * change and delete categories and products or print the list. Pressing a node, moving to it with
 * the arrow keys or finding it by name sets current_, which the category buttons act on; the
 * product buttons use the grid's current record instead. Category changes go to the database first
 * and are then made in the tree node by node, while product changes reread the list through
 * reloadList. prepare must run before the window is shown.
 */
#include "goods/spxx.h"

#include "goods/catalogue.h"
#include "goods/categorytree.h"
#include "goods/goodsreports.h"
#include "platform/cause.h"
#include "platform/db/error.h"
#include "platform/ime/ime.h"
#include "platform/ui/confirm.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/listeditor.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "platform/ui/toolstrip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace velmo::goods {

using namespace catalogue_text;

TspxxForm::TspxxForm(access::Session& session, QWidget* parent)
    : QDialog(parent), ADODS_spxx(session.dm().mainADOC(), sql::kGoods, this),
      session_(session) {
    setObjectName("spxxForm");
    setWindowTitle(QStringLiteral("商品基本信息"));
    setFixedSize(820, 520);
    ui::setFixedDialogFlags(this);
    showQuantities(ADODS_spxx, {"数量", "销售总数"});

    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("增加"), QStyle::SP_FileDialogNewFolder, this);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView, this);
    SpeedButton3 = ui::makeToolButton("SpeedButton3", QStringLiteral("删除"), QStyle::SP_TrashIcon, this);
    SpeedButton4 = ui::makeToolButton("SpeedButton4", QStringLiteral("打印"), QStyle::SP_FileDialogContentsView, this);
    SpeedButton5 = ui::makeToolButton("SpeedButton5", QStringLiteral("退出"), QStyle::SP_DialogCloseButton, this);
    auto* strip = ui::toolStrip({SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5});

    GroupBox1 = new QGroupBox(QStringLiteral("商品类别"));
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setMinimumWidth(200);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName("Edit1");
    TreeView1 = new QTreeWidget(GroupBox1);
    TreeView1->setObjectName("TreeView1");
    setupCategoryTree(TreeView1);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("添加类别"), GroupBox1);
    BitBtn3 = ui::dialogButton("BitBtn3", QStringLiteral("修改类别"), GroupBox1);
    BitBtn4 = ui::dialogButton("BitBtn4", QStringLiteral("删除类别"), GroupBox1);
    auto* lv = new QVBoxLayout(GroupBox1);
    auto* search = new QHBoxLayout();
    search->addWidget(new QLabel(QStringLiteral("类别名称："), GroupBox1));
    search->addWidget(Edit1);
    lv->addLayout(search);
    lv->addWidget(TreeView1, 1);
    auto* cats = new QHBoxLayout();
    for (QPushButton* b : {BitBtn2, BitBtn3, BitBtn4}) cats->addWidget(b);
    lv->addLayout(cats);

    GroupBox2 = new QGroupBox(QStringLiteral("商品列表"));
    GroupBox2->setObjectName("GroupBox2");
    Edit2 = new QLineEdit(GroupBox2);
    Edit2->setObjectName("Edit2");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("查询"), GroupBox2);
    DBGrid1 = ui::makeGrid("DBGrid1", &ADODS_spxx, GroupBox2);
    auto* rv = new QVBoxLayout(GroupBox2);
    auto* find = new QHBoxLayout();
    find->addWidget(new QLabel(QStringLiteral("商品编号或名称："), GroupBox2));
    find->addWidget(Edit2, 1);
    find->addWidget(BitBtn1);
    rv->addLayout(find);
    rv->addWidget(DBGrid1, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName("Splitter1");
    // The group boxes were created without a parent; the splitter takes them over here.
    split->addWidget(GroupBox1);
    split->addWidget(GroupBox2);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 600});
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    v->addLayout(strip);
    v->addWidget(split, 1);

    // Both dialogs are created once and reused, so each opening has to be preceded by one of their
    // prepare calls, or the last values would still be there.
    spxxlrForm = new TspxxlrForm(session_, this);
    editlbForm = new TeditlbForm(this);

    // Needed beside currentItemChanged, which stays silent when the pressed node is already
    // current. Pressing it again after a product search must bring the category filter back.
    ui::connectGuarded(TreeView1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* n) { TreeView1MouseDown(n); });
    // A category reached with the arrow keys is the one shown and acted on, as a pressed one.
    ui::connectGuarded(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n) {
        if (n) TreeView1MouseDown(n);
    });
    ui::connectGuarded(Edit1, &QLineEdit::returnPressed, this, &TspxxForm::Edit1KeyPress);
    ui::connectGuarded(Edit2, &QLineEdit::returnPressed, this, &TspxxForm::BitBtn1Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TspxxForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TspxxForm::BitBtn2Click);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TspxxForm::BitBtn3Click);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &TspxxForm::BitBtn4Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TspxxForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TspxxForm::SpeedButton2Click);
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, &TspxxForm::SpeedButton3Click);
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, &TspxxForm::SpeedButton4Click);
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, &TspxxForm::SpeedButton5Click);
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // The entry dialog reports a saved product through this signal, so the button handlers that
    // open it don't reload the list themselves.
    connect(spxxlrForm, &TspxxlrForm::saved, this, &TspxxForm::reloadList);
    ui::centreOnScreen(this);
    ime::targets(this, {"Edit1", "Edit2"});
}

void TspxxForm::layoutGrid() {
    ui::layoutColumns(DBGrid1,
                      {{"商品编号", 80}, {"商品名称", 100}, {"单位", 60}, {"预设进价", 70}, {"预售单价", 70},
                       {"数量", 70}, {"备注", 144}},
                      {"商品类别", "是否计库存", "销售总数", "是否兑换", "兑换积分", "人工服务", "父结点"});
}

int TspxxForm::currentRow() const { return ui::currentRecord(DBGrid1, ADODS_spxx); }

void TspxxForm::prepare() {
    ADODS_spxx.clearFilter();
    ADODS_spxx.reopen();
    layoutGrid();
    buildCategoryTree(TreeView1, categories(session_.dm().mainADOC()))->setExpanded(true);
    Edit1->clear();
    Edit2->clear();
    // Comes last because changes to the tree above can run TreeView1MouseDown and set current_. It
    // also drops a pointer kept from an earlier showing, so no category is chosen until the user
    // picks one.
    current_ = nullptr;
}

// execPrepared returns once the window has closed, so the list is released here whichever button
// ended it.
void TspxxForm::run() {
    ui::execPrepared(*this, [this] { prepare(); });
    ADODS_spxx.clearFilter();
    ADODS_spxx.close();
}

// Moves the grid to the product with this code. Callers with no row to find pass an empty string;
// a saved product that the current filter leaves out isn't found either, and then no row is
// selected here.
void TspxxForm::reloadList(const QString& code) {
    ADODS_spxx.reopen();   // the filter in force stays
    layoutGrid();
    const int col = ADODS_spxx.fieldIndex("商品编号");
    for (int r = 0; r < ADODS_spxx.recordCount(); ++r)
        if (ADODS_spxx.text(r, "商品编号") == code) {
            DBGrid1->setCurrentIndex(ADODS_spxx.index(r, col));
            break;
        }
}

// current_ follows the node in all cases, but the list doesn't. With a top node, a branch A below
// it and a leaf A1 below A, the top node shows all products, A1 shows its own, and A leaves the
// list as it was while still becoming the category to act on.
void TspxxForm::TreeView1MouseDown(QTreeWidgetItem* node) {
    current_ = node;
    if (!node) return;
    if (!node->parent()) {
        ADODS_spxx.clearFilter();
    } else if (node->childCount() == 0) {
        ADODS_spxx.setEqualsFilter("父结点", nodeData(node).number);
    }
}

// Blank or unmatched text changes nothing: the list, the tree and current_ stay as they were.
void TspxxForm::Edit1KeyPress() {
    const QString text = Edit1->text().trimmed();
    if (text.isEmpty()) return;
    QTreeWidgetItem* n = findNode(TreeView1, text);
    if (!n) return;
    TreeView1->setCurrentItem(n);
    TreeView1->scrollToItem(n);
    TreeView1->setFocus();
    // The node shown is the one the category buttons act on.
    current_ = n;
    // setCurrentItem alone isn't enough: its handler doesn't run if the node was already current
    // and sets no filter for a node with children. A found node is therefore filtered by its own
    // number whatever its place in the tree.
    ADODS_spxx.setEqualsFilter("父结点", nodeData(n).number);
}

void TspxxForm::BitBtn1Click() {
    // Drops the category filter first, so the search covers the whole catalogue and blank text
    // shows everything. current_ is left alone, so the category buttons still act on the last
    // chosen node.
    ADODS_spxx.clearFilter();
    const QString text = Edit2->text().trimmed();
    if (!text.isEmpty()) ADODS_spxx.setContainsFilter({"商品编号", "商品名称"}, text);
}

// The top node is allowed as parent here, though it can't be renamed or deleted. A leaf that
// receives a child becomes a branch, so pressing it no longer filters the list.
void TspxxForm::BitBtn2Click() {
    QTreeWidgetItem* parent = current_;
    if (!parent) return;
    editlbForm->prepare(1, QString());
    if (ui::execModal(*editlbForm) != QDialog::Accepted) return;
    // The parent may have gone while the dialog was open.
    const auto nodes = nodesInOrder(TreeView1);
    // Compares pointers only; parent must not be dereferenced until it has been found among the
    // nodes of the tree.
    if (std::find(nodes.begin(), nodes.end(), parent) == nodes.end()) return;
    const QString name = editlbForm->name();
    // The row is inserted first because the tree node needs the id it returns.
    const qint64 id = addCategory(session_.dm().mainADOC(), name, nodeData(parent).number);
    QTreeWidgetItem* n = addNode(parent, qint32(id), name);
    parent->setExpanded(true);
    TreeView1->scrollToItem(n);
}

void TspxxForm::BitBtn3Click() {
    QTreeWidgetItem* n = current_;
    if (!n || !n->parent()) return;
    editlbForm->prepare(0, n->text(0));
    if (ui::execModal(*editlbForm) != QDialog::Accepted) return;
    const QString name = editlbForm->name();
    // Zero renamed rows means the category is no longer in the database; the tree then keeps the
    // old name.
    if (renameCategory(session_.dm().mainADOC(), nodeData(n).number, name) == 0) {
        ui::Msg::warning(kCategoryGone);
        return;
    }
    n->setText(0, name);
    // The name is held twice, as the visible text and in the node data. d is a copy, so it has to
    // be written back.
    TNodeData d = nodeData(n);
    d.name = name;
    setNodeData(n, d);
}

void TspxxForm::BitBtn4Click() {
    QTreeWidgetItem* n = current_;
    if (!n || !n->parent()) return;
    if (!ui::Msg::confirm(kConfirmCategoryDelete)) return;
    // Looks only at the tree as loaded; deleteCategory can still refuse, and its reason is shown
    // with the node left in place.
    if (n->childCount() > 0) {
        ui::Msg::error(kHasSubCategories);
        return;
    }
    const auto out = deleteCategory(session_.dm().mainADOC(), nodeData(n).number);
    if (!out) {
        ui::showRefusal(out.refusal);
        return;
    }
    delete n;
    // Deleting the item takes it out of the tree, which can make a neighbour current and run
    // TreeView1MouseDown. Clearing afterwards leaves no category chosen, so a second press of the
    // button doesn't go on to that neighbour.
    current_ = nullptr;
}

void TspxxForm::SpeedButton1Click() {
    spxxlrForm->prepareForAdding();
    ui::execModal(*spxxlrForm);
}

void TspxxForm::SpeedButton2Click() {
    const int r = currentRow();
    if (r < 0) return;
    if (isSystemProduct(ADODS_spxx.text(r, "商品名称"))) {
        ui::Msg::warning(kSystemNoEdit);
        return;
    }
    // The product is read afresh, since the list may be older than the database. If it has gone,
    // the user is told and the list reread.
    const auto p = findProduct(session_.dm().mainADOC(), ADODS_spxx.text(r, "商品编号"));
    if (!p) {
        ui::Msg::warning(kProductGone);
        reloadList(QString());
        return;
    }
    spxxlrForm->prepareForEditing(*p);
    ui::execModal(*spxxlrForm);
}

void TspxxForm::SpeedButton3Click() {
    const int r = currentRow();
    if (r < 0) return;
    if (isSystemProduct(ADODS_spxx.text(r, "商品名称"))) {
        ui::Msg::warning(kSystemNoDelete);
        return;
    }
    if (!ui::confirmDelete()) return;
    const auto out = deleteProduct(session_.dm().mainADOC(), ADODS_spxx.text(r, "商品编号"));
    if (!out) ui::showRefusal(out.refusal);
    // Runs after a refusal too, so the list shows what the database holds now. The empty code asks
    // for no particular row.
    reloadList(QString());
}

// Passes on the dataset behind the grid, so the report needs no query from here.
void TspxxForm::SpeedButton4Click() { TspxxreportForm::QuickRep1Preview(ADODS_spxx); }

} // namespace velmo::goods
