/*
 * Lets the user fill in one product and passes the result to saveProduct, which accepts or refuses
 * it. One of the two prepare methods has to run before each showing: it sets mode_ and chosen_ and
 * loads the boxes, and the click handlers then keep dependent boxes in step. The category lives in
 * two places, its name in Edit1 and its number in chosen_, and the floating tree panel is where
 * the user changes both. BitBtn1Click collects the boxes into a ProductInput; a refusal leaves the
 * dialog open, while success emits saved and closes it.
 */
#include "goods/spxxlr.h"

#include "goods/categorytree.h"
#include "platform/cause.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ime/ime.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::goods {

TspxxlrForm::TspxxlrForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("spxxlrForm");
    setWindowTitle(QStringLiteral("商品信息录入"));
    setFixedSize(420, 380);
    ui::setFixedDialogFlags(this);

    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    Edit1 = line("Edit1");
    Edit1->setReadOnly(true);
    Edit1->setToolTip(QStringLiteral("请点击后面按钮进行类别选择"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText(QStringLiteral("…"));
    Edit2 = line("Edit2");
    Edit3 = line("Edit3");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    // Being editable, the box takes a unit outside these six, and setCurrentText in
    // prepareForEditing can show such a stored unit, which a fixed list would ignore.
    ComboBox1->setEditable(true);
    ComboBox1->addItems({"个", "张", "盒", "瓶", "袋", "箱"});
    CurrencyEdit1 = new ui::MoneyEdit(this);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    CurrencyEdit2 = new ui::MoneyEdit(this);
    CurrencyEdit2->setObjectName("CurrencyEdit2");
    Edit4 = line("Edit4");
    ui::moneyBox(Edit4);   // digits and "." only
    Edit5 = line("Edit5");
    ui::countBox(Edit5);
    Edit6 = line("Edit6");
    CheckBox1 = new QCheckBox(QStringLiteral("该商品可用积分兑换"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox2 = new QCheckBox(QStringLiteral("此商品项目参与库存计算"), this);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox3 = new QCheckBox(QStringLiteral("需要人工服务"), this);
    CheckBox3->setObjectName("CheckBox3");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);

    auto* g = new QGridLayout();
    int r = 0;
    auto row = [&](const char* label, QWidget* w, QWidget* extra = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        if (extra) {
            auto* h = new QHBoxLayout();
            h->addWidget(w);
            h->addWidget(extra);
            g->addLayout(h, r, 1);
        } else {
            g->addWidget(w, r, 1);
        }
        ++r;
    };
    row("商品类别：", Edit1, SpeedButton2);
    row("商品编号：", Edit2);
    row("商品名称：", Edit3);
    row("单    位：", ComboBox1);
    row("进货单价：", CurrencyEdit1);
    row("销售单价：", CurrencyEdit2);
    row("库存数量：", Edit4);
    row("兑换积分：", Edit5);
    row("备注信息：", Edit6);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    auto* checks = new QHBoxLayout();
    checks->addWidget(CheckBox1);
    checks->addWidget(CheckBox2);
    v->addLayout(checks);
    v->addWidget(CheckBox3);
    v->addStretch();
    v->addLayout(ui::centredButtons({BitBtn1, BitBtn2}));

    // The picker floats over the boxes until a category is chosen.
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setAutoFillBackground(true);
    // Panel1 belongs to no layout, so it stays where it is put. It fits the fixed 420 by 380
    // dialog: 150 + 250 ends at 400 across, 30 + 260 at 290 down.
    Panel1->setGeometry(150, 30, 250, 260);
    TreeView1 = new QTreeWidget(Panel1);
    TreeView1->setObjectName("TreeView1");
    setupCategoryTree(TreeView1);
    BitBtn3 = ui::dialogButton("BitBtn3", QStringLiteral("确定"), Panel1);
    BitBtn4 = ui::dialogButton("BitBtn4", QStringLiteral("取消"), Panel1);
    auto* pv = new QVBoxLayout(Panel1);
    pv->addWidget(TreeView1, 1);
    pv->addLayout(ui::centredButtons({BitBtn3, BitBtn4}));
    Panel1->hide();

    // clicked follows the user's action and not setChecked, so the prepare methods can load the
    // check boxes without these handlers enabling or zeroing Edit4 and Edit5.
    ui::connectGuarded(CheckBox1, &QCheckBox::clicked, this, &TspxxlrForm::CheckBox1Click);
    ui::connectGuarded(CheckBox2, &QCheckBox::clicked, this, &TspxxlrForm::CheckBox2Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &TspxxlrForm::SpeedButton2Click);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TspxxlrForm::BitBtn3Click);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &TspxxlrForm::BitBtn4Click);
    ui::connectGuarded(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { BitBtn3Click(); });
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* e : {Edit4, Edit5}) e->installEventFilter(this);
    ui::enterAsTab(this);
    ime::targets(this, {"Edit3", "Edit6"});
}

// Returns the base result instead of true, so the box still gets its focus-out event. Blanks count
// as empty: a lone space becomes "0", while "12" stays.
bool TspxxlrForm::eventFilter(QObject* o, QEvent* e) {
    // Leaving the stock or points box empty puts "0" back.
    if (e->type() == QEvent::FocusOut)
        if (auto* box = qobject_cast<QLineEdit*>(o); box && box->text().trimmed().isEmpty()) box->setText("0");
    return QDialog::eventFilter(o, e);
}

void TspxxlrForm::keyPressEvent(QKeyEvent* e) {
    // Esc closes the picker first, then the editor.
    if (e->key() == Qt::Key_Escape && Panel1->isVisible()) {
        BitBtn4Click();
        // QDialog treats Esc as reject, so the key must not reach it while the picker is open.
        return;
    }
    QDialog::keyPressEvent(e);
}

void TspxxlrForm::prepareForAdding() {
    mode_ = 1;
    chosen_ = -1;
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit6}) e->clear();
    ComboBox1->setCurrentText(QString());
    CurrencyEdit1->setValue(Money());
    CurrencyEdit2->setValue(Money());
    Edit4->setText("0");
    Edit5->setText("0");
    Edit4->setEnabled(false);
    Edit5->setEnabled(false);
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3}) b->setChecked(false);
    // An earlier edit on this same form leaves the code box locked.
    Edit2->setEnabled(true);
    // Closing the dialog does not hide the panel itself, so one left open would reappear at the
    // next showing.
    Panel1->hide();
}

void TspxxlrForm::prepareForEditing(const Product& p) {
    mode_ = 0;
    chosen_ = p.parent;
    Edit1->setText(p.category);
    Edit2->setText(p.code);
    // Locked against the user only: BitBtn1Click still sends the code from this box.
    Edit2->setEnabled(false);
    Edit3->setText(p.name);
    Edit4->setText(p.stock.toString());
    Edit4->setEnabled(false);
    Edit5->setText(QString::number(p.exchangePoints));
    Edit5->setEnabled(p.exchangeable);
    Edit6->setText(p.remark);
    ComboBox1->setCurrentText(p.unit);
    CurrencyEdit1->setValue(p.purchasePrice);
    CurrencyEdit2->setValue(p.salePrice);
    CheckBox1->setChecked(p.exchangeable);
    CheckBox2->setChecked(p.stockTracked);
    CheckBox3->setChecked(p.service);
    Panel1->hide();
}

void TspxxlrForm::CheckBox1Click() {
    Edit5->setEnabled(CheckBox1->isChecked());
    // Points typed earlier must not be sent once exchange is switched off. With "50" in the box,
    // unticking gives "0", and ticking again does not bring the 50 back.
    if (!CheckBox1->isChecked()) Edit5->setText("0");
}

void TspxxlrForm::CheckBox2Click() {
    // The stock of an existing product changes only through movements.
    if (mode_ != 1) return;
    Edit4->setEnabled(CheckBox2->isChecked());
    if (!CheckBox2->isChecked()) Edit4->setText("0");
}

// Reads the categories afresh at each opening. A press while the panel is already open does
// nothing, so a rebuild cannot lose the node being selected.
void TspxxlrForm::SpeedButton2Click() {
    if (Panel1->isVisible()) return;
    buildCategoryTree(TreeView1, categories(session_.dm().mainADOC()))->setExpanded(true);
    Panel1->show();
    Panel1->raise();
    TreeView1->setFocus();
}

// Takes number and name from the same node so that chosen_ and Edit1 agree. With no current item,
// or with a branch, the panel stays open and the earlier category stands.
void TspxxlrForm::BitBtn3Click() {
    QTreeWidgetItem* n = TreeView1->currentItem();
    if (!n || n->childCount() > 0) return;   // only a leaf is a category to file under
    const TNodeData d = nodeData(n);
    chosen_ = d.number;
    Edit1->setText(d.name);
    Panel1->hide();
}

void TspxxlrForm::BitBtn4Click() { Panel1->hide(); }

bool TspxxlrForm::BitBtn1Click() {
    // Both prices must pass check before anything is gathered; the first failure returns false
    // with nothing written.
    for (ui::MoneyEdit* m : {CurrencyEdit1, CurrencyEdit2})
        if (!m->check()) return false;
    ProductInput in;
    in.adding = mode_ == 1;
    in.category = Edit1->text();
    in.categoryId = chosen_;
    in.code = Edit2->text();
    in.name = Edit3->text();
    in.unit = ComboBox1->currentText();
    in.remark = Edit6->text();
    in.exchangeable = CheckBox1->isChecked();
    in.stockTracked = CheckBox2->isChecked();
    in.service = CheckBox3->isChecked();
    in.purchasePrice = CurrencyEdit1->value();
    in.salePrice = CurrencyEdit2->value();
    // Stock and points go over as typed, unlike the prices, so judging the text is left to
    // saveProduct, whose refusal can name either box.
    in.stockText = Edit4->text();
    in.pointsText = Edit5->text();
    const auto out = saveProduct(session_.dm().mainADOC(), in, session_.operatorName(), Clock::today());
    if (!out) {
        // Category is paired with the picker button because Edit1 is read-only and cannot take a
        // correction.
        ui::showRefusal(out.refusal, {{ProductField::Category, SpeedButton2},
                                      {ProductField::Code, Edit2},
                                      {ProductField::Name, Edit3},
                                      {ProductField::Stock, Edit4},
                                      {ProductField::Points, Edit5}});
        return false;
    }
    // Sent before accept, while the dialog is still open, with the code saveProduct returned
    // rather than the text of Edit2.
    emit saved(out->code);
    accept();
    return true;
}

} // namespace velmo::goods
