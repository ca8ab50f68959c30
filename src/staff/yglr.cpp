/*
 * Lets the user enter or change one employee and hands the values to saveEmployee. The dialog is
 * made once and shown again and again, so prepareForAdding or prepareForEditing has to run before
 * each showing. They refill both lists and set adding_ and id_, which BitBtn1Click later sends
 * along with the contents of the boxes. A refusal leaves the dialog open with its entries; a
 * success emits saved with the id and then accepts.
 */
#include "staff/yglr.h"
#include "platform/ui/dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/layout.h"
#include "platform/ime/ime.h"

#include "platform/ui/input.h"
#include "platform/ui/modal.h"
#include "platform/ui/msg.h"
#include "platform/ui/refusal.h"
#include "staff/staffpicks.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace velmo::staff {

TyglrForm::TyglrForm(access::Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName("yglrForm");
    setWindowTitle(QStringLiteral("员工信息"));
    setFixedSize(340, 250);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(false);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText(QStringLiteral("…"));
    SpeedButton1->setToolTip(QStringLiteral("职务设置"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName("Edit3");
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setEditable(false);
    ComboBox2->addItems(employeeStates());
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName("Edit4");
    BitBtn1 = ui::dialogButton("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = ui::dialogButton("BitBtn2", QStringLiteral("取消"), this);
    // Push buttons in a QDialog are auto-default, so Enter in a box could click one of them; here
    // Enter is to move on to the next field.
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->setFixedWidth(80);
    }

    auto* g = new QGridLayout();
    g->addWidget(new QLabel(QStringLiteral("员工姓名："), this), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("所任职务："), this), 1, 0);
    auto* pos = new QHBoxLayout();
    pos->setSpacing(2);
    pos->addWidget(ComboBox1, 1);
    pos->addWidget(SpeedButton1);
    g->addLayout(pos, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("联系电话："), this), 2, 0);
    g->addWidget(Edit2, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("联系地址："), this), 3, 0);
    g->addWidget(Edit3, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("员工状态："), this), 4, 0);
    g->addWidget(ComboBox2, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("备    注："), this), 5, 0);
    g->addWidget(Edit4, 5, 1);
    auto* buttons = ui::centredButtons({BitBtn1, BitBtn2}, 20);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addStretch();
    v->addLayout(buttons);

    zwlrForm = new TzwlrForm(session_, this);

    ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TyglrForm::BitBtn1Click);
    ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TyglrForm::BitBtn2Click);
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TyglrForm::SpeedButton1Click);
    ui::enterAsTab(this);  // Esc is the dialog's own reject: "取消"
    // rect() is already 340 by 250 through setFixedSize, so its centre is (169, 124). On a single
    // 1920 by 1080 screen, centred at (959, 539), the dialog's corner goes to (790, 415).
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    // Free-text fields switch to the preferred input method.
    ime::targets(this, {"Edit1", "Edit2", "Edit3", "Edit4"});
}

// Replaces the position list and its choice. An empty `select`, or a name the list lacks, gives
// index -1 and leaves nothing chosen. The index has to be set even then, because a combo box picks
// its first item by itself when an empty one is filled.
void TyglrForm::fillPositions(const QStringList& names, const QString& select) {
    ComboBox1->clear();
    ComboBox1->addItems(names);
    ComboBox1->setCurrentIndex(select.isEmpty() ? -1 : names.indexOf(select));
}

void TyglrForm::prepareForAdding() {
    fillPositions(positionNames(session_.dm().mainADOC()), QString());
    // Refilled, not just reset: an earlier edit may have added a stored state that the usual list
    // does not offer.
    ComboBox2->clear();
    ComboBox2->addItems(employeeStates());
    ComboBox2->setCurrentIndex(0);
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->clear();
    adding_ = true;
    id_ = 0;
    Edit1->setFocus();
}

void TyglrForm::prepareForEditing(const Employee& e) {
    // A position missing from the table goes to the end of the list, where it can be selected:
    // with A and B offered and C stored, the list becomes A, B, C with index 2 chosen.
    fillPositions(keepStored(positionNames(session_.dm().mainADOC()), e.position), e.position);
    const QStringList states = keepStored(employeeStates(), e.state);
    ComboBox2->clear();
    ComboBox2->addItems(states);
    ComboBox2->setCurrentIndex(states.indexOf(e.state));
    Edit1->setText(e.name);
    Edit2->setText(e.phone);
    Edit3->setText(e.address);
    Edit4->setText(e.remark);
    adding_ = false;
    id_ = e.id;
    Edit1->setFocus();
}

void TyglrForm::SpeedButton1Click() {
    // Cancelling leaves the list and its choice as they were.
    if (zwlrForm->run() != QDialog::Accepted) return;
    // Refilled from [职务] with the chosen one selected.
    fillPositions(positionNames(session_.dm().mainADOC()), zwlrForm->chosenPosition());
}

void TyglrForm::BitBtn1Click() {
    Employee e;
    e.id = id_;
    e.name = Edit1->text();
    e.position = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    e.phone = Edit2->text();
    e.address = Edit3->text();
    e.state = ComboBox2->currentIndex() >= 0 ? ComboBox2->currentText() : QString();
    e.remark = Edit4->text();
    const StaffOutcome o = saveEmployee(session_.dm().mainADOC(), e, adding_);
    if (!o) {
        ui::showRefusal(o.refusal, {{StaffField::Name, Edit1}, {StaffField::Position, ComboBox1}});
        return;
    }
    // Emitted before accept(), so a directly connected slot, such as the reload of the employee
    // list, runs while this dialog is still open.
    emit saved(*o);
    accept();
}

void TyglrForm::BitBtn2Click() { reject(); }

} // namespace velmo::staff
