/*
 * Runs a member sale from the card check to the printed bill. runFromMainWindow() reads the
 * member, asks for the card password and calls prepare(), which must run before the window is used
 * because it sets the card, discount and points rate that the handlers rely on. The lines live in
 * the basket behind SaleBasket; the handlers change them there, then reload the grid and adjust
 * total_. BitBtn4Click() reads the basket's sum afresh, opens the dialog the payment method needs
 * and calls checkout(), and afterCommit() then prints and notifies.
 */
#include "billing/hyxf.h"

#include "billing/jzdreport.h"
#include "billing/sale.h"
#include "data/cardtype.h"
#include "data/member.h"
#include "data/settingrows.h"
#include "frontdesk/memberpanel.h"
#include "goods/goodsreports.h"
#include "platform/cause.h"
#include "platform/clock.h"
#include "platform/db/error.h"
#include "platform/ime/ime.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "platform/ui/toolstrip.h"
#include "reminders/smsservice.h"
#include "staff/staffpicks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace velmo::billing {

using namespace sale_text;

namespace {
// The label belongs to its parent widget, so callers keep a plain pointer and do not delete it.
QLabel* value(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet("color: red; font-weight: bold;");
    return l;
}
} // namespace

// The datasets are declared before session_ and so are built first. They must take the connection
// from the session parameter, as the member is not bound yet at that point.
ThyxfForm::ThyxfForm(access::Session& session, reminders::SmsService& sms, frontdesk::MemberPanel* panel,
                     QWidget* parent)
    : QDialog(parent),
      ADODS_tmphyxf(session.dm().mainADOC(), sql::kSaleBasket, this),
      ADODS_xssp(session.dm().mainADOC(),
                 sql::kSaleGoods,
                 this),
      ADODS_fwyg(session.dm().mainADOC(), staff::pickSql(staff::Pick::AllStaff), this), session_(session), sms_(sms),
      panel_(panel) {
    setObjectName("hyxfForm");
    setWindowTitle(QStringLiteral("会员消费"));
    setFixedSize(556, 416);
    ui::setFixedDialogFlags(this);
    goods::showQuantities(ADODS_tmphyxf, {"数量", "折扣率"});
    goods::showQuantities(ADODS_xssp, {"库存量"});

    auto* info = new QGroupBox(QStringLiteral("会员信息"), this);
    info->setObjectName("GroupBox1");
    auto* gi = new QGridLayout(info);
    gi->setContentsMargins(6, 2, 6, 2);
    gi->setVerticalSpacing(2);
    const char* captions[] = {"会员卡号：", "会员姓名：", "会员类型：", "会员折扣：", "卡内余额：", "累计消费："};
    QLabel** values[] = {&Label8, &Label9, &Label10, &Label11, &Label12, &Label13};
    // Six pairs fill two rows of three. For i = 4 the caption goes to row 1, column 2, and its
    // value, Label12, to column 3.
    for (int i = 0; i < 6; ++i) {
        gi->addWidget(new QLabel(QString::fromUtf8(captions[i]), info), i / 3, (i % 3) * 2);
        *values[i] = value(QStringLiteral("Label%1").arg(8 + i).toLatin1().constData(), info);
        gi->addWidget(*values[i], i / 3, (i % 3) * 2 + 1);
    }

    auto* add = new QGroupBox(QStringLiteral("添加商品信息"), this);
    add->setObjectName("GroupBox2");
    Edit1 = new QLineEdit(add);
    Edit1->setObjectName("Edit1");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("查询"), add);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("修改"), add);
    BitBtn3 = ui::dialogButton("BitBtn3", QStringLiteral("删除"), add);
    DBGrid1 = ui::makeGrid("DBGrid1", &ADODS_tmphyxf, add);
    // 修改 and 删除 take the line shown as current.
    ui::keepARowCurrent(DBGrid1, ADODS_tmphyxf);
    auto* av = new QVBoxLayout(add);
    av->setContentsMargins(6, 2, 6, 4);
    auto* ah = new QHBoxLayout();
    ah->addWidget(new QLabel(QStringLiteral("输入商品编号或名称："), add));
    ah->addWidget(Edit1, 1);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) ah->addWidget(b);
    av->addLayout(ah);
    av->addWidget(DBGrid1, 1);

    auto* pay = new QGroupBox(QStringLiteral("会员消费情况"), this);
    pay->setObjectName("GroupBox3");
    CurrencyEdit1 = new QLineEdit(pay);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    CurrencyEdit1->setReadOnly(true);
    CurrencyEdit1->setMaximumWidth(90);
    CurrencyEdit2 = new QLineEdit(pay);
    CurrencyEdit2->setObjectName("CurrencyEdit2");
    CurrencyEdit2->setReadOnly(true);
    CurrencyEdit2->setMaximumWidth(60);
    Label19 = new QLabel(QStringLiteral("本次消费共积0分"), pay);
    Label19->setObjectName("Label19");
    const char* methods[] = {"储值卡", "现金", "信用卡", "联合结帐", "微信", "支付宝"};
    // The order must match methods[] above and the tests in method(), since a button's caption
    // comes from its position here. All six share the parent pay, which is what makes Qt treat
    // them as one exclusive group.
    QRadioButton** radios[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5, &RadioButton6};
    for (int i = 0; i < 6; ++i) {
        *radios[i] = new QRadioButton(QString::fromUtf8(methods[i]), pay);
        (*radios[i])->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    }
    Edit2 = new QLineEdit(pay);
    Edit2->setObjectName("Edit2");
    CheckBox1 = new QCheckBox(QStringLiteral("打印单据"), pay);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(true);   // kept between sales
    BitBtn4 = ui::dialogButton("BitBtn4", QStringLiteral("收费确定"), pay);
    BitBtn5 = ui::dialogButton("BitBtn5", QStringLiteral("关闭返回"), pay);
    auto* gp = new QGridLayout(pay);
    gp->setContentsMargins(6, 2, 6, 4);
    gp->setVerticalSpacing(3);
    auto* r0 = new QHBoxLayout();
    r0->addWidget(new QLabel(QStringLiteral("金额合计："), pay));
    r0->addWidget(CurrencyEdit1);
    r0->addWidget(new QLabel(QStringLiteral("元"), pay));
    r0->addSpacing(10);
    r0->addWidget(new QLabel(QStringLiteral("消费"), pay));
    r0->addWidget(CurrencyEdit2);
    r0->addWidget(new QLabel(QStringLiteral("元积一分"), pay));
    r0->addSpacing(10);
    r0->addWidget(Label19);
    r0->addStretch();
    gp->addLayout(r0, 0, 0, 1, 2);
    auto* r1 = new QHBoxLayout();
    for (QRadioButton** r : radios) r1->addWidget(*r);
    r1->addStretch();
    gp->addLayout(r1, 1, 0, 1, 2);
    auto* r2 = new QHBoxLayout();
    r2->addWidget(new QLabel(QStringLiteral("备    注："), pay));
    r2->addWidget(Edit2, 1);
    r2->addWidget(CheckBox1);
    r2->addWidget(BitBtn4);
    r2->addWidget(BitBtn5);
    gp->addLayout(r2, 2, 0, 1, 2);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(2);
    v->addWidget(info);
    v->addWidget(add, 1);
    v->addWidget(pay);

    // Product chooser, over the basket.
    Panel2 = new QFrame(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameShape(QFrame::Box);
    Panel2->setAutoFillBackground(true);
    // The panel is in no layout, so these coordinates alone place it over the basket. They hold
    // because the window has a fixed size.
    Panel2->setGeometry(20, 90, 516, 210);
    DBGrid2 = ui::makeGrid("DBGrid2", &ADODS_xssp, Panel2);
    Edit3 = new QLineEdit(Panel2);
    Edit3->setObjectName("Edit3");
    ui::quantityBox(Edit3);
    BitBtn6 = ui::dialogButton("BitBtn6", QStringLiteral("确定"), Panel2);
    BitBtn7 = ui::dialogButton("BitBtn7", QStringLiteral("取消"), Panel2);
    auto* pv = new QVBoxLayout(Panel2);
    pv->addWidget(DBGrid2, 1);
    auto* ph = new QHBoxLayout();
    ph->addWidget(new QLabel(QStringLiteral("消费数量："), Panel2));
    ph->addWidget(Edit3);
    ph->addWidget(BitBtn6);
    ph->addWidget(BitBtn7);
    pv->addLayout(ph);
    Panel2->hide();

    // Staff chooser for a service line.
    GroupBox4 = new QGroupBox(QStringLiteral("选择服务员工"), this);
    GroupBox4->setObjectName("GroupBox4");
    GroupBox4->setAutoFillBackground(true);
    // Placed by hand like Panel2, outside the window's layout.
    GroupBox4->setGeometry(150, 80, 256, 240);
    Label22 = value("Label22", GroupBox4);
    Label23 = value("Label23", GroupBox4);
    DBGrid3 = ui::makeGrid("DBGrid3", &ADODS_fwyg, GroupBox4);
    SpeedButton1 = ui::makeToolButton("SpeedButton1", QStringLiteral("选中"), GroupBox4);
    SpeedButton2 = ui::makeToolButton("SpeedButton2", QStringLiteral("取消"), GroupBox4);
    auto* sv = new QVBoxLayout(GroupBox4);
    auto* sg = new QGridLayout();
    sg->addWidget(new QLabel(QStringLiteral("服务编号："), GroupBox4), 0, 0);
    sg->addWidget(Label22, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("服务名称："), GroupBox4), 1, 0);
    sg->addWidget(Label23, 1, 1);
    sv->addLayout(sg);
    sv->addWidget(DBGrid3, 1);
    sv->addLayout(ui::centredButtons({SpeedButton1, SpeedButton2}));
    GroupBox4->hide();

    srmmForm = new TsrmmForm(session_.dm().mainADOC(), this);
    xgxfForm = new TxgxfForm(this);
    xjjzForm = new TxjjzForm(this);
    lhjzForm = new TlhjzForm(this);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &ThyxfForm::BitBtn1Click);
    ui::connectGuarded(Edit1, &QLineEdit::returnPressed, this, &ThyxfForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &ThyxfForm::BitBtn2Click);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &ThyxfForm::BitBtn3Click);
    // The lambda drops the bool result. The call is virtual, so in ThythForm the same button runs
    // the refund.
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    ui::connectGuarded(BitBtn5, &QPushButton::clicked, this, &ThyxfForm::BitBtn5Click);
    ui::connectGuarded(BitBtn6, &QPushButton::clicked, this, &ThyxfForm::BitBtn6Click);
    ui::connectGuarded(Edit3, &QLineEdit::returnPressed, this, &ThyxfForm::BitBtn6Click);
    ui::connectGuarded(BitBtn7, &QPushButton::clicked, this, &ThyxfForm::BitBtn7Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &ThyxfForm::SpeedButton1Click);
    ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this, &ThyxfForm::SpeedButton2Click);
    // A double click does what the grid's main button does. The clicked index is dropped because
    // the handler looks up the current record itself.
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, [this] { BitBtn2Click(); });
    ui::connectGuarded(DBGrid2, &QTableView::doubleClicked, this, [this] { BitBtn6Click(); });
    ui::connectGuarded(DBGrid3, &QTableView::doubleClicked, this, [this] { SpeedButton1Click(); });
    ime::targets(this, {"Edit1", "Edit2"});
}

// Each failed step returns early, so the window opens only with a member on display, a card that
// still exists, an accepted password and a successful prepare().
void ThyxfForm::runFromMainWindow() {
    if (!panel_ || !panel_->hasMember()) {
        ui::Msg::warning(kNoMember);
        return;
    }
    std::optional<data::Member> m;
    // The member is read from the database again because the panel may show one who has been
    // removed since. In that case the outdated panel is cleared as well.
    m = data::readMember(session_.dm().mainADOC(), panel_->card());
    if (!m) {
        ui::Msg::warning(kUnknownCard);
        panel_->clear();
        return;
    }
    if (!srmmForm->ask(m->card, m->name, m->state, m->expiresText, m->password)) return;
    // A virtual call: ThythForm adds its own payment choices here while sharing the rest of this
    // path.
    if (!prepare(m->card)) return;
    ui::execModal(*this);
}

// Resets the window for one card. An unknown card returns false before any field or the basket is
// touched; otherwise nothing of the previous sale survives except the print checkbox.
bool ThyxfForm::prepare(const QString& card) {
    db::Connection& c = session_.dm().mainADOC();
    const auto m = data::readMember(c, card);
    if (!m) {
        ui::Msg::warning(kUnknownCard);
        return false;
    }
    // A type that is not found counts as a discount of 1.0, so the sale can still go ahead at that
    // rate.
    const auto type = data::findCardType(c, m->type);
    // The discount as shown, two decimals: the rate every new line takes.
    discountText_ = Quantity::fromStored(QVariant(type ? type->discount : 1.0)).toFixed(2);
    rate_ = data::readOtherSettings(c).saleRate;
    card_ = m->card;
    balance_ = m->balance;
    Label8->setText(m->card);
    Label9->setText(m->name);
    Label10->setText(m->type);
    Label11->setText(discountText_);
    Label12->setText(m->balance.toYuanText());
    Label13->setText(m->spent.toYuanText());
    CurrencyEdit2->setText(rate_.toString());
    // The basket outlives the window, as done() does not empty it. Without this clear before the
    // reload, lines of an abandoned sale would show up again and be paid for while the total reads
    // zero.
    SaleBasket(c).clear();
    reloadBasket();
    Edit1->clear();
    Edit2->clear();
    setTotal(Money());
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6}) {
        // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so the
        // flag is lifted around the call.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    // With a balance of 0.00 the card button is greyed and cash is chosen; with 0.01 the card is
    // chosen, and whether it covers the amount is tested at checkout.
    RadioButton1->setEnabled(balance_ > Money());
    (balance_ > Money() ? RadioButton1 : RadioButton2)->setChecked(true);
    Panel2->hide();
    GroupBox4->hide();
    // lastSale() stays empty from here until a checkout succeeds, so closing without paying does
    // not report the sale before.
    last_.reset();
    return true;
}

// accept() and reject() both end here in QDialog, so the product chooser and the basket dataset
// are closed whichever way the window ends. The basket's lines stay until the next prepare().
void ThyxfForm::done(int r) {
    closeChooser();
    GroupBox4->hide();
    ADODS_tmphyxf.close();
    QDialog::done(r);
}

// Plain Esc takes one layer at a time: the product chooser, then the staff chooser. With neither
// open, or with a modifier held, the key goes on to QDialog.
void ThyxfForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // The basket stays: Esc cancels what is shown over it, as its 取消 does.
        if (Panel2->isVisible()) {
            BitBtn7Click();
            Edit1->setFocus();
            return;
        }
        if (GroupBox4->isVisible()) {
            // This handler moves the focus to Edit1 itself, which BitBtn7Click() above does not.
            SpeedButton2Click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

// Run after each change to the basket. Callers that need a certain line current select it again
// afterwards. 序号 gets no width here but must stay in the query, since editing and removing find
// their line by it.
void ThyxfForm::reloadBasket() {
    ADODS_tmphyxf.reopen();
    ui::layoutColumns(DBGrid1,
                      {{"商品编号", 70}, {"商品名称", 90}, {"单位", 50}, {"单价", 50}, {"数量", 50}, {"折扣率", 50},
                       {"总金额", 62}, {"服务员工", 62}},
                      {"序号", "人工服务"});
}

// total_ is changed through this method, so the amount box and the points label stay in step with
// it. pointsFormat_ must keep its %1, which takes the points.
void ThyxfForm::setTotal(Money t) {
    total_ = t;
    CurrencyEdit1->setText(t.toString());
    Label19->setText(pointsFormat_.arg(pointsOf(t, rate_)));
}

int ThyxfForm::basketRow() const { return ui::currentRecord(DBGrid1, ADODS_tmphyxf); }

// The last method is a fallback and not a test of RadioButton6, so it would also be the answer
// with nothing checked. prepare() rules that out by leaving one button checked.
PayMethod ThyxfForm::method() const {
    if (RadioButton1->isChecked()) return PayMethod::StoredValue;
    if (RadioButton2->isChecked()) return PayMethod::Cash;
    if (RadioButton3->isChecked()) return PayMethod::CreditCard;
    if (RadioButton4->isChecked()) return PayMethod::Split;
    if (RadioButton5->isChecked()) return PayMethod::WeChat;
    return PayMethod::Alipay;
}

void ThyxfForm::BitBtn1Click() {
    // Return in Edit1 also leads here. An open chooser is left alone, which keeps its selection
    // and the quantity already typed.
    if (Panel2->isVisible()) return;
    // The previous search's filter must go first, because an empty search text sets no new one and
    // should list all that the query returns.
    ADODS_xssp.clearFilter();
    ADODS_xssp.reopen();
    const QString text = Edit1->text().trimmed();
    if (!text.isEmpty()) ADODS_xssp.setContainsFilter({"商品编号", "商品名称"}, text);
    ui::layoutColumns(DBGrid2, {{"商品编号", 70}, {"商品名称", 90}, {"单位", 50}, {"单价", 50}, {"库存量", 50}},
                      {"人工服务"});
    // The first hit becomes current, so the item can be confirmed without a click in the grid.
    if (ADODS_xssp.found()) DBGrid2->setCurrentIndex(ADODS_xssp.index(0, 0));
    Edit3->setText("1.00");
    Panel2->show();
    Panel2->raise();
    DBGrid2->setFocus();
}

// done() calls this too, so it also runs when the chooser was never opened.
void ThyxfForm::closeChooser() {
    ADODS_xssp.clearFilter();
    ADODS_xssp.close();
    Panel2->hide();
}

void ThyxfForm::BitBtn7Click() { closeChooser(); }

void ThyxfForm::BitBtn6Click() {
    const int r = ui::currentRecord(DBGrid2, ADODS_xssp);
    if (r < 0) return;
    // An empty box is turned into 0, so that basket.add() judges it like any other quantity.
    if (Edit3->text().trimmed().isEmpty()) Edit3->setText("0");
    // The code is copied out while ADODS_xssp is open, as closeChooser() below closes it.
    const QString code = ADODS_xssp.text(r, "商品编号");
    SaleBasket basket(session_.dm().mainADOC());
    const auto line = basket.add(code, Edit3->text(), discountText_);
    if (!line) {
        // The chooser has no box for the rate, so a refusal about it points to the quantity box as
        // well. The chooser stays open for another try.
        ui::showRefusal(line.refusal, {{SaleBasket::Field::Quantity, Edit3}, {SaleBasket::Field::Rate, Edit3}});
        return;
    }
    closeChooser();
    reloadBasket();
    // Only the new line's amount is added: a total of 30.00 and a line of 12.50 give 42.50.
    setTotal(total_ + line->amount);
    // Relies on the basket query listing the newest line last. With three lines, row 2 becomes
    // current.
    DBGrid1->setCurrentIndex(ADODS_tmphyxf.index(ADODS_tmphyxf.recordCount() - 1, 1));
    if (line->service) {
        // The line is already in the basket here; the staff chooser only adds a name to it. Its
        // number is kept for SpeedButton1Click(), and cancelling leaves the line without an
        // employee chosen here.
        serviceLine_ = line->no;
        Label22->setText(line->code);
        Label23->setText(line->name);
        ADODS_fwyg.reopen();
        ui::layoutColumns(DBGrid3, {{"员工姓名", 92}, {"员工职务", 92}}, {"编号"});
        if (ADODS_fwyg.found()) DBGrid3->setCurrentIndex(ADODS_fwyg.index(0, 1));
        GroupBox4->show();
        GroupBox4->raise();
        // The chooser covers the basket: the keys choose the employee, not
        // another search behind it.
        DBGrid3->setFocus();
    }
}

void ThyxfForm::SpeedButton1Click() {
    const int r = ui::currentRecord(DBGrid3, ADODS_fwyg);
    if (r >= 0) {
        SaleBasket(session_.dm().mainADOC()).setStaff(serviceLine_, ADODS_fwyg.text(r, "员工姓名"));
        reloadBasket();
    }
    // Choosing ends the same way as cancelling: chooser hidden, staff dataset closed, focus back
    // in the search box. With no current employee that is all that happens.
    SpeedButton2Click();
}

void ThyxfForm::SpeedButton2Click() {
    GroupBox4->hide();
    ADODS_fwyg.close();
    Edit1->setFocus();   // ready for the next item
}

void ThyxfForm::BitBtn2Click() {
    const int r = basketRow();
    if (r < 0) return;
    db::Connection& c = session_.dm().mainADOC();
    SaleBasket basket(c);
    // The grid row is only a position, while this number identifies the line in the basket. If no
    // basket line has it any more, the click does nothing.
    const int no = int(ADODS_tmphyxf.integer(r, "序号"));
    std::optional<SaleLine> line;
    for (const SaleLine& l : basket.lines())
        if (l.no == no) line = l;
    if (!line) return;
    // Has to be set before edit(), so that the dialog knows whether a sale or a return opened it.
    xgxfForm->setCaller(editCaller_);
    if (!xgxfForm->edit(*line, staff::activeStaff(c))) return;
    // The dialog only collects values; the basket checks and stores them. On a refusal the grid
    // and the total stay as they were.
    const auto changed = basket.change(no, xgxfForm->price(), xgxfForm->quantityText(), xgxfForm->rateText(),
                                       xgxfForm->staff());
    if (!changed) {
        ui::showRefusal(changed.refusal);
        return;
    }
    reloadBasket();
    // The old amount comes out and the new one goes in: with a total of 50.00 and a line going
    // from 20.00 to 15.00, 15.00 + 30.00 gives 45.00.
    setTotal(changed->amount + (total_ - xgxfForm->oldAmount()));
    DBGrid1->setCurrentIndex(ADODS_tmphyxf.index(r, 1));
}

void ThyxfForm::BitBtn3Click() {
    const int r = basketRow();
    if (r < 0) return;
    // Must be read before the removal and the reload, after which row r holds another line or
    // none.
    const Money amount = ADODS_tmphyxf.money(r, "总金额");
    SaleBasket(session_.dm().mainADOC()).remove(int(ADODS_tmphyxf.integer(r, "序号")));
    reloadBasket();
    setTotal(total_ - amount);
    // The line that took the removed one's place (or the new last one) is current.
    if (ADODS_tmphyxf.found())
        DBGrid1->setCurrentIndex(ADODS_tmphyxf.index(std::min(r, ADODS_tmphyxf.recordCount() - 1), 1));
}

// The request carries neither lines nor an amount. For a split payment it names just the method,
// and BitBtn4Click() puts the dialog's payment in its place. The card is the one given to
// prepare(), whatever the panel shows by now.
SaleRequest ThyxfForm::basketRequest() const {
    SaleRequest req;
    req.card = card_;
    req.remark = Edit2->text();
    req.payment.method = method();
    return req;
}

bool ThyxfForm::keepOutcome(const SaleOutcome& out) {
    if (!out) {
        ui::showRefusal(out.refusal, {}, [this] {
            // The panel may be null or may have moved on to another member, whose display must not
            // be cleared.
            if (panel_ && panel_->card() == card_) panel_->clear();
            reject();
        });
        return false;
    }
    // Both BitBtn4Click() versions dereference last_ right after a true result, so it has to be
    // set before returning.
    last_ = *out.value;
    return true;
}

// Every return ahead of checkout() leaves the basket and the window as they are, so the cashier
// can pick another method and try again.
bool ThyxfForm::BitBtn4Click() {
    db::Connection& c = session_.dm().mainADOC();
    SaleRequest req = basketRequest();
    SaleBasket basket(c);
    if (basket.lineCount() == 0) {
        ui::Msg::warning(kEmptyBasket);
        Edit1->setFocus();
        return false;
    }
    // The dialogs show the amount the basket holds now, and the balance as stored.
    const Money due = basket.total();
    const auto m = data::readMember(c, card_);
    // A member who cannot be read counts as having no balance. Stored value is then refused for an
    // amount above zero, while the other methods go on and leave the answer to checkout().
    const Money balance = m ? m->balance : Money();
    // A balance equal to the amount is enough: 80.00 pays 80.00, but not 80.01.
    if (req.payment.method == PayMethod::StoredValue && due > balance) {
        ui::Msg::warning(kBalanceShort);
        return false;
    }
    // The test order matters: the dialog opens only for cash, and backing out of it ends the
    // attempt before checkout().
    if (req.payment.method == PayMethod::Cash && !xjjzForm->ask(due)) return false;
    if (req.payment.method == PayMethod::Split) {
        if (!lhjzForm->ask(due, balance)) return false;
        // Replaces the whole payment, including the method set by basketRequest(), with what the
        // dialog collected.
        req.payment = lhjzForm->payment();
    }
    if (!keepOutcome(checkout(c, req, session_.operatorName(), Clock::now()))) return false;
    afterCommit(*last_);
    accept();
    return true;
}

// Works from d, the record of what was committed, and not from total_ or balance_, which date from
// before the commit. ThythForm passes its own slip mark and event.
void ThyxfForm::afterCommit(const SaleDone& d, const QString& slipKind, reminders::SmsEvent event) {
    data::TqelvoDMForm& dm = session_.dm();
    // The panel has re-read balance, points and the goods tab at the commit.
    // A slip that cannot be read is told, and the SMS below still goes.
    try {
        if (CheckBox1->isChecked()) {
            // If this read throws a DbError, the slip is given up, the error is shown and control
            // goes on to the SMS.
            const auto club = data::readClubDetails(dm.mainADOC());
            TjzdreportForm::Fill f;
            f.clubName = club.name;
            f.phone = club.phone;
            f.address = club.address;
            f.at = d.at.toString("yyyy-MM-dd hh:mm");
            f.operatorName = session_.operatorName();
            f.memberName = d.name;
            f.card = d.card;
            f.balance = d.balance.toYuanText();
            f.lines = d.lines;
            f.slipKind = slipKind;
            TjzdreportForm::QuickRep1Preview(f);
        }
    } catch (const db::DbError& e) {
        ui::showDbError(e);
    }
    // The sale or return stands whatever the gateway answers.
    sms_.notify(event, d.name, d.card, d.mobile, d.total);
}

} // namespace velmo::billing
