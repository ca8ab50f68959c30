/*
 * Records a coaching lesson drawn from one of a member's packages. The window is entered with a
 * known card or from the management window, where the member is searched for; showMember then
 * fills the member box and the package list. The current row of that list sets packageId_, which
 * the confirm button sends to takeLesson with quantity, date and remark. A refusal keeps the
 * window open, while a success stores the result and makes open() return true. The package list
 * lives in the shared data module, so it is closed again when the window is left.
 */
#include "coaching/sjxf.h"

#include "coaching/memberbox.h"
#include "data/words.h"
#include "frontdesk/xzjsr.h"
#include "platform/clock.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/numberedit.h"
#include "platform/ui/refusal.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace velmo::coaching {

using namespace coaching_text;

// The picker has this window as its Qt parent and is also held by a unique_ptr. Members are
// destroyed before the QWidget base, so the picker is gone from the list of children before Qt
// deletes them.
TsjxfForm::TsjxfForm(access::Session& session, QWidget* parent)
    : QDialog(parent), session_(session), dm_(session.dm()),
      picker_(std::make_unique<frontdesk::TxzjsrForm>(session.dm(), this)) {
    setObjectName("sjxfForm");
    setWindowTitle(QStringLiteral("私教消费"));
    ui::setFixedDialogFlags(this);

    memberBox_ = std::make_unique<MemberBox>(this, "SpeedButton1");
    QGroupBox* member = memberBox_->box;
    // These pointers only give direct access to widgets that were created in memberBox_.
    Edit1 = memberBox_->Edit1;
    SpeedButton1 = memberBox_->search;
    Label12 = memberBox_->Label12;
    Label13 = memberBox_->Label13;
    Label14 = memberBox_->Label14;
    Label15 = memberBox_->Label15;
    Label16 = memberBox_->Label16;

    auto* lesson = new QGroupBox(QStringLiteral("消费信息"), this);
    lesson->setObjectName("GroupBox2");
    Label11 = ui::valueLabel("Label11", lesson);
    Label18 = ui::valueLabel("Label18", lesson);
    Label19 = ui::valueLabel("Label19", lesson);
    Edit2 = new ui::CountEdit(lesson);
    Edit2->setObjectName("Edit2");
    DateEdit1 = ui::dateBox("DateEdit1", lesson);
    Edit3 = new QLineEdit(lesson);
    Edit3->setObjectName("Edit3");
    auto* g2 = new QGridLayout(lesson);
    g2->addWidget(new QLabel(QStringLiteral("教练姓名："), lesson), 0, 0);
    g2->addWidget(Label11, 0, 1);
    g2->addWidget(new QLabel(QStringLiteral("项目名称："), lesson), 0, 2);
    g2->addWidget(Label18, 0, 3);
    g2->addWidget(new QLabel(QStringLiteral("剩余数量："), lesson), 1, 0);
    g2->addWidget(Label19, 1, 1);
    g2->addWidget(new QLabel(QStringLiteral("消费数量："), lesson), 1, 2);
    g2->addWidget(Edit2, 1, 3);
    g2->addWidget(new QLabel(QStringLiteral("消费日期："), lesson), 2, 0);
    g2->addWidget(DateEdit1, 2, 1);
    g2->addWidget(new QLabel(QStringLiteral("备注信息："), lesson), 2, 2);
    g2->addWidget(Edit3, 2, 3);
    g2->setColumnStretch(1, 1);
    g2->setColumnStretch(3, 1);

    auto* list = new QGroupBox(QStringLiteral("会员购买消费私教明细"), this);
    list->setObjectName("Panel1");
    DBGrid1 = ui::makeGrid("DBGrid1", &dm_.ADOQ_gmmx, list);
    auto* lv = new QVBoxLayout(list);
    lv->addWidget(DBGrid1);

    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    auto* row = ui::footRow(nullptr, {BitBtn1, BitBtn2});

    auto* v = new QVBoxLayout(this);
    v->addWidget(member);
    v->addWidget(lesson);
    v->addWidget(list, 1);
    v->addLayout(row);
    setFixedSize(600, 560);

    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TsjxfForm::SpeedButton1Click);
    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TsjxfForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TsjxfForm::BitBtn2Click);
    // The current row, by mouse or keyboard, is the package drawn from.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { selectRow(i.row()); });
    ui::enterAsTab(this);
    ui::centreOnScreen(this);
}

// Defined here, where MemberBox and TxzjsrForm are complete types, which deleting them through
// unique_ptr needs.
TsjxfForm::~TsjxfForm() = default;

// Keeps the package to draw from in step with the grid. A row outside the list sets the id and
// price to zero and shows 0 left, so a package of the former member cannot stay selected.
void TsjxfForm::selectRow(int row) {
    db::Dataset& ds = dm_.ADOQ_gmmx;
    if (row < 0 || row >= ds.recordCount()) {
        packageId_ = 0;
        packagePrice_ = Money();
        Label11->clear();
        Label18->clear();
        Label19->setText("0");
        return;
    }
    // Moves the dataset's own current row along with the grid's.
    ds.setCurrentRow(row);
    packageId_ = ds.integer(row, "编号");
    packagePrice_ = ds.money(row, "单价");
    Label11->setText(ds.text(row, "私教姓名"));
    Label18->setText(ds.text(row, "项目名称"));
    Label19->setText(QString::number(ds.integer(row, "剩余数量")));
}

void TsjxfForm::openPackages(const QString& card) {
    db::Dataset& ds = dm_.ADOQ_gmmx;
    ds.close();
    // An empty card is replaced by data::kNobody, so the list can be opened before a member is
    // chosen.
    ds.setParam("hykh", card.isEmpty() ? data::kNobody : card);
    ds.open();
    ui::layoutColumns(DBGrid1, {{"购买日期", 65}, {"私教姓名", 60}, {"项目名称", 60}, {"剩余数量", 55},
                                {"有效日期", 65}, {"状态", 40}, {"备注", 65}, {"操作员", 60}},
                      {"编号", "单价"});
    if (ds.found()) DBGrid1->setCurrentIndex(ds.index(0, ds.fieldIndex("购买日期")));
    // The line above may already have called selectRow through the selection signal. This call is
    // still needed for an empty list, where -1 clears the labels and the id.
    selectRow(ds.found() ? 0 : -1);
}

// Member and packages change together, so packageId_ is not left pointing at a package of the
// member shown before.
void TsjxfForm::showMember(const QString& card) {
    memberBox_->show(dm_.mainADOC(), card);
    openPackages(card);
}

// The window is reused, so the fields and the result of the last run are reset before it is shown.
// The search button appears only in Management mode; from the panel the card is already given.
bool TsjxfForm::open(Mode mode, const QString& card) {
    Edit2->setValue(1);
    Edit3->clear();
    DateEdit1->setDate(Clock::today());
    showMember(card);
    SpeedButton1->setVisible(mode == Mode::Management);
    mode_ = mode;
    saved_ = false;
    lesson_.reset();
    Edit2->setFocus();
    Edit2->selectAll();
    ui::execModal(*this);
    // Closes the shared list after a confirmed lesson too, where BitBtn2Click has not run.
    dm_.ADOQ_gmmx.close();
    return saved_;
}

bool TsjxfForm::runFromPanel(const QString& card) { return open(Mode::MemberPanel, card); }
bool TsjxfForm::runFromManagement() { return open(Mode::Management, QString()); }

void TsjxfForm::SpeedButton1Click() {
    const auto picked = picker_->pick(frontdesk::TxzjsrForm::Mode::CoachingLesson);
    // A cancelled search leaves the member and the chosen package as they were.
    if (!picked) return;
    showMember(picked->card);
    // The member chosen, the lessons to take come next (Enter on the search button would search again).
    Edit2->setFocus(Qt::TabFocusReason);
    Edit2->selectAll();
}

void TsjxfForm::BitBtn1Click() {
    if (!Edit2->check()) return;
    LessonRequest r;
    r.card = Edit1->text();
    // With the list closed or empty the request carries 0 and not an id remembered from earlier.
    r.packageId = dm_.ADOQ_gmmx.isOpen() && dm_.ADOQ_gmmx.found() ? packageId_ : 0;
    r.quantity = Edit2->value();
    r.date = DateEdit1->date();
    r.remark = Edit3->text();
    r.operatorName = session_.operatorName();
    const auto o = takeLesson(dm_.mainADOC(), r);
    if (!o) {
        // Returning without accept keeps the window and its entries for another try. The request's
        // own copy of the card is used from here on, because showMember(QString()) replaces the
        // member on show.
        ui::showRefusal(o.refusal, {{LessonField::Quantity, Edit2}}, [&] {
            dm_.notifyMemberChanged(r.card.trimmed());
            showMember(QString());
        });
        // Deleted or used up meanwhile: the list as it is now.
        if (!o.refusal.memberGone && o.refusal.field == LessonField::Package && !r.card.trimmed().isEmpty())
            showMember(r.card.trimmed());
        return;
    }
    // Set before accept ends the modal loop, since open() returns this value right after it.
    saved_ = true;
    lesson_ = *o;
    accept();
}

// saved_ is still false here, so open() tells its caller that nothing was recorded.
void TsjxfForm::BitBtn2Click() {
    dm_.ADOQ_gmmx.close();
    reject();
}

} // namespace velmo::coaching
