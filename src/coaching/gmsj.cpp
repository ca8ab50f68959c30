#include "coaching/gmsj.h"

#include "coaching/coachingitems.h"
#include "coaching/sjdjreport.h"
#include "data/member.h"
#include "data/words.h"
#include "frontdesk/xzjsr.h"
#include "platform/clock.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"
#include "staff/staffpicks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace velmo::coaching {

using namespace coaching_text;

namespace {
QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet("color: rgb(200,0,0); font-weight: bold;");
    return l;
}
} // namespace

TgmsjForm::TgmsjForm(access::Session& session, QWidget* parent)
    : QDialog(parent), session_(session), dm_(session.dm()),
      picker_(std::make_unique<frontdesk::TxzjsrForm>(session.dm(), this)) {
    setObjectName("gmsjForm");
    setWindowTitle(QStringLiteral("购买私教"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* member = new QGroupBox(QStringLiteral("会员信息"), this);
    member->setObjectName("GroupBox1");
    Edit1 = new QLineEdit(member);
    Edit1->setObjectName("Edit1");
    Edit1->setEnabled(false);
    SpeedButton2 = new QToolButton(member);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText(QStringLiteral("…"));
    SpeedButton2->setToolTip(QStringLiteral("请点击按钮查询会员"));
    Label12 = valueLabel("Label12", member);
    Label13 = valueLabel("Label13", member);
    Label14 = valueLabel("Label14", member);
    Label15 = valueLabel("Label15", member);
    Label16 = valueLabel("Label16", member);
    auto* g1 = new QGridLayout(member);
    auto* cardRow = new QHBoxLayout();
    cardRow->addWidget(Edit1);
    cardRow->addWidget(SpeedButton2);
    g1->addWidget(new QLabel(QStringLiteral("会员卡号："), member), 0, 0);
    g1->addLayout(cardRow, 0, 1);
    g1->addWidget(new QLabel(QStringLiteral("会员姓名："), member), 0, 2);
    g1->addWidget(Label12, 0, 3);
    g1->addWidget(new QLabel(QStringLiteral("会员类型："), member), 1, 0);
    g1->addWidget(Label13, 1, 1);
    g1->addWidget(new QLabel(QStringLiteral("到期日期："), member), 1, 2);
    g1->addWidget(Label14, 1, 3);
    g1->addWidget(new QLabel(QStringLiteral("私教次数："), member), 2, 0);
    g1->addWidget(Label15, 2, 1);
    g1->addWidget(new QLabel(QStringLiteral("会员状态："), member), 2, 2);
    g1->addWidget(Label16, 2, 3);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);

    auto* buy = new QGroupBox(QStringLiteral("购买私教"), this);
    buy->setObjectName("GroupBox2");
    ComboBox1 = new QComboBox(buy);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox2 = new QComboBox(buy);
    ComboBox2->setObjectName("ComboBox2");
    CurrencyEdit1 = new ui::MoneyEdit(buy);
    CurrencyEdit1->setObjectName("CurrencyEdit1");
    Edit2 = new ui::CountEdit(buy);
    Edit2->setObjectName("Edit2");
    CheckBox1 = new QCheckBox(QStringLiteral("赠送"), buy);
    CheckBox1->setObjectName("CheckBox1");
    Label20 = valueLabel("Label20", buy);
    CurrencyEdit2 = new ui::MoneyEdit(buy);
    CurrencyEdit2->setObjectName("CurrencyEdit2");
    ComboBox3 = new QComboBox(buy);
    ComboBox3->setObjectName("ComboBox3");
    ComboBox3->addItems(paymentMethods());
    DateEdit1 = new QDateEdit(buy);
    DateEdit1->setObjectName("DateEdit1");
    DateEdit1->setDisplayFormat("yyyy-MM-dd");
    DateEdit1->setCalendarPopup(true);
    DateEdit2 = new ui::OptionalDateEdit(buy);
    DateEdit2->setObjectName("DateEdit2");
    Edit3 = new QLineEdit(buy);
    Edit3->setObjectName("Edit3");
    auto* g2 = new QGridLayout(buy);
    g2->addWidget(new QLabel(QStringLiteral("教练姓名："), buy), 0, 0);
    g2->addWidget(ComboBox1, 0, 1);
    g2->addWidget(new QLabel(QStringLiteral("项目名称："), buy), 0, 2);
    g2->addWidget(ComboBox2, 0, 3);
    g2->addWidget(new QLabel(QStringLiteral("单价："), buy), 1, 0);
    g2->addWidget(CurrencyEdit1, 1, 1);
    g2->addWidget(new QLabel(QStringLiteral("数量："), buy), 1, 2);
    auto* qty = new QHBoxLayout();
    qty->addWidget(Edit2);
    qty->addWidget(CheckBox1);
    g2->addLayout(qty, 1, 3);
    g2->addWidget(new QLabel(QStringLiteral("总计："), buy), 2, 0);
    g2->addWidget(Label20, 2, 1);
    g2->addWidget(new QLabel(QStringLiteral("实收："), buy), 2, 2);
    g2->addWidget(CurrencyEdit2, 2, 3);
    g2->addWidget(new QLabel(QStringLiteral("付款方式："), buy), 3, 0);
    g2->addWidget(ComboBox3, 3, 1);
    g2->addWidget(new QLabel(QStringLiteral("购买日期："), buy), 3, 2);
    g2->addWidget(DateEdit1, 3, 3);
    g2->addWidget(new QLabel(QStringLiteral("有效日期："), buy), 4, 0);
    g2->addWidget(DateEdit2, 4, 1);
    g2->addWidget(new QLabel(QStringLiteral("备注："), buy), 4, 2);
    g2->addWidget(Edit3, 4, 3);
    g2->setColumnStretch(1, 1);
    g2->setColumnStretch(3, 1);

    auto* history = new QGroupBox(QStringLiteral("购买记录"), this);
    history->setObjectName("GroupBox3");
    DBGrid1 = new QTableView(history);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(&dm_.ADOQ_gmjl);
    ui::setupGrid(DBGrid1);
    auto* h = new QVBoxLayout(history);
    h->addWidget(DBGrid1);

    CheckBox2 = new QCheckBox(QStringLiteral("打印小票单据"), this);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox2->setChecked(true);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName("BitBtn2");
    for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
    auto* row = new QHBoxLayout();
    row->addWidget(CheckBox2);
    row->addStretch();
    row->addWidget(BitBtn1);
    row->addSpacing(16);
    row->addWidget(BitBtn2);

    auto* v = new QVBoxLayout(this);
    v->addWidget(member);
    v->addWidget(buy);
    v->addWidget(history, 1);
    v->addLayout(row);
    setFixedSize(560, 600);

    connect(SpeedButton2, &QToolButton::clicked, this, &TgmsjForm::SpeedButton2Click);
    connect(ComboBox2, &QComboBox::activated, this, &TgmsjForm::ComboBox2Change);
    connect(CurrencyEdit1, &QLineEdit::textChanged, this, &TgmsjForm::totalsChanged);
    connect(Edit2, &QLineEdit::textChanged, this, &TgmsjForm::totalsChanged);
    connect(CheckBox1, &QCheckBox::clicked, this, &TgmsjForm::CheckBox1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TgmsjForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TgmsjForm::BitBtn2Click);
    ui::enterAsTab(this);
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

TgmsjForm::~TgmsjForm() = default;

void TgmsjForm::layoutGrid() {
    ui::layoutColumns(DBGrid1, {{"购买日期", 65}, {"教练姓名", 60}, {"单价", 45}, {"数量", 45}, {"总金额", 45},
                                {"状态", 50}, {"备注", 75}, {"操作员", 60}});
}

void TgmsjForm::showMember(const QString& card) {
    Edit1->setText(card);
    const auto m = card.isEmpty() ? std::nullopt : data::readMember(dm_.mainADOC(), card);
    Label12->setText(m ? m->name : QString());
    Label13->setText(m ? m->type : QString());
    Label14->setText(m && m->hasExpiry() ? Clock::dateText(m->expires) : QString());
    Label15->setText(QString::number(card.isEmpty() ? 0 : lessonsLeft(dm_.mainADOC(), card)) + QStringLiteral("次"));
    Label16->setText(m ? m->state : QString());
    dm_.ADOQ_gmjl.close();
    dm_.ADOQ_gmjl.setParam("hykh", card.isEmpty() ? data::kNobody : card);
    dm_.ADOQ_gmjl.open();
    layoutGrid();
}

bool TgmsjForm::open(Mode mode, const QString& card) {
    db::Connection& c = dm_.mainADOC();
    ComboBox1->clear();
    ComboBox1->addItems(staff::coaches(c));
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->clear();
    ComboBox2->addItems(itemNames(c));
    ComboBox2->setCurrentIndex(-1);
    CheckBox1->setChecked(false);
    CurrencyEdit2->setEnabled(true);
    CurrencyEdit1->setValue(Money());
    Edit2->setValue(0);
    Label20->setText(QStringLiteral("0.00元"));
    CurrencyEdit2->setValue(Money());
    ComboBox3->setCurrentIndex(0);
    DateEdit1->setDate(Clock::today());
    DateEdit2->clear();
    Edit3->clear();
    showMember(card);
    SpeedButton2->setVisible(mode == Mode::Management);
    mode_ = mode;
    saved_ = false;
    sold_.reset();
    ComboBox1->setFocus();
    ui::execModal(*this);
    dm_.ADOQ_gmjl.close();
    return saved_;
}

bool TgmsjForm::runFromPanel(const QString& card) { return open(Mode::MemberPanel, card); }
bool TgmsjForm::runFromManagement() { return open(Mode::Management, QString()); }

void TgmsjForm::SpeedButton2Click() {
    const auto picked = picker_->pick(frontdesk::TxzjsrForm::Mode::CoachingPurchase);
    if (picked) showMember(picked->card);
}

void TgmsjForm::ComboBox2Change() {
    if (const auto price = priceOfItem(dm_.mainADOC(), ComboBox2->currentText())) CurrencyEdit1->setValue(*price);
}

void TgmsjForm::totalsChanged() {
    if (Edit2->text().isEmpty()) {
        Edit2->setText("0");   // comes back here with the "0"
        return;
    }
    const auto total = packageTotal(Edit2->value(), CurrencyEdit1->value());
    Label20->setText(total ? total->toYuanText() : QStringLiteral("金额过大"));
    // A gift receives nothing: only the total follows while 赠送 is ticked.
    if (!CheckBox1->isChecked() && total) CurrencyEdit2->setValue(*total);
}

void TgmsjForm::CheckBox1Click() {
    if (CheckBox1->isChecked()) {
        CurrencyEdit2->setValue(Money());
        CurrencyEdit2->setEnabled(false);
    } else {
        CurrencyEdit2->setEnabled(true);
        totalsChanged();
    }
}

void TgmsjForm::BitBtn1Click() {
    for (ui::NumberEdit* e : {static_cast<ui::NumberEdit*>(CurrencyEdit1), static_cast<ui::NumberEdit*>(Edit2),
                              static_cast<ui::NumberEdit*>(CurrencyEdit2)})
        if (!e->check()) return;
    PurchaseRequest r;
    r.card = Edit1->text();
    r.coach = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    r.item = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentText() : QString();
    r.price = CurrencyEdit1->value();
    r.quantity = Edit2->value();
    r.gift = CheckBox1->isChecked();
    r.received = CurrencyEdit2->value();
    r.method = ComboBox3->currentText();
    r.date = DateEdit1->date();
    r.validUntil = DateEdit2->value();
    r.remark = Edit3->text();
    r.operatorName = session_.operatorName();
    const auto o = buyPackage(dm_.mainADOC(), r);
    if (!o) {
        ui::Msg::show(o.refusal.icon, ui::kCaption, o.refusal.text);
        switch (o.refusal.field) {
        case PurchaseField::Coach: ComboBox1->setFocus(); break;
        case PurchaseField::Quantity: Edit2->setFocus(); break;
        case PurchaseField::Price: CurrencyEdit1->setFocus(); break;
        case PurchaseField::Received: CurrencyEdit2->setFocus(); break;
        default: break;
        }
        if (o.refusal.memberGone) {
            dm_.notifyMemberChanged(r.card.trimmed());
            showMember(QString());
        }
        return;
    }
    saved_ = true;
    sold_ = *o;
    const QString shownTotal = Label20->text();
    dm_.notifyMemberChanged(o->card);
    accept();
    if (CheckBox2->isChecked()) {
        TsjdjreportForm slip(dm_.mainADOC());
        slip.fill(*o, shownTotal, session_.operatorName());
        slip.QuickRep1Preview();
    }
}

void TgmsjForm::BitBtn2Click() {
    dm_.ADOQ_gmjl.close();
    reject();
}

} // namespace velmo::coaching
