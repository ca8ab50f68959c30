/*
 * Runs the modal window where a member's points are spent, and the two panel actions that open it
 * or delete a stored exchange. run loads the member, empties the basket table, shows the window
 * and reports whether the basket was committed. While it is open, adding and removing lines
 * changes the basket and the running balance available_, and commitExchange settles the member's
 * stored points on save. The goods and basket datasets belong to the session's data module, so run
 * opens them before showing the window and closes them afterwards.
 */
#include "points/dhsp.h"

#include "data/member.h"
#include "frontdesk/memberpanel.h"
#include "platform/checked.h"
#include "platform/clock.h"
#include "platform/ui/confirm.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "points/exchange.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmo::points {

using namespace exchange_text;

namespace {
// Returns an empty label; run and showAvailable fill in the member's data later.
QLabel* value(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet("color: rgb(200,0,0); font-weight: bold;");
    return l;
}
} // namespace

// Builds and wires the widgets only; no member is known until run. The two entry dialogs get this
// window as parent, so Qt deletes them with it.
TdhspForm::TdhspForm(access::Session& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    db::Connection& c = session.dm().mainADOC();
    quantity_ = new TzjdhspForm(c, this);
    membership_ = new TjfdhhjForm(c, this);
    setObjectName("dhspForm");
    setWindowTitle(QStringLiteral("兑换商品"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(632, 406);

    auto* who = new QGroupBox(QStringLiteral("会员信息"), this);
    Label5 = value("Label5", who);
    Label6 = value("Label6", who);
    Label7 = value("Label7", who);
    Label8 = value("Label8", who);
    auto* wg = new QGridLayout(who);
    wg->addWidget(new QLabel(QStringLiteral("会员卡号："), who), 0, 0);
    wg->addWidget(Label5, 0, 1);
    wg->addWidget(new QLabel(QStringLiteral("会员姓名："), who), 0, 2);
    wg->addWidget(Label6, 0, 3);
    wg->addWidget(new QLabel(QStringLiteral("会员积分："), who), 0, 4);
    wg->addWidget(Label7, 0, 5);
    wg->addWidget(new QLabel(QStringLiteral("会员类型："), who), 0, 6);
    wg->addWidget(Label8, 0, 7);

    auto* goods = new QGroupBox(QStringLiteral("商品信息"), this);
    Edit1 = new QLineEdit(goods);
    Edit1->setObjectName("Edit1");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("增加"), goods);
    DBGrid1 = new QTableView(goods);
    DBGrid1->setObjectName("DBGrid1");
    ui::setupGrid(DBGrid1);
    DBGrid1->setModel(&session.dm().ADODS_kdhsp);
    // 增加 takes the product shown as current, the first one after a search.
    ui::keepARowCurrent(DBGrid1, session.dm().ADODS_kdhsp);
    auto* gv = new QVBoxLayout(goods);
    auto* search = new QHBoxLayout();
    search->addWidget(new QLabel(QStringLiteral("商品编号或名称："), goods));
    search->addWidget(Edit1);
    search->addWidget(BitBtn1);
    gv->addLayout(search);
    gv->addWidget(DBGrid1);

    auto* basket = new QGroupBox(QStringLiteral("兑换的商品"), this);
    DBGrid2 = new QTableView(basket);
    DBGrid2->setObjectName("DBGrid2");
    ui::setupGrid(DBGrid2);
    DBGrid2->setModel(&session.dm().ADODS_tmpdhsp);
    ui::keepARowCurrent(DBGrid2, session.dm().ADODS_tmpdhsp);   // the line 删除 takes
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("删除"), basket);
    BitBtn3 = ui::dialogButton("BitBtn3", QStringLiteral("保存"), basket);
    BitBtn4 = ui::dialogButton("BitBtn4", QStringLiteral("退出"), basket);
    auto* bv = new QVBoxLayout(basket);
    bv->addWidget(DBGrid2);
    bv->addLayout(ui::centredButtons({BitBtn2, BitBtn3, BitBtn4}, 24));

    auto* v = new QVBoxLayout(this);
    v->addWidget(who);
    auto* h = new QHBoxLayout();
    h->addWidget(goods, 1);
    h->addWidget(basket, 1);
    v->addLayout(h, 1);

    connect(Edit1, &QLineEdit::textChanged, this, &TdhspForm::Edit1Change);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TdhspForm::BitBtn1Click);
    // A double click on a product takes the same path as the add button, including the membership
    // checks.
    ui::connectGuarded(DBGrid1, &QTableView::doubleClicked, this, &TdhspForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TdhspForm::BitBtn2Click);
    ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TdhspForm::BitBtn3Click);
    ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    ui::enterAsTab(this);
}

void TdhspForm::layoutGrids() {
    ui::layoutColumns(DBGrid1, {{"商品编号", 60}, {"商品名称", 80}, {"兑换积分", 60}, {"库存量", 60}});
    ui::layoutColumns(DBGrid2, {{"商品名称", 80}, {"数量", 50}, {"兑换积分", 60}, {"备注", 120}}, {"序号", "商品编号"});
}

void TdhspForm::showAvailable() { Label7->setText(QString::number(available_) + QStringLiteral("分")); }

bool TdhspForm::run(const QString& card) {
    data::TqelvoDMForm& dm = session_.dm();
    const auto m = data::readMember(dm.mainADOC(), card);
    if (!m) {
        ui::Msg::warning(kUnknownCard);
        dm.notifyMemberChanged(card);
        return false;
    }
    // Keeps the card as stored rather than the argument, because the save and the notification
    // after a refusal use card_.
    card_ = m->card;
    Label5->setText(m->card);
    Label6->setText(m->name);
    Label8->setText(m->type);
    opened_ = m->opened;
    expires_ = m->expires;
    // The balance starts at the stored points and presumes an empty basket. With 500 points,
    // adding a line of 120 leaves 380, and deleting that line gives 500 again.
    available_ = m->points;
    showAvailable();
    // The same window object can be run again, so without this reset a cancelled window would
    // report the success of an earlier one.
    committed_ = false;
    dm.ADODS_kdhsp.clearFilter();
    dm.ADODS_kdhsp.reopen();
    // Lines left in the work table would be committed for this member, so it is emptied before the
    // dataset behind the grid is read.
    clearBasket(dm.mainADOC());
    dm.ADODS_tmpdhsp.reopen();
    layoutGrids();
    // Clearing emits textChanged if text was left from the last run. That calls Edit1Change, which
    // sets a filter on the goods dataset, so the dataset is opened first.
    Edit1->clear();
    ui::execModal(*this);
    // The dataset outlives the window, so the search filter must not stay on it.
    dm.ADODS_kdhsp.clearFilter();
    dm.ADODS_kdhsp.close();
    // The basket lives only while the window is open.
    clearBasket(dm.mainADOC());
    dm.ADODS_tmpdhsp.close();
    return committed_;
}

void TdhspForm::Edit1Change() {
    session_.dm().ADODS_kdhsp.setContainsFilter({"商品编号", "商品名称"}, Edit1->text().trimmed());
    layoutGrids();
}

// Adds the current product through one of two dialogs. Each is given the points still available
// and returns the points its line costs; an empty result leaves balance and grid as they are.
// Membership is recognised by product name and needs both an opening date and an expiry date to
// count from.
void TdhspForm::BitBtn1Click() {
    db::Dataset& goods = session_.dm().ADODS_kdhsp;
    const int r = ui::currentRecord(DBGrid1, goods);
    if (r < 0) return;
    const QString name = goods.text(r, "商品名称");
    std::optional<qint64> added;
    if (name == kMembershipName) {
        if (!opened_.isValid()) {
            ui::Msg::warning(kNotOpened);
            return;
        }
        if (!expires_.isValid()) {
            ui::Msg::warning(kCountCard);
            return;
        }
        db::Connection& c = session_.dm().mainADOC();
        // A second membership line counts on from the days already in the basket.
        const auto base = checked::addDays(expires_, basketMembershipDays(c));
        // The base is the expiry plus the basket's days: 2025-01-31 with 30 days already bought
        // gives 2025-03-02. If that date cannot be formed, the dialog is not opened.
        if (!base) {
            ui::Msg::warning(kPastLastDate);
            return;
        }
        added = membership_->run(available_, *base, readRate(c));
    } else {
        added = quantity_->run(goods.text(r, "商品编号"), name, goods.integer(r, "兑换积分"), available_);
    }
    if (!added) return;
    available_ -= *added;
    showAvailable();
    // The grid shows what the dataset last read, so it has to be read again for the new line to
    // appear.
    session_.dm().ADODS_tmpdhsp.reopen();
    layoutGrids();
}

// Gives the line's points back to the running balance and removes it from the basket table. Points
// and 序号 are taken from row r before the reopen, since afterwards r may be a different line.
void TdhspForm::BitBtn2Click() {
    db::Dataset& basket = session_.dm().ADODS_tmpdhsp;
    const int r = ui::currentRecord(DBGrid2, basket);
    if (r < 0) return;
    if (!ui::confirmDelete()) return;
    available_ += basket.integer(r, "兑换积分");
    showAvailable();
    // Passing the expiry makes removeLine restate the end dates in the remaining membership
    // remarks.
    removeLine(session_.dm().mainADOC(), static_cast<int>(basket.integer(r, "序号")), expires_);
    basket.reopen();
    layoutGrids();
}

void TdhspForm::BitBtn3Click() {
    data::TqelvoDMForm& dm = session_.dm();
    // The member is read again inside this call, so the balance on display does not decide whether
    // the save goes through.
    const auto o = commitExchange(dm.mainADOC(), card_, session_.operatorName(), Clock::today());
    if (!o) {
        // When showRefusal runs this callback, the window closes with committed_ still false, and
        // run returns false. Otherwise it stays open with the basket intact.
        ui::showRefusal(o.refusal, [&] {
            dm.notifyMemberChanged(card_);
            reject();
        });
        return;
    }
    // Set before accept ends the modal loop, because run returns this flag.
    committed_ = true;
    accept();
}

ExchangeDesk::ExchangeDesk(access::Session& session, frontdesk::MemberPanel& panel, TdhspForm* window,
                           QObject* parent)
    : QObject(parent), session_(session), panel_(panel), window_(window) {}

void ExchangeDesk::BitBtn11Click() {
    if (!panel_.hasMember()) {
        ui::Msg::warning(kNoMember);
        return;
    }
    window_->run(panel_.card());
}

// Deletes the exchange selected in the panel. The row only supplies the 编号; deleteExchange reads
// the record itself and decides what goes back to the member.
void ExchangeDesk::BitBtn12Click() {
    data::TqelvoDMForm& dm = session_.dm();
    const int r = panel_.currentRecord(frontdesk::MemberPanel::List::Exchanges);
    if (r < 0) return;
    if (!ui::confirmDelete()) return;
    // Copied before the deletion, so the notification after a refusal names the member who was on
    // display when the user confirmed.
    const QString card = panel_.card();
    const auto o = deleteExchange(dm.mainADOC(), dm.ADOQ_dhsp.integer(r, "编号"), session_.operatorName(),
                                  Clock::today());
    if (!o) {
        ui::showRefusal(o.refusal);
        dm.notifyMemberChanged(card);
        return;
    }
}

} // namespace velmo::points
